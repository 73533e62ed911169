/*
 * Builds the key sheet from the command registry. keyGroups walks the registry's commands once,
 * skips those with no key, and files each one under its group; groups are found by a linear search
 * on the name. keyTableMarkdown then writes one Markdown row for each command in each group,
 * escaping every '|' through cell and naming the scope through whereText.
 */
#include "core/commands/key_table.h"

namespace {

const char* whereText(KeyScope scope) {
  switch (scope) {
    case KeyScope::window: return "window";
    case KeyScope::windowAndFields: return "window, text fields too";
    case KeyScope::findBar: return "find bar";
  }
  // Reached only for a value outside the three listed scopes, which then gets an empty cell.
  return "";
}

// A table cell: a '|' would end the cell early.
std::string cell(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Each '|' gets a backslash before it, so "a|b" becomes "a\|b" and stays in one cell.
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::vector<KeyGroup> keyGroups(const CommandRegistry& registry) {
  std::vector<KeyGroup> groups;
  for (const Command& command : registry.all()) {
    if (command.keys.empty()) continue;
    auto it = groups.begin();
    while (it != groups.end() && it->name != command.group) ++it;
    // A new group goes to the end, which keeps groups in the order of their first command.
    if (it == groups.end()) it = groups.insert(groups.end(), KeyGroup{command.group, {}});
    it->commands.push_back(&command);
  }
  return groups;
}

std::string keyTableMarkdown(const CommandRegistry& registry) {
  std::string out = "| Group | Key | Command | English | Where |\n|---|---|---|---|---|\n";
  for (const KeyGroup& group : keyGroups(registry))
    for (const Command* command : group.commands)
      out += "| " + cell(group.name) + " | " + cell(command->keys) + " | " + cell(command->name) + " | " +
             cell(command->alias) + " | " + whereText(command->scope) + " |\n";
  return out;
}
