#include "ui/project_file/project_file_watch.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include "core/host.h"
#include "core/main_cubit.h"
#include "core/path_rules/path_rules.h"

ProjectFileWatch::ProjectFileWatch(MainCubit& mainCubit, Host& host, QObject* parent, std::chrono::milliseconds settle)
    : QObject(parent), mainCubit_(mainCubit), host_(host) {
  settle_.setSingleShot(true);
  settle_.setInterval(settle);
  connect(&settle_, &QTimer::timeout, this, &ProjectFileWatch::checkNow);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { settle_.start(); });
  // A file replaced by a rename (as every careful writer does) leaves the watch; its folder
  // tells when it comes back.
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) checkNow();
  });
  subscription_ = mainCubit_.subscribe([this](const MainState&) { onSnapshot(); });
  onSnapshot();
}

ProjectFileWatch::~ProjectFileWatch() { mainCubit_.unsubscribe(subscription_); }

void ProjectFileWatch::onSnapshot() {
  if (mainCubit_.filePath() != watchedPath_) {
    watchedPath_ = mainCubit_.filePath();
    unreadable_ = {};
    setNotice({});
    watch();
  }
  // Saved here: what the file holds is ours again.
  if (!isSame(mainCubit_.savedDocument(), seenSaved_)) {
    seenSaved_ = mainCubit_.savedDocument();
    if (mainCubit_.diskChange() == MainCubit::DiskChange::none) setNotice({});
    watch();
  }
}

void ProjectFileWatch::watch() {
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  if (watchedPath_.empty()) return;
  const QString path = QString::fromStdString(watchedPath_);
  if (QFileInfo::exists(path)) watcher_.addPath(path);
  const QString folder = QFileInfo(path).absolutePath();
  if (QFileInfo(folder).isDir()) watcher_.addPath(folder);
}

void ProjectFileWatch::checkNow() {
  if (mainCubit_.filePath().empty()) return;
  // Not in the middle of a question or a drag: looked at again once they are over.
  if (QApplication::activeModalWidget() != nullptr || QApplication::mouseButtons() != Qt::NoButton) {
    settle_.start();
    return;
  }
  watch();
  const std::string name = path_rules::fileName(mainCubit_.filePath());
  switch (mainCubit_.diskChange()) {
    case MainCubit::DiskChange::none: setNotice({}); return;
    case MainCubit::DiskChange::vanished:
      setNotice(QString::fromUtf8("프로젝트 파일 '%1'이(가) 디스크에서 사라졌습니다. 저장하면 다시 만듭니다.")
                    .arg(QString::fromStdString(name)));
      return;
    case MainCubit::DiskChange::changed: break;
  }
  const storage::FileIdentity now = host_.fileIdentity(mainCubit_.filePath());
  // An imported exchange file is the older tool's, not a project: never read back as one.
  if (mainCubit_.hasUnsavedChanges() || now == unreadable_ || mainCubit_.holdsImportedFile()) {
    setNotice(QString::fromUtf8("다른 프로그램이 '%1'을(를) 바꿨습니다. 저장할 때 어떻게 할지 묻습니다.")
                  .arg(QString::fromStdString(name)));
    return;
  }
  // Nothing here is unsaved: the file's new content is the project now.
  if (mainCubit_.reloadFromDisk()) {
    setNotice({});
    host_.showToast("다른 프로그램이 바꾼 '" + name + "'을(를) 다시 불러왔습니다.");
  } else {
    unreadable_ = now;
    setNotice(QString::fromUtf8("다른 프로그램이 '%1'을(를) 바꿨습니다. 저장할 때 어떻게 할지 묻습니다.")
                  .arg(QString::fromStdString(name)));
  }
}

void ProjectFileWatch::setNotice(const QString& text) {
  if (text == notice_) return;
  notice_ = text;
  emit noticeChanged(text);
}
