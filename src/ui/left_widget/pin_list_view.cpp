#include "ui/left_widget/pin_list_view.h"

#include <QCursor>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <algorithm>

#include "ui/left_widget/pin_row_delegate.h"

namespace {

const QColor kDropLine(0x80, 0xDE, 0xEA);
constexpr int kScrollDurationMs = 250;
constexpr int kPitch = PinListView::kRowHeight + PinListView::kGap;
// A press on the handle that travels less than this is a click, which does nothing.
constexpr int kDragSlop = 3;

// The line that marks where a dragged row would land. A widget of its own over the viewport,
// so it lies over the rows and over the lifted row, and the panels' style sheets cannot
// recolour it.
class DropLine : public QWidget {
 public:
  explicit DropLine(QWidget* parent) : QWidget(parent) {
    setObjectName("dropLine");
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kDropLine); }
};

}  // namespace

PinListView::PinListView(PinListModel::Kind kind, bool reorderable, QWidget* parent)
    : QListView(parent), model_(new PinListModel(kind, this)), reorderable_(reorderable) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Every row is as high as the first: the view lays out thousands of rows by arithmetic and
  // asks the model only about the rows it paints.
  setUniformItemSizes(true);
  setSpacing(0);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setAutoScroll(false);
  setItemDelegate(new PinRowDelegate(this));
  setModel(model_);
  // Not a text field: with the list focused the window's keys keep working.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
  viewport()->setMouseTracking(true);
  verticalScrollBar()->setSingleStep(20);

  // A change of the rows ends a drag (the lifted row may be gone) and is laid out at once, so
  // the scroll range is right for a scroll request that follows.
  const auto rowsChanged = [this] {
    cancelDrag();
    executeDelayedItemsLayout();
  };
  connect(model_, &QAbstractItemModel::rowsInserted, this, rowsChanged);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
  connect(model_, &QAbstractItemModel::modelReset, this, rowsChanged);
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] { cancelDrag(); });

  dropLine_ = new DropLine(viewport());
  dropLine_->hide();

  animation_ = new QPropertyAnimation(verticalScrollBar(), "value", this);
  animation_->setDuration(kScrollDurationMs);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(animation_, &QPropertyAnimation::finished, this, &PinListView::startNextScroll);
}

int PinListView::contentHeight() const {
  const int n = rowCount();
  return n == 0 ? 0 : 2 * kMargin + n * kRowHeight + (n - 1) * kGap;
}

int PinListView::rowTop(int index) const { return kMargin + index * kPitch; }

int PinListView::scrollValue() const { return verticalScrollBar()->value(); }

void PinListView::updateGeometries() {
  QListView::updateGeometries();
  // The view's items are the rows with the gap above them; the margin below the last row is
  // the list's own.
  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(viewport()->height());
  bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
}

void PinListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>&) {
  // A row is as high whatever it shows: the changed rows that lie in view are painted again,
  // and nothing is laid out (the list view would lay out every row, and visit each changed
  // row to find what to paint).
  if (!topLeft.isValid() || !bottomRight.isValid()) {
    viewport()->update();
    return;
  }
  const int top = rowTop(topLeft.row()) - scrollValue();
  const int bottom = rowTop(bottomRight.row()) + kRowHeight - scrollValue();
  const QRect rows = QRect(0, top, viewport()->width(), bottom - top) & viewport()->rect();
  if (!rows.isEmpty()) viewport()->update(rows);
}

QRect PinListView::cardRectIn(const QRect& itemRect) const {
  return {itemRect.left() + kMargin, itemRect.top() + kGap, std::max(0, itemRect.width() - 2 * kMargin), kRowHeight};
}

QRect PinListView::rowRect(int index) const {
  if (index < 0 || index >= rowCount()) return {};
  const int width = std::max(0, viewport()->width() - 2 * kMargin);
  const int top = isRowLifted(index) ? liftedTop_ : rowTop(index) - scrollValue();
  return {kMargin, top, width, kRowHeight};
}

QRect PinListView::numberRect(int index) const {
  const QRect row = rowRect(index);
  return row.isNull() ? QRect() : PinRowDelegate::numberRect().translated(row.topLeft());
}

