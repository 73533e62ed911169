/*
 * Shows the runner's problems one per row: the constructor lays out a summary label over a
 * single-selection list, wires double-click, Enter and the one button, and connects refreshRows to
 * problemsChanged so the rows follow new answers while the dialog is open. activateRow stores the
 * row's problem and finishes with answer 1; the button, or Enter with no current row, finishes
 * with 0 and leaves chosenProblem() empty.
 */
#include "ui/checks/checks_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/checks/check_runner.h"

ChecksDialog::ChecksDialog(CheckRunner& checkRunner, QWidget* parent) : ModalDialog(parent), checkRunner_(checkRunner) {
  setObjectName("checksDialog");
  setCardColor(QColor(0x21, 0x21, 0x21));
  setTitle("검사", QColor(255, 255, 255));

  auto* content = new QWidget();
  content->setObjectName("checksContent");
  content->setFixedSize(560, 320);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  summary_ = new QLabel(content);
  summary_->setObjectName("modalText");
  column->addWidget(summary_);
  list_ = new QListWidget(content);
  list_->setObjectName("checksList");
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setStyleSheet(
      "QListWidget { background: #2b2b2b; color: #ffffff; border: 1px solid #424242; border-radius: 6px;"
      " font-size: 13px; }"
      "QListWidget::item { padding: 5px 6px; }"
      "QListWidget::item:selected { background: rgba(0, 188, 212, 90); color: #ffffff; }");
  column->addWidget(list_, 1);
  setContent(content);

  // Enter reaches the dialog (the list passes it on) and runs the Enter action: the current row.
  connect(list_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { activateRow(list_->row(item)); });
  // Answer 0 with no chosen problem, which tells the caller there is nothing to show.
  addButton("확인", [this] { finish(0); });
  setEnterAction([this] {
    if (list_->currentRow() >= 0)
      activateRow(list_->currentRow());
    else
      finish(0);
  });

  connect(&checkRunner_, &CheckRunner::problemsChanged, this, &ChecksDialog::refreshRows);
  refreshRows();
}

void ChecksDialog::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  // The arrow keys walk the rows at once.
  list_->setFocus(Qt::PopupFocusReason);
}

void ChecksDialog::refreshRows() {
  const int current = list_->currentRow();
  // Kept in step with the list rows, so a row number indexes shown_ directly in activateRow.
  shown_ = checkRunner_.problems();
  list_->clear();
  for (const CheckProblem& p : shown_)
    list_->addItem(QString::fromStdString(checkSubjectText(p)) + "  —  " + QString::fromStdString(checkProblemText(p)));
  // The previous current row survives a refresh, clamped into range: with row 7 current and 5
  // problems left, row 4 becomes current; with none current (-1), the first row does.
  if (!shown_.empty()) list_->setCurrentRow(std::clamp(current, 0, static_cast<int>(shown_.size()) - 1));
  if (shown_.empty())
    summary_->setText(checkRunner_.filesPending() ? "검사 중입니다..." : "문제가 없습니다.");
  else
    summary_->setText(QString("문제 %1개").arg(shown_.size()) +
                      (checkRunner_.filesPending() ? " (파일 검사 중...)" : ""));
}

void ChecksDialog::activateRow(int row) {
  // A row outside the list, such as -1 when nothing is current, does nothing and the dialog stays
  // open.
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  chosen_ = shown_[row];
  finish(1);
}
