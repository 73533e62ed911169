/*
 * Builds the import preview as a modal card: a wrapped, selectable summary from
 * names_table::previewSummary above a fixed-height table of import.changes, then the apply and
 * cancel buttons, each of which finishes the dialog with its code. ChangeModel holds the change
 * list by reference and formats a cell only when the view asks for it, so the list is never copied
 * into widgets and must stay alive while the dialog runs. When nothing changes, the table is
 * hidden and only the summary shows.
 */
#include "ui/names_table/names_import_dialog.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <array>

#include "ui/common/qt_text.h"

namespace {

// The four first columns take 540 pixels of this width in all, and the last column stretches over
// the rest.
constexpr int kContentWidth = 720;
constexpr int kListHeight = 300;

// The changed cells as a list model: a table of a quarter million pins may change a million
// cells, which the view draws only as far as they are seen.
class ChangeModel : public QAbstractTableModel {
 public:
  // Column order; kTitles in headerData lists its titles in the same order, so the two must change
  // together.
  enum Col { pin, column, before, after, mark, kCols };

  ChangeModel(const std::vector<names_table::Import::Change>& changes, QObject* parent)
      : QAbstractTableModel(parent), changes_(changes) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    // A flat list: only the invisible root has rows, one per change.
    return parent.isValid() ? 0 : static_cast<int>(changes_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kCols; }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const std::array<const char*, kCols> kTitles = {"콘텐츠", "칸", "지금", "이름표", "확인할 점"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kCols) return {};
    return QString::fromUtf8(kTitles[static_cast<std::size_t>(section)]);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& c = changes_[static_cast<std::size_t>(index.row())];
    const bool marked = c.rewrite != spreadsheet_rewrite::Kind::none;
    // Only the before and after columns can show the empty placeholder; an empty pin name or
    // column never does.
    const bool emptyValue =
        (index.column() == before && c.before.empty()) || (index.column() == after && c.after.empty());
    switch (role) {
      case Qt::DisplayRole:
        switch (index.column()) {
          case pin: return q(std::to_string(c.number) + " " + c.pinName);
          case column: return q(std::string(names_table::columnName(c.column)));
          case before: return emptyValue ? QString("(빈 칸)") : q(c.before);
          case after: return emptyValue ? QString("(빈 칸)") : q(c.after);
          case mark: return marked ? "⚠ " + q(std::string(spreadsheet_rewrite::describe(c.rewrite))) : QString();
          default: return {};
        }
      case Qt::ToolTipRole: return q("이름표 " + std::to_string(c.row) + "행");
      case Qt::ForegroundRole:
        // The empty check comes first, so an empty value in a marked row keeps the empty colour,
        // not the warning colour.
        if (emptyValue) return QColor(0x9E, 0x9E, 0x9E);
        if (marked && (index.column() == after || index.column() == mark)) return QColor(0xE6, 0x51, 0x00);
        return {};
      // The tint covers every column of a marked row, while the foreground and bold font mark only
      // the after and mark columns.
      case Qt::BackgroundRole: return marked ? QVariant(QColor(0xFF, 0xF3, 0xE0)) : QVariant();
      case Qt::FontRole:
        if (marked && index.column() == mark) {
          QFont f;
          f.setBold(true);
          return f;
        }
        return {};
      default: return {};
    }
  }

 private:
  const std::vector<names_table::Import::Change>& changes_;
};

}  // namespace

NamesImportDialog::NamesImportDialog(const names_table::Import& import, const ContentsPinList& pins, QWidget* parent)
    : ModalDialog(parent) {
  setObjectName("namesImportDialog");
  setTitle("이름표 가져오기", QColor(0x21, 0x21, 0x21));

  auto* content = new QWidget();
  content->setFixedWidth(kContentWidth);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);

  summary_ = new QLabel(q(names_table::previewSummary(import, pins)), content);
  summary_->setObjectName("modalText");
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(summary_);

  view_ = new QTableView(content);
  view_->setObjectName("namesChangeView");
  view_->setModel(new ChangeModel(import.changes, view_));
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setWordWrap(false);
  view_->setTextElideMode(Qt::ElideMiddle);
  view_->verticalHeader()->hide();
  // Row height is one line of the view's font plus 8 pixels, since word wrap is off and long
  // values are elided in the middle.
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 8);
  view_->setFixedHeight(kListHeight);
  QHeaderView* header = view_->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(true);
  for (const auto& [col, width] : {std::pair{0, 130}, {1, 110}, {2, 150}, {3, 150}}) view_->setColumnWidth(col, width);
  // A table that changes nothing but leaves rows or pins unmatched shows only the summary.
  view_->setVisible(!import.changes.empty());
  layout->addWidget(view_);
  setContent(content);

  // Apply is added first and cancel last; applyButton and cancelButton read the button list from
  // its two ends.
  addButton("적용", [this] { finish(kApply); });
  addButton("취소", [this] { finish(kCancel); });
}
