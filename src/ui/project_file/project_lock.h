#pragma once
// Tells when the project being opened is open in another running pinmap too: two editors
// saving one file would each write over the other's work. The lock files live beside the
// recovery copies (the user's own folder), never beside the project, which may lie in a
// read-only or network folder. The project opens either way.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <string>

class Host;
class MainCubit;

class ProjectLock : public QObject {
  Q_OBJECT
 public:
  ProjectLock(MainCubit& mainCubit, Host& host, const QString& folder, QObject* parent = nullptr);
  ~ProjectLock() override;

  // Tries again to hold the open project's lock (when the editor becomes active).
  void retry();
  bool held() const { return lock_ && lock_->isLocked(); }
  // The lock file that stands for a project path.
  QString lockPathFor(const std::string& projectPath) const;

 signals:
  // The status bar's text: "… 다른 pinmap 창에서 열려 있습니다 …", or empty.
  void noticeChanged(const QString& text);

 private:
  void onSnapshot();
  void take(bool announce);

  MainCubit& mainCubit_;
  Host& host_;
  QString folder_;
  int subscription_ = 0;
  std::string lockedPath_;
  std::unique_ptr<QLockFile> lock_;
};
