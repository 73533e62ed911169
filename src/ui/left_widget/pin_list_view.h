#pragma once
// One list of the pin list panel: rows of cards (number button, title, optional drag handle)
// laid out by hand in a scroll area. Rows are reused across refreshes, so a refresh keeps the
// scroll position and only touches what changed. Scrolling to a row is animated; requests
// made while an animation runs wait their turn.

#include <QAbstractScrollArea>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QLabel;
class QPropertyAnimation;
class QPushButton;
class PinListView;

// What one row shows.
struct PinRowData {
  QString number;
  QString title;
  bool selected = false;
  bool lit = false;  // found by the find bar
};

class PinRow : public QWidget {
  Q_OBJECT
 public:
  PinRow(PinListView* view, bool withHandle);
  void setData(int index, const PinRowData& data);
  int index() const { return index_; }
  bool isSelected() const { return selected_; }
  bool isLit() const { return lit_; }
  QString title() const;
  QPushButton* numberButton() const { return number_; }
  QWidget* dragHandle() const { return handle_; }
  // The card's colour: green while the pin is selected, dark grey otherwise; lighter while
  // the row is lifted by a drag.
  QColor cardColor() const;
  // Lifted by a drag: drawn lighter and outlined.
  void setLifted(bool lifted);
  bool isLifted() const { return lifted_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  PinListView* view_;
  QPushButton* number_;
  QLabel* title_;
  QWidget* handle_ = nullptr;
  int index_ = -1;
  bool selected_ = false;
  bool lit_ = false;
  bool lifted_ = false;
  bool pressed_ = false;
};

class PinListView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit PinListView(bool reorderable, QWidget* parent = nullptr);

  void setRows(const std::vector<PinRowData>& rows);
  int rowCount() const { return static_cast<int>(rows_.size()); }
  PinRow* row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }

  std::function<void(int index)> onRowClicked;
  std::function<void(int index)> onNumberClicked;
  // Old position and drop position, the latter counted in the list before the row was lifted.
  std::function<void(int oldIndex, int dropIndex)> onReorder;

  // Scrolls, animated, until the row at `index` is visible; at or beyond the end, as far as
  // the list goes.
  void scrollToPosition(int index);
  bool isScrolling() const;
  int scrollValue() const;

  // Row pitch and geometry, in content coordinates.
  static constexpr int kRowHeight = 48;
  static constexpr int kGap = 4;
  static constexpr int kMargin = 4;

  // The drag of a row by its handle.
  QWidget* dropLine() const { return dropLine_; }
  void beginDrag(int index, const QPoint& globalPos);
  void dragMove(const QPoint& globalPos);
  void endDrag(const QPoint& globalPos);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  int contentHeight() const;
  int rowTop(int index) const;
  int dropIndexAt(int contentY) const;
  void updateScrollRange();
  void layoutRows();
  void startNextScroll();
  void endDragLook();

  bool reorderable_;
  std::vector<PinRow*> rows_;
  QPropertyAnimation* animation_;
  std::deque<int> pendingScrolls_;

  // Drag state: the lifted row, where the pointer holds it, and whether it has moved.
  int dragIndex_ = -1;
  int dragGrabOffset_ = 0;
  QPoint dragStartGlobal_;
  bool dragMoved_ = false;
  int dropIndex_ = -1;
  QWidget* dropLine_;
};