QRect PinListView::handleRect(int index) const {
  const QRect row = rowRect(index);
  return row.isNull() || !reorderable_ ? QRect() : PinRowDelegate::handleRect(row.width()).translated(row.topLeft());
}

QColor PinListView::cardColor(int index) const {
  return PinRowDelegate::cardColor(rowData(index).selected, isRowLifted(index));
}

PinListView::Part PinListView::partAt(const QPoint& pos, int* index) const {
  const int contentY = pos.y() + scrollValue();
  if (contentY < kMargin || pos.x() < kMargin || pos.x() >= viewport()->width() - kMargin) return Part::none;
  const int i = (contentY - kMargin) / kPitch;
  if (i >= rowCount() || contentY - rowTop(i) >= kRowHeight) return Part::none;
  *index = i;
  if (numberRect(i).contains(pos)) return Part::number;
  if (handleRect(i).contains(pos)) return Part::handle;
  return Part::row;
}

void PinListView::paintEvent(QPaintEvent* event) {
  QListView::paintEvent(event);
  if (dragIndex_ < 0 || !dragMoved_) return;
  // The lifted row over the others, where the pointer holds it.
  QPainter painter(viewport());
  PinRowDelegate::paintRow(&painter, rowRect(dragIndex_), font(), rowData(dragIndex_), {reorderable_, false, true});
}

// ---- clicks and hover ------------------------------------------------------------------

void PinListView::mousePressEvent(QMouseEvent* event) {
  pressedPart_ = Part::none;
  int index = -1;
  const Part part = partAt(event->position().toPoint(), &index);
  if (part == Part::none) {
    event->ignore();
    return;
  }
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  if (part == Part::handle) {
    beginDrag(index, event->globalPosition().toPoint());
    return;
  }
  pressedPart_ = part;
  pressedIndex_ = index;
}

void PinListView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second click of a double click is a click like the first.
  mousePressEvent(event);
}

void PinListView::mouseMoveEvent(QMouseEvent* event) {
  if (dragIndex_ >= 0) {
    dragMove(event->globalPosition().toPoint());
    return;
  }
  if (event->buttons() != Qt::NoButton) return;
  int index = -1;
  const Part part = partAt(event->position().toPoint(), &index);
  setHover(part == Part::number ? index : -1, part);
}

void PinListView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (dragIndex_ >= 0) {
    endDrag(event->globalPosition().toPoint());
    return;
  }
  const Part pressed = pressedPart_;
  const int index = pressedIndex_;
  pressedPart_ = Part::none;
  const QPoint pos = event->position().toPoint();
  if (pressed == Part::number && numberRect(index).contains(pos)) {
    if (onNumberClicked) onNumberClicked(index);
  } else if (pressed == Part::row && rowRect(index).contains(pos)) {
    if (onRowClicked) onRowClicked(index);
  }
}

void PinListView::scrollContentsBy(int dx, int dy) {
  QListView::scrollContentsBy(dx, dy);
  // The rows moved under a still pointer: the hover follows the row now under it.
  if (dragIndex_ < 0 && viewport()->underMouse()) {
    int index = -1;
    const Part part = partAt(viewport()->mapFromGlobal(QCursor::pos()), &index);
    setHover(part == Part::number ? index : -1, part);
  }
}

bool PinListView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Leave) setHover(-1, Part::none);
  return QListView::viewportEvent(event);
}

void PinListView::setHover(int numberRow, Part part) {
  if (part == Part::handle)
    viewport()->setCursor(Qt::OpenHandCursor);
  else if (part != Part::none)
    viewport()->setCursor(Qt::PointingHandCursor);
  else
    viewport()->unsetCursor();
  if (numberRow == hoveredNumber_) return;
  const QRect before = numberRect(hoveredNumber_);
  hoveredNumber_ = numberRow;
  viewport()->update(before);
  viewport()->update(numberRect(hoveredNumber_));
}

void PinListView::keyPressEvent(QKeyEvent* event) {
  // Keys scroll the list as in any scroll area; there is no current row to move.
  QAbstractScrollArea::keyPressEvent(event);
}

