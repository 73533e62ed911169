#include "ui/qt_host.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include "canvas/qt_paths.h"
#include "io/storage/storage.h"
#include "ui/common/modal_dialog.h"
#include "ui/common/qt_text.h"
#include "ui/navigator_key.h"
#include "ui/start_folder/start_folder.h"
#include "ui/toast.h"

namespace {

std::string s(const QString& q) { return q.toStdString(); }

// One filter holding every extension ("jpg, png (*.jpg *.png)"; "json (*.json)"): an image
// pick must show JPEG and PNG files side by side, not one kind per filter entry.
QStringList nameFilters(const std::vector<std::string>& extensions) {
  QStringList labels;
  QStringList patterns;
  for (const std::string& ext : extensions) {
    labels << q(ext);
    patterns << "*." + q(ext);
  }
  if (patterns.isEmpty()) return {};
  return {QString("%1 (%2)").arg(labels.join(", "), patterns.join(' '))};
}

// The dialogs start in the folder that `startPath` names or, when it names a file (the
// open project), in that file's folder; with no path, where the last dialog's file lay.
void setStartLocation(QFileDialog& dialog, const std::string& startPath) {
  if (startPath.empty()) {
    dialog.setDirectory(start_folder::folder());
    return;
  }
  const QFileInfo info(q(startPath));
  dialog.setDirectory(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

// A dialog opens over whatever is modal at that moment: an error raised from inside a
// setting dialog (a picked image outside the project folder) must dim that dialog too, not
// paint the bare window over it. With nothing modal, the main window.
QWidget* dialogOwner(QWidget* window) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return window;
}

}  // namespace

QtHost::QtHost(QWidget* window, storage::Storage* storage)
    : launcher_([](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
      }),
      storage_(storage ? storage : &storage::osStorage()),
      window_(window) {}

void QtHost::setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

QtHost::~QtHost() { delete toast_; }

void QtHost::setWindow(QWidget* window) { window_ = window; }

QWidget* QtHost::window() const {
  if (window_) return window_;
  return navigator_key::isBound() ? navigator_key::window() : nullptr;
}

std::optional<bool> QtHost::showCloseConfirmDlg() {
  ModalDialog dialog(dialogOwner(window()));
  dialog.setContentText(QString::fromUtf8("정말로 종료할까요?"));
  dialog.addButton(QString::fromUtf8("예"), [&] { dialog.finish(1); });
  dialog.addButton(QString::fromUtf8("아니오"), [&] { dialog.finish(0); });
  const std::optional<int> answer = dialog.run();
  if (!answer) return std::nullopt;
  return *answer == 1;
}

std::optional<int> QtHost::showSaveConfirmDlg() {
  ModalDialog dialog(dialogOwner(window()));
  dialog.setContentText(QString::fromUtf8("컨텐츠가 이전과 다릅니다. 컨텐츠를 저장할까요?"));
  dialog.addButton(QString::fromUtf8("예"), [&] { dialog.finish(1); });
  dialog.addButton(QString::fromUtf8("아니오"), [&] { dialog.finish(0); });
  dialog.addButton(QString::fromUtf8("취소"), [&] { dialog.finish(-1); });
  return dialog.run();
}

void QtHost::showErrorDlg(const std::string& text) {
  ModalDialog dialog(dialogOwner(window()));
  dialog.setContentText(q(text));
  dialog.addButton(QString::fromUtf8("확인"), [&] { dialog.reject(); });
  dialog.run();
}

std::optional<std::string> QtHost::showSaveFileDlg(const std::string& title, const std::vector<std::string>& extensions,
                                                   const std::string& suggestedName, const std::string& startPath) {
  QFileDialog dialog(window(), q(title));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(nameFilters(extensions));
  // The chosen path is used exactly as answered: no extension is appended.
  dialog.setDefaultSuffix(QString());
  setStartLocation(dialog, startPath);
  if (!suggestedName.empty()) dialog.selectFile(q(suggestedName));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  start_folder::rememberFileIn(files.front());
  return s(QDir::toNativeSeparators(files.front()));
}

std::optional<std::string> QtHost::showOpenFileDlg(const std::vector<std::string>& extensions,
                                                   const std::string& startPath) {
  QFileDialog dialog(window());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(nameFilters(extensions));
  setStartLocation(dialog, startPath);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  start_folder::rememberFileIn(files.front());
  return s(QDir::toNativeSeparators(files.front()));
}

void QtHost::showToast(const std::string& text) {
  QWidget* w = window();
  if (!w) return;
  // A new toast replaces the one still showing.
  delete toast_;
  toast_ = new Toast(q(text), w);
}

ReadResult QtHost::readFile(const std::string& path) { return storage_->read(qt_paths::absolutePath(path)); }

bool QtHost::isSameFile(const std::string& a, const std::string& b) { return qt_paths::isSameFile(a, b); }

std::optional<std::string> QtHost::writeFile(const std::string& path, const std::string& data,
                                             storage::FileIdentity* written) {
  return storage_->write(qt_paths::absolutePath(path), data, written);
}

storage::FileIdentity QtHost::fileIdentity(const std::string& path) {
  return storage_->identity(qt_paths::absolutePath(path));
}

std::optional<int> QtHost::showFileChangedDlg(const std::string& path) {
  ModalDialog dialog(dialogOwner(window()));
  // Which file, so that an operator with several projects open knows what was changed.
  dialog.setContentText(
      QString::fromUtf8("다른 프로그램이 이 파일을 바꿨습니다.\n%1").arg(QDir::toNativeSeparators(q(path))));
  dialog.addButton(QString::fromUtf8("덮어쓰기"), [&] { dialog.finish(0); });
  dialog.addButton(QString::fromUtf8("다른 이름으로 저장"), [&] { dialog.finish(1); });
  dialog.addButton(QString::fromUtf8("취소"), [&] { dialog.finish(-1); });
  return dialog.run();
}

void QtHost::openWithSystem(const std::string& path) {
#ifdef Q_OS_WIN
  // The path travels as one argument of an argument list: no shell ever reads it.
  launcher_("explorer", {QDir::toNativeSeparators(q(path))});
#else
  QDesktopServices::openUrl(QUrl::fromLocalFile(q(path)));
#endif
}

void QtHost::openUrl(const std::string& url) { QDesktopServices::openUrl(QUrl(q(url))); }

std::string QtHost::currentDir() { return qt_paths::currentDir(); }
