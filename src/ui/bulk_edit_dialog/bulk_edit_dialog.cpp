/*
 * Builds and runs the bulk edit dialog over the current selection. The constructor asks bulk_edit
 * which fields this selection kind has. It fills each field with the text every pin shares, or
 * leaves it empty, and remembers the shown text. confirm passes only the fields whose text differs
 * from that, with the numbering start and step, to bulk_edit::apply, then either shows the refusal
 * or replaces the pins through the cubit. done detaches every field before the base class closes.
 */
#include "ui/bulk_edit_dialog/bulk_edit_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <variant>

#include "ui/input_widget/input_widget.h"
#include "ui/main_widget.h"
#include "ui/navigator_key.h"

namespace {

constexpr int kContentWidth = 380;

InputWidget* addField(QVBoxLayout* layout, QWidget* content, const std::string& label, const std::string& value,
                      std::optional<std::string> sourcePath = std::nullopt) {
  // The texts are read at "확인"; a commit on a focus change has nothing to store.
  auto* field = new InputWidget(
      QString::fromStdString(label), value, [](const std::string&) {}, sourcePath, {"jpg", "png"}, content);
  layout->addWidget(field);
  return field;
}

}  // namespace

BulkEditDialog::BulkEditDialog(MainCubit& mainCubit, QWidget* parent)
    : ModalDialog(parent), mainCubit_(mainCubit), selection_(*mainCubit.state().selPinList) {
  setObjectName("bulkEditDialog");
  setCardColor(QColor(0x21, 0x21, 0x21));
  setTitle("일괄 편집", QColor(255, 255, 255));
  kind_ = bulk_edit::kindOf(selection_);

  auto* content = new QWidget();
  content->setObjectName("bulkEditContent");
  content->setFixedWidth(kContentWidth);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  for (bulk_edit::Field f : bulk_edit::fieldsFor(kind_)) {
    const std::optional<std::string> shared = bulk_edit::sharedText(selection_, f);
    const auto source = f == bulk_edit::Field::imagePath ? std::optional(mainCubit_.filePath()) : std::nullopt;
    InputWidget* field = addField(layout, content, bulk_edit::label(f, kind_), shared.value_or(""), source);
    if (!shared) field->lineEdit()->setPlaceholderText("(여러 값)");
    // The shown text is kept beside the widget. A field counts as changed only when its text
    // differs from it, so a mixed field left empty is not applied.
    fields_[f] = {field, shared.value_or("")};
  }
  // Only a contents selection gets the numbering hint and the start and step fields. For other
  // kinds start_ and step_ stay null, and confirm leaves edit.start and edit.step as Edit sets
  // them.
  if (kind_ == bulk_edit::SelectionKind::contents) {
    auto* hint = new QLabel("이름의 {n}은 선택 순서대로 번호로 바뀝니다. ({n:02}: 01, 02, …)", content);
    hint->setWordWrap(true);
    hint->setStyleSheet("color: #BDBDBD; padding-top: 6px;");
    layout->addWidget(hint);
    start_ = addField(layout, content, "번호 시작", "1");
    step_ = addField(layout, content, "번호 간격", "1");
  }
  message_ = new QLabel(content);
  message_->setObjectName("bulkEditMessage");
  message_->setWordWrap(true);
  message_->setStyleSheet("color: #FF5252; padding-top: 4px;");
  message_->hide();
  layout->addWidget(message_);
  setContent(content);

  addButton("확인", [this] { confirm(); });
  addButton("취소", [this] { finish(kCancelled); });
}

InputWidget* BulkEditDialog::field(bulk_edit::Field f) const {
  auto it = fields_.find(f);
  return it == fields_.end() ? nullptr : it->second.first;
}

void BulkEditDialog::confirm() {
  bulk_edit::Edit edit;
  for (const auto& [f, entry] : fields_) {
    const std::string text = entry.first->text();
    // Only what the operator changed: a field left as shown (or a mixed one left empty) is
    // not applied.
    if (text != entry.second) edit.changes.push_back({f, text});
  }
  if (start_) edit.start = start_->text();
  if (step_) edit.step = step_->text();
  auto result = bulk_edit::apply(selection_, edit);
  if (const auto* refusal = std::get_if<bulk_edit::Refusal>(&result)) {
    message_->setText(QString::fromStdString(refusal->message));
    message_->show();
    // The dialog stays open, and adjustSize grows the card to fit the newly shown message.
    adjustSize();
    return;
  }
  // When no field changed the result is not used, and the dialog still closes as applied.
  if (!edit.changes.empty()) mainCubit_.replacePins(std::get<bulk_edit::Replacements>(result));
  finish(kApplied);
}

void BulkEditDialog::done(int result) {
  // The fields must not commit on their way out (their commits store nothing, but the focus
  // change would reach them after the dialog is gone).
  for (auto& [f, entry] : fields_) entry.first->detach();
  if (start_) start_->detach();
  if (step_) step_->detach();
  ModalDialog::done(result);
}

void runBulkEdit(MainCubit& mainCubit, MainWidget& window) {
  if (mainCubit.filePath().empty() || mainCubit.state().selPinList->size() < 2) return;
  // The dialog is parented to the navigator's window when one is bound, else to the main window.
  // After it closes, focus goes back to the hot key node.
  BulkEditDialog dialog(mainCubit, navigator_key::isBound() ? navigator_key::window() : &window);
  dialog.run();
  navigator_key::focusHotKeyNode();
}
