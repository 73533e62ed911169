#include "ui/left_widget/pin_list_view.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>

#include "canvas/material_icons.h"

namespace {

const QColor kSelectedCard(0x4C, 0xAF, 0x50);  // green
const QColor kCard(0x42, 0x42, 0x42);
const QColor kDropLine(0x80, 0xDE, 0xEA);
const QColor kFoundOutline(255, 193, 7);
const QColor kLiftedOutline(255, 255, 255);
constexpr int kTextSize = 12;
constexpr int kNumberWidth = 40;
constexpr int kHandleSize = 30;
constexpr int kHandleGlyphSize = 16;
constexpr int kScrollDurationMs = 250;
// A press on the handle that travels less than this is a click, which does nothing.
constexpr int kDragSlop = 3;

QFont textFont(const QFont& base) {
  QFont f = base;
  f.setPixelSize(kTextSize);
  return f;
}

// The grip of a row: a drag starts as soon as it is pressed.
class DragHandle : public QWidget {
 public:
  DragHandle(PinListView* view, PinRow* row) : QWidget(row), view_(view), row_(row) {
    setObjectName("dragHandle");
    setFixedSize(kHandleSize, kHandleSize);
    setCursor(Qt::OpenHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(material_icons::font(kHandleGlyphSize));
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, material_icons::glyph("reorder"));
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    view_->beginDrag(row_->index(), event->globalPosition().toPoint());
    event->accept();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    view_->dragMove(event->globalPosition().toPoint());
    event->accept();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    view_->endDrag(event->globalPosition().toPoint());
    event->accept();
  }

 private:
  PinListView* view_;
  PinRow* row_;
};

// The line that marks where a dragged row would land. Painted by itself, so that the
// panels' style sheets cannot recolour it.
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

// ---------------------------------------------------------------------------------------

PinRow::PinRow(PinListView* view, bool withHandle) : QWidget(view->viewport()), view_(view) {
  setObjectName("pinRow");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, withHandle ? 6 : 10, 0);
  layout->setSpacing(6);

  number_ = new QPushButton(this);
  number_->setObjectName("rowNumber");
  number_->setFlat(true);
  number_->setFocusPolicy(Qt::NoFocus);
  number_->setCursor(Qt::PointingHandCursor);
  number_->setFixedSize(kNumberWidth, PinListView::kRowHeight);
  number_->setFont(textFont(font()));
  number_->setStyleSheet(
      "QPushButton { color: #ffffff; background: transparent; border: none; }"
      "QPushButton:hover { background: rgba(255,255,255,30); border-radius: 6px; }");
  connect(number_, &QPushButton::clicked, this, [this] {
    if (view_->onNumberClicked) view_->onNumberClicked(index_);
  });
  layout->addWidget(number_);

  title_ = new QLabel(this);
  title_->setObjectName("rowTitle");
  title_->setFont(textFont(font()));
  title_->setStyleSheet("color: #ffffff; background: transparent;");
  title_->setTextFormat(Qt::PlainText);
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  title_->setMinimumWidth(0);
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(title_, 1);

  if (withHandle) {
    handle_ = new DragHandle(view, this);
    layout->addWidget(handle_);
  }
  setCursor(Qt::PointingHandCursor);
}

void PinRow::setData(int index, const PinRowData& data) {
  index_ = index;
  if (number_->text() != data.number) number_->setText(data.number);
  if (title_->text() != data.title) title_->setText(data.title);
  if (selected_ != data.selected || lit_ != data.lit) {
    selected_ = data.selected;
    lit_ = data.lit;
    update();
  }
}

QString PinRow::title() const { return title_->text(); }

QColor PinRow::cardColor() const {
  const QColor card = selected_ ? kSelectedCard : kCard;
  return lifted_ ? card.lighter(135) : card;
}

void PinRow::setLifted(bool lifted) {
  if (lifted_ == lifted) return;
  lifted_ = lifted;
  update();
}

void PinRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A lifted row is lighter and outlined, so it stands out from the rows it passes over.
  p.setPen(lifted_ ? QPen(kLiftedOutline, 2) : QPen(Qt::NoPen));
  p.setBrush(cardColor());
  p.drawRoundedRect(lifted_ ? QRectF(rect()).adjusted(1, 1, -1, -1) : QRectF(rect()), 8, 8);
  // A row the find bar found: an amber frame, on either card colour.
  if (lit_ && !lifted_) {
    p.setPen(QPen(kFoundOutline, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
  }
}

void PinRow::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void PinRow::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click && view_->onRowClicked) view_->onRowClicked(index_);
}

// ---------------------------------------------------------------------------------------

PinListView::PinListView(bool reorderable, QWidget* parent) : QAbstractScrollArea(parent), reorderable_(reorderable) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
  verticalScrollBar()->setSingleStep(20);

  // Where a dragged row would land: a line over the rows and over the lifted row itself.
  dropLine_ = new DropLine(viewport());
  dropLine_->hide();

  animation_ = new QPropertyAnimation(verticalScrollBar(), "value", this);
  animation_->setDuration(kScrollDurationMs);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(animation_, &QPropertyAnimation::finished, this, &PinListView::startNextScroll);
}

