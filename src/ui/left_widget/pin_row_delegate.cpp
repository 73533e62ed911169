#include "ui/left_widget/pin_row_delegate.h"

#include <QPainter>

#include "canvas/material_icons.h"
#include "ui/left_widget/pin_list_view.h"

namespace {

const QColor kSelectedCard(0x4C, 0xAF, 0x50);  // green
const QColor kCard(0x42, 0x42, 0x42);
const QColor kFoundOutline(255, 193, 7);
const QColor kLiftedOutline(255, 255, 255);
const QColor kNumberHover(255, 255, 255, 30);
constexpr int kTextSize = 12;
constexpr int kNumberWidth = 40;
constexpr int kSpacing = 6;  // between the number, the title and the handle
constexpr int kHandleSize = 30;
constexpr int kHandleGlyphSize = 16;
constexpr int kRightMarginWithHandle = 6;
constexpr int kRightMargin = 10;
constexpr double kCornerRadius = 8;
constexpr double kNumberHoverRadius = 6;

}  // namespace

PinRowDelegate::PinRowDelegate(PinListView* view) : QStyledItemDelegate(view), view_(view) {}

QRect PinRowDelegate::numberRect() { return {0, 0, kNumberWidth, PinListView::kRowHeight}; }

QRect PinRowDelegate::titleRect(int width, bool withHandle) {
  const int left = kNumberWidth + kSpacing;
  const int right = withHandle ? width - kRightMarginWithHandle - kHandleSize - kSpacing : width - kRightMargin;
  return {left, 0, std::max(0, right - left), PinListView::kRowHeight};
}

QRect PinRowDelegate::handleRect(int width) {
  return {width - kRightMarginWithHandle - kHandleSize, (PinListView::kRowHeight - kHandleSize) / 2, kHandleSize,
          kHandleSize};
}

QColor PinRowDelegate::cardColor(bool selected, bool lifted) {
  const QColor card = selected ? kSelectedCard : kCard;
  return lifted ? card.lighter(135) : card;
}

void PinRowDelegate::paintRow(QPainter* p, const QRect& card, const QFont& baseFont, const PinRowData& row,
                              const Look& look) {
  p->save();
  p->translate(card.topLeft());
  const QRectF whole(0, 0, card.width(), card.height());
  p->setRenderHint(QPainter::Antialiasing);
  // A lifted row is lighter and outlined, so it stands out from the rows it passes over.
  p->setPen(look.lifted ? QPen(kLiftedOutline, 2) : QPen(Qt::NoPen));
  p->setBrush(cardColor(row.selected, look.lifted));
  p->drawRoundedRect(look.lifted ? whole.adjusted(1, 1, -1, -1) : whole, kCornerRadius, kCornerRadius);
  // A row the find bar found: an amber frame, on either card colour.
  if (row.lit && !look.lifted) {
    p->setPen(QPen(kFoundOutline, 2));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(whole.adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
  }
  if (look.numberHovered) {
    p->setPen(Qt::NoPen);
    p->setBrush(kNumberHover);
    p->drawRoundedRect(QRectF(numberRect()), kNumberHoverRadius, kNumberHoverRadius);
  }
  p->setRenderHint(QPainter::Antialiasing, false);

  QFont font = baseFont;
  font.setPixelSize(kTextSize);
  p->setFont(font);
  p->setPen(Qt::white);
  p->drawText(numberRect(), Qt::AlignCenter, row.number);
  const QRect title = titleRect(card.width(), look.withHandle);
  p->save();
  p->setClipRect(title);  // a long title is cut at its place, not drawn over the handle
  p->drawText(title, Qt::AlignLeft | Qt::AlignVCenter, row.title);
  p->restore();
  if (look.withHandle) {
    p->setFont(material_icons::font(kHandleGlyphSize));
    p->drawText(handleRect(card.width()), Qt::AlignCenter, material_icons::glyph("reorder"));
  }
  p->restore();
}

void PinRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int row = index.row();
  if (view_->isRowLifted(row)) return;  // drawn by the view where the pointer holds it
  const auto* model = static_cast<const PinListModel*>(index.model());
  paintRow(painter, view_->cardRectIn(option.rect), option.font, model->rowData(row),
           {view_->hasDragHandles(), view_->hoveredNumberRow() == row, false});
}

QSize PinRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  // As wide as the view makes it; the gap above the card belongs to the row.
  return {1, PinListView::kRowHeight + PinListView::kGap};
}
