#pragma once
// "일괄 편집": one field per property the selected pins share. A field whose value is the same
// on every selected pin shows it; a field whose values differ is empty with the placeholder
// "(여러 값)". "확인" applies the changed fields to every selected pin as one history entry;
// a text that cannot be read is named in the dialog and nothing is applied. "취소" and a
// dismiss change nothing.

#include <map>
#include <string>

#include "core/bulk_edit/bulk_edit.h"
#include "core/main_cubit.h"
#include "ui/common/modal_dialog.h"

class InputWidget;
class MainWidget;
class QLabel;

class BulkEditDialog : public ModalDialog {
  Q_OBJECT
 public:
  static constexpr int kApplied = 1;
  static constexpr int kCancelled = 0;

  BulkEditDialog(MainCubit& mainCubit, QWidget* parent = nullptr);

  InputWidget* field(bulk_edit::Field field) const;
  InputWidget* startField() const { return start_; }
  QLabel* messageLabel() const { return message_; }
  // What "확인" does: applies and closes, or shows why not and stays open.
  void confirm();
  void done(int result) override;

 private:
  MainCubit& mainCubit_;
  PinList selection_;  // the pins the dialog was opened for, in selection order
  bulk_edit::SelectionKind kind_;
  std::map<bulk_edit::Field, std::pair<InputWidget*, std::string>> fields_;  // field, shown text
  InputWidget* start_ = nullptr;
  InputWidget* step_ = nullptr;
  QLabel* message_;
};

// Opens "일괄 편집" for the current selection when it holds two or more pins (with a project
// open and no canvas gesture running). For the Ctrl+E key and the command palette.
void runBulkEdit(MainCubit& mainCubit, MainWidget& window);
