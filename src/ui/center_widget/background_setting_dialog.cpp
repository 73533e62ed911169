/*
 * Edits the map background's width, height and image on a working copy and hands the copy to the
 * cubit only on apply. Each field's commit writes into the copy and calls refreshContent.
 * refreshContent shows the copy's values again and enables the link buttons only while an image is
 * named. A link button measures the image with readImageSize on a worker thread under a
 * ProgressDialog, then writes the measured width or height into the copy. Fields are detached in
 * done and in the destructor, so no late commit reaches the copy.
 */
#include "ui/center_widget/background_setting_dialog.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "canvas/material_icons.h"
#include "core/map_meta/map_meta.h"
#include "core/path_rules/path_rules.h"
#include "core/text_number.h"
#include "ui/center_widget/map_description_pick.h"
#include "ui/input_widget/input_widget.h"

namespace {

const QColor kCardColor(33, 33, 33);
const QColor kLinkOn(255, 255, 255);
const QColor kLinkOff(66, 66, 66);

// The same ceiling as the canvas's image cache: a large SLAM map decodes to several hundred
// megabytes, beyond Qt's default of 256.
constexpr int kImageAllocationLimitMb = 1024;

void raiseAllocationLimit() {
  const int current = QImageReader::allocationLimit();
  // In QImageReader a limit of 0 means no limit, so it is left alone, and so is a larger limit.
  // Only a smaller nonzero limit is raised to 1024 MB.
  if (current != 0 && current < kImageAllocationLimitMb) QImageReader::setAllocationLimit(kImageAllocationLimitMb);
}

// An indeterminate spinner: a quarter arc that keeps turning.
class Spinner : public QWidget {
 public:
  explicit Spinner(QWidget* parent) : QWidget(parent) {
    setFixedSize(36, 36);
    timer_.setInterval(30);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      // Each 30 ms tick turns the arc 12 degrees: a full turn takes 30 ticks, about 0.9 s.
      angle_ = (angle_ + 12) % 360;
      update();
    });
  }

 protected:
  // The timer runs only while the spinner is visible, so a hidden spinner does not repaint.
  void showEvent(QShowEvent*) override { timer_.start(); }
  void hideEvent(QHideEvent*) override { timer_.stop(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0, 188, 212), 4);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    // QPainter angles are in sixteenths of a degree and positive counterclockwise. The negated
    // start therefore moves the 270-degree arc clockwise.
    p.drawArc(r, -angle_ * 16, 270 * 16);
  }

 private:
  QTimer timer_;
  int angle_ = 0;
};

QIcon linkIcon() {
  // Drawn grey while there is no image to measure.
  QIcon icon;
  // There are pixmaps for device pixel ratios 1 and 2. The Disabled mode gets the dark grey shown
  // while no image is named.
  for (qreal dpr : {1.0, 2.0}) {
    icon.addPixmap(material_icons::pixmap("link", 20, kLinkOn, dpr), QIcon::Normal);
    icon.addPixmap(material_icons::pixmap("link", 20, kLinkOff, dpr), QIcon::Disabled);
  }
  return icon;
}

QToolButton* makeLinkButton(QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setIcon(linkIcon());
  button->setIconSize(QSize(20, 20));
  button->setFixedSize(36, 36);
  // NoFocus keeps a field being edited focused when its link button is clicked, and
  // commitFocusedField relies on that to find the field.
  button->setFocusPolicy(Qt::NoFocus);
  button->setStyleSheet(
      "QToolButton { border: none; border-radius: 18px; background: transparent; }"
      "QToolButton:hover { background: rgba(255, 255, 255, 30); }");
  return button;
}

}  // namespace

// ---- the progress dialog -----------------------------------------------------------------

ProgressDialog::ProgressDialog(QWidget* parent) : ModalDialog(parent) {
  auto* row = new QWidget();
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  layout->addWidget(new Spinner(row));
  label_ = new QLabel(row);
  label_->setObjectName("modalText");
  label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label_->setWordWrap(true);
  label_->setMaximumWidth(480);
  layout->addWidget(label_, 1);
  setContent(row);
}

void ProgressDialog::setMessage(const QString& message) { label_->setText(message); }

QString ProgressDialog::message() const { return label_->text(); }

