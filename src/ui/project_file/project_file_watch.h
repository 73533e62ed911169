#pragma once
// Watches the open project's file for writes by other programs (or another editor). A change
// is looked at a moment after it settles, so that a half-written file is never read back,
// and again whenever the editor becomes the active application. With no unsaved changes the
// project is opened again from the file, and a toast says so; with unsaved changes, or when
// the file is gone, the status bar says so (saving then asks what to do).

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <optional>
#include <string>

#include "core/document/document.h"
#include "core/storage/file_identity.h"

class Host;
class MainCubit;

class ProjectFileWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kSettle{500};

  ProjectFileWatch(MainCubit& mainCubit, Host& host, QObject* parent = nullptr,
                   std::chrono::milliseconds settle = kSettle);
  ~ProjectFileWatch() override;

  // Looks at the file now (what becoming active does).
  void checkNow();

 signals:
  // The status bar's text about the project file; empty when there is nothing to say.
  void noticeChanged(const QString& text);

 private:
  void onSnapshot();
  void watch();
  void setNotice(const QString& text);

  MainCubit& mainCubit_;
  Host& host_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
  int subscription_ = 0;
  std::string watchedPath_;
  std::optional<Document> seenSaved_;  // the saved document as last seen (a save or an open changes it)
  // A changed file that could not be read back: not tried again until it changes once more.
  storage::FileIdentity unreadable_;
  QString notice_;
};