void PinListView::setRows(const std::vector<PinRowData>& rows) {
  // A refresh during a drag ends the drag: the lifted row may be gone.
  endDragLook();
  dragIndex_ = -1;
  dropIndex_ = -1;
  while (rows_.size() > rows.size()) {
    // Later, not now: the refresh may come from inside a handler of this very row.
    rows_.back()->hide();
    rows_.back()->deleteLater();
    rows_.pop_back();
  }
  while (rows_.size() < rows.size()) {
    // Shown by the layout once it lies in view.
    rows_.push_back(new PinRow(this, reorderable_));
  }
  for (std::size_t i = 0; i < rows.size(); ++i) rows_[i]->setData(static_cast<int>(i), rows[i]);
  updateScrollRange();
  layoutRows();
  viewport()->update();
}

int PinListView::contentHeight() const {
  const int n = rowCount();
  return n == 0 ? 0 : 2 * kMargin + n * kRowHeight + (n - 1) * kGap;
}

int PinListView::rowTop(int index) const { return kMargin + index * (kRowHeight + kGap); }

int PinListView::scrollValue() const { return verticalScrollBar()->value(); }

void PinListView::updateScrollRange() {
  const int viewportHeight = viewport()->height();
  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(viewportHeight);
  bar->setRange(0, std::max(0, contentHeight() - viewportHeight));
}

void PinListView::layoutRows() {
  const int offset = verticalScrollBar()->value();
  const int width = std::max(0, viewport()->width() - 2 * kMargin);
  const int height = viewport()->height();
  // Only the rows in view are shown: every shown row is a sibling that Qt clips each paint
  // against, which on a site of many thousand pins made every refresh and every scroll slow.
  for (int i = 0; i < rowCount(); ++i) {
    if (i == dragIndex_ && dragMoved_) continue;  // the lifted row follows the pointer
    PinRow* row = rows_[static_cast<std::size_t>(i)];
    const int top = rowTop(i) - offset;
    if (top + kRowHeight > 0 && top < height) {
      row->setGeometry(kMargin, top, width, kRowHeight);
      if (row->isHidden()) row->show();
    } else if (!row->isHidden()) {
      row->hide();
    }
  }
}

void PinListView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollRange();
  layoutRows();
}

void PinListView::scrollContentsBy(int, int) { layoutRows(); }

void PinListView::endDragLook() {
  dropLine_->hide();
  if (dragIndex_ >= 0 && dragIndex_ < rowCount()) rows_[static_cast<std::size_t>(dragIndex_)]->setLifted(false);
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
  for (int i = 0; i < rowCount(); ++i)
    if (contentY < rowTop(i) + kRowHeight / 2) return i;
  return rowCount();
}

void PinListView::beginDrag(int index, const QPoint& globalPos) {
  if (!reorderable_ || index < 0 || index >= rowCount()) return;
  dragIndex_ = index;
  dragStartGlobal_ = globalPos;
  dragMoved_ = false;
  dropIndex_ = index;
  const int pointerY = viewport()->mapFromGlobal(globalPos).y() + verticalScrollBar()->value();
  dragGrabOffset_ = pointerY - rowTop(index);
}

void PinListView::dragMove(const QPoint& globalPos) {
  if (dragIndex_ < 0) return;
  if (!dragMoved_ && (globalPos - dragStartGlobal_).manhattanLength() < kDragSlop) return;
  dragMoved_ = true;
  int viewportY = viewport()->mapFromGlobal(globalPos).y();
  // Near an edge the list scrolls along with the drag.
  QScrollBar* bar = verticalScrollBar();
  if (viewportY < kRowHeight / 2)
    bar->setValue(bar->value() - kRowHeight / 4);
  else if (viewportY > viewport()->height() - kRowHeight / 2)
    bar->setValue(bar->value() + kRowHeight / 4);
  const int contentY = viewportY + bar->value();
  dropIndex_ = dropIndexAt(contentY);
  PinRow* lifted = rows_[static_cast<std::size_t>(dragIndex_)];
  lifted->setLifted(true);
  lifted->raise();
  lifted->move(kMargin, viewportY - dragGrabOffset_);
  const int lineY = (dropIndex_ < rowCount() ? rowTop(dropIndex_) - kGap / 2 : contentHeight() - kMargin + kGap / 2) -
                    bar->value();
  dropLine_->setGeometry(kMargin, lineY - 1, viewport()->width() - 2 * kMargin, 3);
  dropLine_->show();
  dropLine_->raise();
}

void PinListView::endDrag(const QPoint& globalPos) {
  if (dragIndex_ < 0) return;
  const int oldIndex = dragIndex_;
  const bool moved = dragMoved_ || (globalPos - dragStartGlobal_).manhattanLength() >= kDragSlop;
  const int dropIndex = dropIndexAt(viewport()->mapFromGlobal(globalPos).y() + verticalScrollBar()->value());
  endDragLook();
  dragIndex_ = -1;
  dragMoved_ = false;
  dropIndex_ = -1;
  layoutRows();
  if (moved && onReorder) onReorder(oldIndex, dropIndex);
}
