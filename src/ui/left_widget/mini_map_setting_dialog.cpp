#include "ui/left_widget/mini_map_setting_dialog.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <string>

#include "canvas/obj.h"
#include "core/text_number.h"
#include "ui/input_widget/input_widget.h"

MiniMapSettingDialog::MiniMapSettingDialog(QWidget* parent) : ModalDialog(parent) {
  setObjectName("miniMapSettingDialog");
  setCardColor(QColor(0x21, 0x21, 0x21));
  setTitle("미니맵 설정", QColor(255, 255, 255));

  auto* content = new QWidget();
  content->setObjectName("miniMapSettingContent");
  content->setFixedSize(350, 100);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch(1);
  field_ = new InputWidget(
      "opactity (0 ~ 100)", std::to_string(miniMapOpacity()), [this](const std::string& text) { commitOpacity(text); },
      std::nullopt, {}, content);
  layout->addWidget(field_);
  layout->addStretch(1);
  setContent(content);

  addButton("예", [this] { finish(kYes); });
  addButton("아니오", [this] { finish(kNo); });
}

void MiniMapSettingDialog::commitOpacity(const std::string& text) {
  // Not an integer: 50. Any integer is stored as it is; the canvas holds it to 0..100.
  setMiniMapOpacity(parseInteger(text).value_or(50));
  field_->setValue(std::to_string(miniMapOpacity()));
}

void MiniMapSettingDialog::done(int result) {
  // However the dialog closes ("예", "아니오", Enter, a click outside), the field loses the
  // focus, and losing it commits: the text is stored before the dialog goes. The buttons
  // take no focus, so without this a click on them would close over an uncommitted text.
  if (field_->lineEdit()->hasFocus()) field_->lineEdit()->clearFocus();
  field_->detach();
  ModalDialog::done(result);
}
