#pragma once
// The commands that have a key, as the key sheet and the README list them: by group, in the
// order of the command table.

#include <string>
#include <vector>

#include "core/commands/command_registry.h"

struct KeyGroup {
  std::string name;
  std::vector<const Command*> commands;
};

// The groups in the order they first appear in the table; in each, its commands with a key in
// table order. Commands without a key are left out, and so are groups left empty.
std::vector<KeyGroup> keyGroups(const CommandRegistry& registry);

// The README's key table in Markdown: one row per command with a key (group, key, Korean name,
// English alias, where the key works), ending with a line break.
std::string keyTableMarkdown(const CommandRegistry& registry);