void ProgressDialog::closeLater(int ms) {
  // The timer's context is the dialog, so if the dialog is deleted first, finish is never called.
  QTimer::singleShot(ms, this, [this] { finish(0); });
}

void ProgressDialog::reject() {
  // Not dismissable: it goes away by itself.
}

// ---- measuring an image ------------------------------------------------------------------

ImageSizeResult readImageSize(const QString& path) {
  // Runs on a worker thread through QtConcurrent. It uses no widget and returns everything in the
  // result.
  ImageSizeResult result;
  // Only regular files: a device or a pipe named as the map would never end or would block.
  const QFileInfo info(path);
  // A path that does not exist passes this check and fails at open below, with the system's
  // reason.
  if (info.exists() && !info.isFile()) {
    result.error = QString::fromUtf8("'%1': 일반 파일이 아니어서 읽을 수 없습니다.").arg(path);
    return result;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    result.error = QString::fromUtf8("'%1': 파일을 열 수 없습니다. (%2)").arg(path, file.errorString());
    return result;
  }
  // The file is read whole and then decoded from a buffer, so a read error is reported apart from
  // an image that cannot be decoded.
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    result.error = QString::fromUtf8("'%1': 파일을 읽을 수 없습니다. (%2)").arg(path, file.errorString());
    return result;
  }
  file.close();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QImage image = reader.read();
  if (image.isNull()) {
    result.error = QString::fromUtf8("'%1': 이미지를 해석할 수 없습니다. (%2)").arg(path, reader.errorString());
    return result;
  }
  result.ok = true;
  result.width = image.width();
  result.height = image.height();
  return result;
}

// ---- the dialog --------------------------------------------------------------------------

BackgroundSettingDialog::BackgroundSettingDialog(const MainState& state, MainCubit& mainCubit, QWidget* parent)
    : ModalDialog(parent),
      mainCubit_(mainCubit),
      filePath_(state.filePath),
      workBackground_(state.background->copyWith()) {
  setCardColor(kCardColor);
  setTitle("배경 설정", QColor(255, 255, 255));

  auto* content = new QWidget();
  content->setFixedSize(350, 200);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addStretch(1);

  auto addRow = [&](InputWidget* field, QToolButton* link) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(field, 1);
    if (link) row->addWidget(link);
    column->addLayout(row);
  };

  widthField_ = new InputWidget(
      "width", std::to_string(workBackground_->width),
      [this](const std::string& text) {
        // Text that is no integer leaves the width as it was.
        if (const auto value = parseInteger(text)) workBackground_ = workBackground_->copyWith(*value);
        // refreshContent runs even when parsing fails, so the field shows the copy's width again
        // instead of the rejected text.
        refreshContent();
      },
      std::nullopt, {"jpg", "png"}, content);
  widthLinkButton_ = makeLinkButton(content);
  addRow(widthField_, widthLinkButton_);

  heightField_ = new InputWidget(
      "height", std::to_string(workBackground_->height),
      [this](const std::string& text) {
        if (const auto value = parseInteger(text)) workBackground_ = workBackground_->copyWith(std::nullopt, *value);
        refreshContent();
      },
      std::nullopt, {"jpg", "png"}, content);
  heightLinkButton_ = makeLinkButton(content);
  addRow(heightField_, heightLinkButton_);

  imageField_ = new InputWidget(
      "SLAM map image", workBackground_->image,
      [this](const std::string& text) {
        // A robot map description stands for the image it names (after this commit's focus
        // change has settled, as it may open dialogs).
        if (isMapMetaPath(text)) {
          QTimer::singleShot(0, this, [this, text] { takeMapDescription(*this, text); });
          // The copy keeps its old image for now, so refreshContent puts that image back in the
          // field until the deferred takeMapDescription runs.
          refreshContent();
          return;
        }
        workBackground_ = workBackground_->copyWith(std::nullopt, std::nullopt, text);
        refreshContent();
      },
      filePath_, {"jpg", "png", "pgm", "yaml", "yml"}, content);
  addRow(imageField_, nullptr);
  column->addStretch(1);
  setContent(content);

  connect(widthLinkButton_, &QToolButton::clicked, this, [this] { takeSizeFromImage(true); });
  connect(heightLinkButton_, &QToolButton::clicked, this, [this] { takeSizeFromImage(false); });

  addButton("예", [this] { apply(); });
  addButton("아니오", [this] { finish(0); });
  // Enter applies the working copy, as "예" does.
  setEnterAction([this] { apply(); });

  refreshContent();
}

