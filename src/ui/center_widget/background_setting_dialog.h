#pragma once
// "배경 설정": the map image and the map's width and height. Edits go to a working copy of the
// background; only "예" (or Enter) hands it to MainCubit.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <string>

#include "core/main_cubit.h"
#include "core/main_state.h"
#include "core/pin.h"
#include "ui/common/modal_dialog.h"

class InputWidget;
class QLabel;
class QToolButton;

// A small card with a spinner and a message over a dimmed barrier, which the operator cannot
// dismiss (neither Escape nor a click outside); it closes itself a while after its message.
class ProgressDialog : public ModalDialog {
  Q_OBJECT
 public:
  explicit ProgressDialog(QWidget* parent = nullptr);
  void setMessage(const QString& message);
  QString message() const;
  // Closes the dialog after the given time.
  void closeLater(int ms);

  void reject() override;

 private:
  QLabel* label_;
};

// The measured size of an image file, or the reason it could not be read or decoded.
struct ImageSizeResult {
  bool ok = false;
  int width = 0;
  int height = 0;
  QString error;
};
// Reads the whole file and decodes it. Safe to call off the user-interface thread.
ImageSizeResult readImageSize(const QString& path);

class BackgroundSettingDialog : public ModalDialog {
  Q_OBJECT
 public:
  BackgroundSettingDialog(const MainState& state, MainCubit& mainCubit, QWidget* parent = nullptr);
  ~BackgroundSettingDialog() override;

  const BackgroundPtr& workBackground() const { return workBackground_; }
  // Replaces the working copy and shows it in the fields.
  void setWorkBackground(BackgroundPtr background);
  const std::string& filePath() const { return filePath_; }
  InputWidget* widthField() const { return widthField_; }
  InputWidget* heightField() const { return heightField_; }
  InputWidget* imageField() const { return imageField_; }
  QToolButton* widthLinkButton() const { return widthLinkButton_; }
  QToolButton* heightLinkButton() const { return heightLinkButton_; }
  // The progress dialog of the running or last link action, while it is open.
  ProgressDialog* progressDialog() const { return progress_; }

  // "예": commits the field being edited, applies the working copy and closes.
  void apply();
  // A link button: measures the image and takes its width (or height).
  void takeSizeFromImage(bool width);

  void done(int result) override;

 private:
  void refreshContent();
  void commitFocusedField();

  MainCubit& mainCubit_;
  std::string filePath_;
  BackgroundPtr workBackground_;

  InputWidget* widthField_ = nullptr;
  InputWidget* heightField_ = nullptr;
  InputWidget* imageField_ = nullptr;
  QToolButton* widthLinkButton_ = nullptr;
  QToolButton* heightLinkButton_ = nullptr;
  QPointer<ProgressDialog> progress_;
};
