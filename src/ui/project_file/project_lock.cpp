#include "ui/project_file/project_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include "core/host.h"
#include "core/main_cubit.h"
#include "core/path_rules/path_rules.h"

ProjectLock::ProjectLock(MainCubit& mainCubit, Host& host, const QString& folder, QObject* parent)
    : QObject(parent), mainCubit_(mainCubit), host_(host), folder_(folder) {
  QDir().mkpath(folder_);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) retry();
  });
  subscription_ = mainCubit_.subscribe([this](const MainState&) { onSnapshot(); });
  onSnapshot();
}

ProjectLock::~ProjectLock() { mainCubit_.unsubscribe(subscription_); }

QString ProjectLock::lockPathFor(const std::string& projectPath) const {
  // One name per file however it is spelled: the resolved path (links followed), without
  // regard to case where the file system ignores it.
  const QFileInfo info(QString::fromStdString(projectPath));
  QString key = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
#ifdef Q_OS_WIN
  key = key.toLower();
#endif
  const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
  return QDir(folder_).filePath(QStringLiteral("open-") + QString::fromLatin1(digest) + QStringLiteral(".lock"));
}

void ProjectLock::onSnapshot() {
  if (mainCubit_.filePath() == lockedPath_) return;
  lock_.reset();  // the previous project's lock goes
  lockedPath_ = mainCubit_.filePath();
  emit noticeChanged({});
  if (!lockedPath_.empty()) take(/*announce=*/true);
}

void ProjectLock::retry() {
  if (lockedPath_.empty() || held()) return;
  take(/*announce=*/false);
}

void ProjectLock::take(bool announce) {
  lock_ = std::make_unique<QLockFile>(lockPathFor(lockedPath_));
  // Held for as long as the project is open here, however long that is; a lock whose editor
  // is no longer running is taken over.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) {
    emit noticeChanged({});
    return;
  }
  if (lock_->error() != QLockFile::LockFailedError) {
    // No lock can be kept (the folder is not writable): nothing to tell about other editors.
    lock_.reset();
    return;
  }
  lock_.reset();
  const std::string name = path_rules::fileName(lockedPath_);
  const QString text =
      QString::fromUtf8("'%1'은(는) 다른 pinmap 창에서 열려 있습니다.").arg(QString::fromStdString(name));
  if (announce) host_.showToast(text.toStdString() + " 한쪽에서 저장하면 다른 쪽에서 저장할 때 어떻게 할지 묻습니다.");
  emit noticeChanged(text);
}
