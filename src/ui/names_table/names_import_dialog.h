#pragma once
// The preview of "이름표 가져오기": every cell the table would change (the pin, the column, the
// value now and the table's), cells a spreadsheet seems to have rewritten marked with ⚠, and
// the rows and pins that found no partner. "적용" answers yes; "취소", Escape and a click
// beside the card answer no. The dialog changes nothing itself.

#include "core/main_state.h"
#include "core/names_table/names_table.h"
#include "ui/common/modal_dialog.h"

class QLabel;
class QTableView;

class NamesImportDialog : public ModalDialog {
  Q_OBJECT
 public:
  static constexpr int kApply = 1;
  static constexpr int kCancel = 0;

  // Both must outlive the dialog.
  NamesImportDialog(const names_table::Import& import, const ContentsPinList& pins, QWidget* parent = nullptr);

  QLabel* summaryLabel() const { return summary_; }
  QTableView* changeView() const { return view_; }
  QPushButton* applyButton() const { return buttons().front(); }
  QPushButton* cancelButton() const { return buttons().back(); }

 private:
  QLabel* summary_ = nullptr;
  QTableView* view_ = nullptr;
};
