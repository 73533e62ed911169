#pragma once
// Every command the editor offers, in one list: the menu's entries, the editing keys, the
// placement commands and whatever later capabilities add. The palette lists and filters it;
// keys and the palette run the same entries.
//
// Adding a command is one call:
//   registry.add({"align.left", "왼쪽 맞춤", "Align left", "Alt+A", whyNotAlign, alignLeft});

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct Command {
  std::string id;     // stable, dotted: "file.save", "edit.copy"
  std::string name;   // Korean, as the operator reads it
  std::string alias;  // English, for typing in the palette
  std::string keys;   // the key as shown ("Ctrl+Shift+S"), empty when it has none
  // Why the command cannot run now (shown greyed with this text); nullopt when it can.
  // An empty function means "always".
  std::function<std::optional<std::string>()> whyNot;
  std::function<void()> run;
};

class CommandRegistry {
 public:
  // Appends the command; a command with an id already listed replaces the earlier one in place.
  void add(Command command);
  const std::vector<Command>& all() const { return commands_; }
  const Command* find(const std::string& id) const;

  static std::optional<std::string> whyNot(const Command& command);
  // Runs the command when it can run now; otherwise returns the reason and runs nothing.
  static std::optional<std::string> run(const Command& command);

  // The commands that match a typed query, best first (see commandMatchScore); an empty query
  // lists them all in their order.
  std::vector<const Command*> filter(const std::string& query) const;

 private:
  std::vector<Command> commands_;
};

// How well a query matches a command: 0 no match; otherwise higher is better. Every word of
// the query must be found in the Korean name (spaces ignored; a lone initial consonant such
// as "ㅇ" stands for any syllable that starts with it, so "ㅇㅉ" finds "왼쪽 맞춤"), in the
// English alias or in the key text, letters in any case.
int commandMatchScore(const Command& command, const std::string& query);
