#pragma once
// The mini-map setting dialog: one field for the opacity of mini-map images. The value takes
// effect as soon as the field commits; the answer of the dialog is not used.

#include "ui/common/modal_dialog.h"

class InputWidget;

class MiniMapSettingDialog : public ModalDialog {
  Q_OBJECT
 public:
  explicit MiniMapSettingDialog(QWidget* parent = nullptr);

  InputWidget* field() const { return field_; }

  // Answers: yes 1, no 0.
  static constexpr int kYes = 1;
  static constexpr int kNo = 0;

  void done(int result) override;

 private:
  void commitOpacity(const std::string& text);

  InputWidget* field_;
};