BackgroundSettingDialog::~BackgroundSettingDialog() {
  // Detaching here as well covers a dialog destroyed without done being called. Each pointer is
  // checked for null first.
  for (InputWidget* field : {widthField_, heightField_, imageField_})
    if (field) field->detach();
}

void BackgroundSettingDialog::setWorkBackground(BackgroundPtr background) {
  workBackground_ = std::move(background);
  refreshContent();
}

void BackgroundSettingDialog::refreshContent() {
  widthField_->setValue(std::to_string(workBackground_->width));
  heightField_->setValue(std::to_string(workBackground_->height));
  imageField_->setValue(workBackground_->image);
  const bool hasImage = !workBackground_->image.empty();
  // Both link buttons need an image to measure. takeSizeFromImage returns at once without one, and
  // the disabled icon shows them grey.
  widthLinkButton_->setEnabled(hasImage);
  heightLinkButton_->setEnabled(hasImage);
}

void BackgroundSettingDialog::commitFocusedField() {
  // The buttons take no focus, so a field being edited still holds its typed text: it counts.
  for (InputWidget* field : {widthField_, heightField_, imageField_}) {
    // focusWidget() too: while the window is not the active one, hasFocus() answers false
    // although the field still owns the dialog's focus.
    if (field->lineEdit()->hasFocus() || focusWidget() == field->lineEdit()) {
      // Only the first focused field is committed. Its callback writes the typed text into the
      // working copy before apply or a measurement reads the copy.
      field->commit();
      break;
    }
  }
}

void BackgroundSettingDialog::apply() {
  // The focused field's typed text is committed first, so apply sends it along with the rest.
  commitFocusedField();
  mainCubit_.updateBackground(workBackground_);
  finish(1);
}

void BackgroundSettingDialog::done(int result) {
  // Leaving the dialog must not commit into the working copy once more on the fields' way out.
  for (InputWidget* field : {widthField_, heightField_, imageField_}) field->detach();
  ModalDialog::done(result);
}

void BackgroundSettingDialog::takeSizeFromImage(bool width) {
  if (workBackground_->image.empty()) return;
  // Text still being typed is committed first, so it is part of the copy the measured value is
  // written into.
  commitFocusedField();

  auto* progress = new ProgressDialog(this);
  // WA_DeleteOnClose frees the progress dialog once closeLater finishes it. That is why the
  // completion handler holds it in a QPointer and checks it before each use.
  progress->setAttribute(Qt::WA_DeleteOnClose);
  progress->setMessage("loading...");
  progress_ = progress;
  progress->open();

  const QString path =
      QString::fromStdString(path_rules::join(path_rules::folderPart(filePath_), workBackground_->image));
  // The allocation limit is static in QImageReader, so raising it here before the worker starts
  // also covers the worker's reader.
  raiseAllocationLimit();
  // Decoding a large map takes a while: off the user-interface thread, so the spinner turns.
  auto* watcher = new QFutureWatcher<ImageSizeResult>(this);
  connect(watcher, &QFutureWatcherBase::finished, this,
          [this, watcher, progress = QPointer<ProgressDialog>(progress), width] {
            const ImageSizeResult result = watcher->result();
            watcher->deleteLater();
            if (result.ok) {
              if (progress)
                progress->setMessage(width ? QString("width: %1").arg(result.width)
                                           : QString("height: %1").arg(result.height));
              workBackground_ = width ? workBackground_->copyWith(result.width)
                                      : workBackground_->copyWith(std::nullopt, result.height);
              refreshContent();
            } else if (progress) {
              progress->setMessage(result.error);
            }
            // On success or failure, the message stays for one second before the progress dialog
            // closes itself.
            if (progress) progress->closeLater(1000);
          });
  // setFuture comes after connect, so a task that finishes at once still reaches the handler
  // through finished.
  watcher->setFuture(QtConcurrent::run(readImageSize, path));
}
