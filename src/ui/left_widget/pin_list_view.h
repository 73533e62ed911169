#pragma once
// One list of the pin list panel: a list view over a PinListModel whose rows a PinRowDelegate
// paints, so a list of many thousand pins costs what its visible rows cost. Clicks on a
// row's number and on the rest of the row are told apart here; a reorderable list lifts a
// row by its drag handle and marks where it would land. Scrolling to a row is animated;
// requests made while an animation runs wait their turn.

#include <QListView>
#include <deque>
#include <functional>

#include "ui/left_widget/pin_list_model.h"

class QPropertyAnimation;

class PinListView : public QListView {
  Q_OBJECT
 public:
  PinListView(PinListModel::Kind kind, bool reorderable, QWidget* parent = nullptr);

  PinListModel* pinModel() const { return model_; }
  int rowCount() const { return model_->rowCount(); }
  PinRowData rowData(int index) const { return model_->rowData(index); }
  bool hasDragHandles() const { return reorderable_; }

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

  // Where a row's card, its number, its drag handle lie in the viewport (the lifted row where
  // the pointer holds it); the handle's rectangle is empty in a list without handles.
  QRect rowRect(int index) const;
  QRect numberRect(int index) const;
  QRect handleRect(int index) const;
  // The card of the row whose item lies at `itemRect` (as the view lays items out).
  QRect cardRectIn(const QRect& itemRect) const;
  // The colour a row's card is painted in.
  QColor cardColor(int index) const;
  bool isRowLifted(int index) const { return dragMoved_ && index == dragIndex_; }
  int hoveredNumberRow() const { return dragIndex_ < 0 ? hoveredNumber_ : -1; }

  // The drag of a row by its handle.
  QWidget* dropLine() const { return dropLine_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void updateGeometries() override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles = QList<int>()) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  enum class Part { none, row, number, handle };
  Part partAt(const QPoint& viewportPos, int* index) const;
  int contentHeight() const;
  int rowTop(int index) const;
  int dropIndexAt(int contentY) const;
  void setHover(int numberRow, Part part);
  void startNextScroll();
  void beginDrag(int index, const QPoint& globalPos);
  void dragMove(const QPoint& globalPos);
  void endDrag(const QPoint& globalPos);
  void cancelDrag();

  PinListModel* model_;
  bool reorderable_;
  QPropertyAnimation* animation_;
  std::deque<int> pendingScrolls_;

  // A press on a row's number or on the rest of a row, clicked on its release.
  Part pressedPart_ = Part::none;
  int pressedIndex_ = -1;
  int hoveredNumber_ = -1;

  // Drag state: the lifted row, where the pointer holds it, and whether it has moved.
  int dragIndex_ = -1;
  int dragGrabOffset_ = 0;
  int liftedTop_ = 0;
  QPoint dragStartGlobal_;
  bool dragMoved_ = false;
  int dropIndex_ = -1;
  QWidget* dropLine_;
};
