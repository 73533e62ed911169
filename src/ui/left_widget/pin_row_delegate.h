#pragma once
// Paints one row of a pin list: a rounded card (green while the pin is selected, dark grey
// otherwise; amber-framed while the find bar has found it; lighter and white-framed while
// lifted by a drag), the number at the left with its hover look, the title, and the drag
// handle's glyph at the right in a reorderable list.

#include <QStyledItemDelegate>

#include "ui/left_widget/pin_list_model.h"

class PinListView;

class PinRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit PinRowDelegate(PinListView* view);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  struct Look {
    bool withHandle = false;
    bool numberHovered = false;
    bool lifted = false;
  };
  // Paints a row's card into `card` (the row's own rectangle, without the gaps).
  static void paintRow(QPainter* painter, const QRect& card, const QFont& baseFont, const PinRowData& row,
                       const Look& look);
  static QColor cardColor(bool selected, bool lifted);

  // Parts of a row, relative to its card's top left corner, for a card `width` wide.
  static QRect numberRect();
  static QRect titleRect(int width, bool withHandle);
  static QRect handleRect(int width);

 private:
  PinListView* view_;
};
