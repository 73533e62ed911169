#pragma once
// The one place where keys are bound: every key of the command table becomes a shortcut of
// the main window (or, for the find bar's keys, of its field), and the held keys (the arrows)
// go through one event filter, which needs their releases. A press runs the command when it
// can run; otherwise it stays quiet or, for the commands that say so, shows why in a toast.
//
// The rules every key follows: none acts while no project is open, but for the few that make
// or open one or only show something; the main window's keys are off while a text field is
// being edited (the field keeps its own meaning of them) except those whose scope says
// otherwise; a dialog over the window takes the keys (the shortcuts are the main window's).

#include <QKeyCombination>
#include <QObject>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/commands/command_registry.h"

class MainCubit;
class MainWidget;
class QShortcut;
class QTimer;

class KeyboardActions : public QObject {
  Q_OBJECT
 public:
  // A hold of a held key ends only when no press of one follows its last release within this
  // time. X11 under load often reports an automatic repeat as a real release and press; the
  // repeat flag alone would cut one hold into dozens of history entries.
  static constexpr int kHoldGapMs = 300;

  // Binds every key of `commands`, which must be complete by now. A command is looked up by
  // its id at each press.
  KeyboardActions(MainCubit& mainCubit, MainWidget& window, const CommandRegistry& commands);
  ~KeyboardActions() override;

  // The key presses one key text stands for ("Ctrl+Shift+S"; "Enter" is the main and the
  // keypad's Enter). Empty when the text names no key this binder knows.
  static std::vector<QKeyCombination> combinations(const std::string& keyText);

  // What a press of a command's key does (the shortcuts call it).
  void press(const std::string& id);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void bind(const Command& command);
  bool projectOpen() const;
  void updateEnabled();
  // One press (or repeat) of a held key; false when it is none of the table's.
  bool heldPressed(QKeyCombination combination);
  // Ends a hold: its steps so far become one history entry.
  void endHold();

  MainCubit& mainCubit_;
  MainWidget& window_;
  const CommandRegistry& commands_;
  std::vector<QShortcut*> offWhileEditing_;  // the main window's keys that a text field keeps
  std::map<int, std::string> held_;          // a held key (combined with its modifiers) -> command id
  std::set<int> heldKeys_;                   // the keys (without modifiers) of held_
  std::set<int> down_;                       // held keys down now
  bool moved_ = false;                       // the current hold has steps not yet recorded
  QTimer* holdGap_;
};
