#pragma once
// The find bar: a one-line field laid over the top of the canvas with the match count
// ("3 / 12"), previous / next buttons and a close button. It searches on every keystroke, by
// the terms of find::Filter (plain words and field terms such as rank:A or en:=); Enter goes
// to the next match, Shift+Enter to the previous one, Alt+Enter selects every match and hands
// the keys to the map, Escape closes it (keys of the command table, bound to its field).
// While it is open the matching rows of the pin list and the matching pins on the canvas are
// lit.

#include <QWidget>
#include <vector>

#include "core/find/pin_finder.h"
#include "core/main_cubit.h"

class MainWidget;
class QLabel;
class QLineEdit;
class QToolButton;

class FindBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 440;
  static constexpr int kHeight = 44;

  FindBar(MainCubit& mainCubit, MainWidget& window);
  ~FindBar() override;

  // Shows the bar over the canvas (with a project open) and puts the focus in its field,
  // its text selected. Does nothing while no project is open.
  void open();
  // Hides the bar, puts out the lit rows and gives the focus back to the window's keys.
  void close();

  void next();
  void previous();
  // Every match becomes the selection (one snapshot, no history entry) and the keys go to
  // the map, so that the next key (an alignment, Delete, Ctrl+E) works on those pins. The
  // bar stays open. With no match nothing changes.
  void selectAll();

  // What the field understands, for its tooltip and the command palette.
  static const char* helpText();

  QLineEdit* field() const { return field_; }
  QLabel* countLabel() const { return count_; }
  QToolButton* previousButton() const { return previous_; }
  QToolButton* nextButton() const { return next_; }
  QToolButton* closeButton() const { return close_; }
  const std::vector<find::Hit>& hits() const { return hits_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void setState(const MainState& state);
  void research();
  void go(int step);
  PinPtr pinOf(const find::Hit& hit) const;
  void place();
  void showCount();
  void light();

  MainCubit& mainCubit_;
  MainWidget& window_;
  int subscription_ = 0;
  find::PinFinder finder_;
  Document searched_;  // the document the hits are places in
  std::vector<find::Hit> hits_;
  int current_ = -1;                 // position in hits_ of the match gone to last, -1 for none
  const Pin* currentPin_ = nullptr;  // that match's pin, to find it again after a change
  QLineEdit* field_;
  QLabel* count_;
  QToolButton* previous_;
  QToolButton* next_;
  QToolButton* close_;
};

// The window's find bar, made at first use (by the key bindings, which bind its keys to its
// field, and the command palette).
FindBar& findBarOf(MainCubit& mainCubit, MainWidget& window);
