#pragma once
// The editing keys of the main window, beside Ctrl+Z / Ctrl+Y: delete, move by the arrow
// keys, select all, Escape, the clipboard (copy, cut, paste, duplicate) and the document
// commands of the menu. None of them acts while a text field is being edited: the field
// keeps its own meaning of these keys.

#include <QObject>
#include <functional>
#include <set>
#include <vector>

#include "core/geometry.h"

class MainCubit;
class MainWidget;
class QShortcut;
class QTimer;
class QKeySequence;

class KeyboardActions : public QObject {
  Q_OBJECT
 public:
  // Arrow steps in map units: plain and with Shift.
  static constexpr double kStep = 1.0;
  static constexpr double kShiftStep = 10.0;
  // A hold of the arrow keys ends only when no arrow press follows its last release within
  // this time. X11 under load often reports an automatic repeat as a real release and press;
  // the repeat flag alone would cut one hold into dozens of history entries.
  static constexpr int kHoldGapMs = 300;

  KeyboardActions(MainCubit& mainCubit, MainWidget& window);
  ~KeyboardActions() override;

  // The actions themselves, as the keys run them.
  void deleteSelection();
  void selectAll();
  void escape();
  void copy();
  void cut();
  void paste();
  void duplicate();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QShortcut* bind(const QKeySequence& keys, bool autoRepeat, std::function<void()> action);
  // Pins can be edited only with a project open. A canvas gesture held meanwhile gives way
  // to the key: the canvas drops it once the key's command changes what it works on.
  bool canEdit() const;
  bool projectOpen() const;
  bool editingText() const;
  void updateEnabled();
  // Ctrl+S and Ctrl+Shift+S also work from a text field: its text is committed first.
  void saveCommand(bool saveAs);
  // One press (or repeat) of an arrow key; false when the key is not one of ours.
  bool arrowPressed(int key, Qt::KeyboardModifiers modifiers);
  // Ends a hold of the arrow keys: the moves so far become one history entry.
  void endHold();
  void runLater(std::function<void()> command);

  MainCubit& mainCubit_;
  MainWidget& window_;
  std::set<int> heldArrows_;
  bool moved_ = false;     // the current hold has moved pins not yet recorded
  int pasteCount_ = 0;     // pastes since the clipboard last changed
  std::vector<QShortcut*> shortcuts_;
  std::vector<QShortcut*> saveShortcuts_;  // stay on while a text field is edited
  QTimer* holdGap_;
};
