#pragma once
// "검사": every problem of the open project on a row (which pin, what is wrong), in the dark
// style of the setting dialogs. Activating a row (double-click or Enter) closes the dialog
// and names that problem, so the caller can show its pin. The rows follow the check runner
// while the dialog is open (file checks may still arrive).

#include <optional>
#include <vector>

#include "core/checks/checks.h"
#include "ui/common/modal_dialog.h"

class CheckRunner;
class QListWidget;
class QLabel;

class ChecksDialog : public ModalDialog {
  Q_OBJECT
 public:
  explicit ChecksDialog(CheckRunner& checkRunner, QWidget* parent = nullptr);

  QListWidget* list() const { return list_; }
  // The problem of the activated row, once one was activated.
  const std::optional<CheckProblem>& chosenProblem() const { return chosen_; }
  // Activates a row as a double-click or Enter does.
  void activateRow(int row);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refreshRows();

  CheckRunner& checkRunner_;
  std::vector<CheckProblem> shown_;
  QLabel* summary_;
  QListWidget* list_;
  std::optional<CheckProblem> chosen_;
};