// ---- scrolling -------------------------------------------------------------------------

void PinListView::scrollToPosition(int index) {
  pendingScrolls_.push_back(index);
  if (animation_->state() != QAbstractAnimation::Running) startNextScroll();
}

bool PinListView::isScrolling() const {
  return animation_->state() == QAbstractAnimation::Running || !pendingScrolls_.empty();
}

void PinListView::startNextScroll() {
  while (!pendingScrolls_.empty()) {
    const int index = pendingScrolls_.front();
    pendingScrolls_.pop_front();
    QScrollBar* bar = verticalScrollBar();
    const int current = bar->value();
    int target = current;
    if (index >= rowCount()) {
      target = bar->maximum();
    } else {
      // Just far enough to bring the row fully into view.
      const int top = rowTop(std::max(0, index)) - kMargin;
      const int bottom = rowTop(std::max(0, index)) + kRowHeight + kMargin;
      if (top < current)
        target = top;
      else if (bottom > current + viewport()->height())
        target = bottom - viewport()->height();
    }
    target = std::clamp(target, bar->minimum(), bar->maximum());
    if (target == current) continue;
    animation_->setStartValue(current);
    animation_->setEndValue(target);
    animation_->start();
    return;
  }
}

// ---- reordering ------------------------------------------------------------------------

int PinListView::dropIndexAt(int contentY) const {
  // The gap before the first row whose middle lies below the pointer.
  const int middle = kMargin + kRowHeight / 2;
  if (contentY < middle) return 0;
  return std::min(rowCount(), (contentY - middle) / kPitch + 1);
}

void PinListView::beginDrag(int index, const QPoint& globalPos) {
  if (!reorderable_ || index < 0 || index >= rowCount()) return;
  dragIndex_ = index;
  dragStartGlobal_ = globalPos;
  dragMoved_ = false;
  dropIndex_ = index;
  const int pointerY = viewport()->mapFromGlobal(globalPos).y() + scrollValue();
  dragGrabOffset_ = pointerY - rowTop(index);
  setHover(-1, Part::handle);
}

void PinListView::dragMove(const QPoint& globalPos) {
  if (dragIndex_ < 0) return;
  if (!dragMoved_ && (globalPos - dragStartGlobal_).manhattanLength() < kDragSlop) return;
  dragMoved_ = true;
  const int viewportY = viewport()->mapFromGlobal(globalPos).y();
  // Near an edge the list scrolls along with the drag.
  QScrollBar* bar = verticalScrollBar();
  if (viewportY < kRowHeight / 2)
    bar->setValue(bar->value() - kRowHeight / 4);
  else if (viewportY > viewport()->height() - kRowHeight / 2)
    bar->setValue(bar->value() + kRowHeight / 4);
  const int contentY = viewportY + bar->value();
  dropIndex_ = dropIndexAt(contentY);
  liftedTop_ = viewportY - dragGrabOffset_;
  const int lineY =
      (dropIndex_ < rowCount() ? rowTop(dropIndex_) - kGap / 2 : contentHeight() - kMargin + kGap / 2) - bar->value();
  dropLine_->setGeometry(kMargin, lineY - 1, viewport()->width() - 2 * kMargin, 3);
  dropLine_->show();
  dropLine_->raise();
  viewport()->update();
}

void PinListView::endDrag(const QPoint& globalPos) {
  if (dragIndex_ < 0) return;
  const int oldIndex = dragIndex_;
  const bool moved = dragMoved_ || (globalPos - dragStartGlobal_).manhattanLength() >= kDragSlop;
  const int dropIndex = dropIndexAt(viewport()->mapFromGlobal(globalPos).y() + scrollValue());
  cancelDrag();
  if (moved && onReorder) onReorder(oldIndex, dropIndex);
}

void PinListView::cancelDrag() {
  if (dragIndex_ < 0) return;
  dropLine_->hide();
  dragIndex_ = -1;
  dragMoved_ = false;
  dropIndex_ = -1;
  viewport()->update();
}
