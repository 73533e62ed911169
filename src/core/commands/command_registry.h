#pragma once
// Every command the editor offers, in one table: the menu's entries, the editing keys, the
// find bar, placement and whatever later capabilities add. The menu, the palette, the key
// sheet, the README's key table and every key binding of the window are drawn from it.
//
// Adding a command is one entry:
//   registry.add({.id = "align.left", .name = "왼쪽 맞춤", .alias = "Align left", .keys = "Alt+A",
//                 .whyNot = needsTwoPins, .run = alignLeft, .group = "배치"});

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Where a command's key works.
enum class KeyScope {
  window,           // the main window; not while a text field is being edited (the field keeps its keys)
  windowAndFields,  // the main window, a text field being edited too (unless the field uses the key itself)
  findBar,          // the find bar's field, while the bar is open
};

// What holding a command's key down does.
enum class KeyRepeat {
  once,     // one run per press
  repeats,  // every automatic repeat runs the command again
  held,     // every press and repeat runs `step` (shown at once); the hold ends as one history entry
};

struct Command {
  std::string id;     // stable, dotted: "file.save", "edit.copy"
  std::string name;   // Korean, as the operator reads it
  std::string alias;  // English, for typing in the palette
  // The key as shown ("Ctrl+Shift+S"); several keys are separated by ", " ("Delete, Backspace").
  // Empty when it has none.
  std::string keys;
  // Why the command cannot run now (shown greyed with this text); nullopt when it can.
  // An empty function means "always".
  std::function<std::optional<std::string>()> whyNot;
  std::function<void()> run;

  std::string group;  // its heading in the key sheet and the README's key table ("파일", "편집", ...)
  KeyScope scope = KeyScope::window;
  KeyRepeat repeat = KeyRepeat::once;
  // A key does nothing while no project is open, but for the commands that make or open one
  // and those that only show something.
  bool keyWithoutProject = false;
  // A press of the key when the command cannot run shows the reason in a toast; otherwise the
  // key stays quiet.
  bool keySaysWhy = false;
  // Held keys only: one silent step, shown but not recorded.
  std::function<void()> step;
  // More about the command, in Korean, for the palette (under the list while its row is
  // current, and as the row's tooltip). Empty when the name says enough.
  std::string help;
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

// The separate keys of a command's key text: "Delete, Backspace" gives "Delete" and "Backspace".
std::vector<std::string> keyAlternatives(const std::string& keys);
