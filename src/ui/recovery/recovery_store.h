#pragma once
// The recovery copies on disk. Every running editor owns one copy file in the per-user
// application data folder, guarded by a lock file that it holds for as long as it runs; a
// copy whose lock is free belongs to an editor that ended without removing it (killed,
// crashed, or left through 종료). Copies are written aside and renamed into place, so a
// copy is always whole. Copies that were not taken back are kept aside under their date.

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace storage {
class Storage;
}

class RecoveryStore {
 public:
  // Copies set aside: at least the newest few are kept, and every one younger than this.
  static constexpr int kKeptAside = 5;
  static constexpr int kKeptDays = 30;

  // What a copy holds: the project's path and its project file text.
  struct Copy {
    std::string projectPath;
    std::string projectText;
  };
  // A copy left by an editor that is gone. Its lock is held while this lives, so no other
  // editor starting at the same time takes it too.
  struct Left {
    QString path;
    std::unique_ptr<QLockFile> lock;
  };

  // Where copies live: the "recovery" folder of the per-user application data folder.
  static QString defaultFolder();

  // Takes this editor's own lock in `folder` (created if needed). Copies are written and
  // read through `storage` (the operating system's unless given).
  explicit RecoveryStore(const QString& folder = defaultFolder(), storage::Storage* storage = nullptr);
  ~RecoveryStore();
  RecoveryStore(const RecoveryStore&) = delete;
  RecoveryStore& operator=(const RecoveryStore&) = delete;

  const QString& folder() const { return folder_; }
  // This editor's copy file (present only after a write).
  const QString& copyPath() const { return copyPath_; }

  // Replaces this editor's copy; nullopt when written, else why not.
  std::optional<std::string> write(const Copy& copy);
  void remove();

  // The copies of editors that are no longer running, newest first.
  std::vector<Left> takeLeftCopies();
  // A copy's content; nothing when it cannot be read.
  static std::optional<Copy> read(const QString& path);
  // Moves a left copy out of the way, named after its date, and drops those kept aside more
  // than kKeptDays ago beyond the newest kKeptAside. Releases its lock.
  void keepAside(Left left);
  // Removes a left copy that has been taken back. Releases its lock.
  void discard(Left left);

 private:
  QString folder_;
  storage::Storage* storage_;
  QString copyPath_;
  std::unique_ptr<QLockFile> lock_;
};
