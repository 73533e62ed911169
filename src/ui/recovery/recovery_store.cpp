#include "ui/recovery/recovery_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "core/json_io.h"
#include "io/storage/storage.h"

namespace {

const QString kCopyPrefix = QStringLiteral("copy-");
const QString kKeptPrefix = QStringLiteral("kept-");

QString lockPathOf(const QString& copyPath) { return copyPath + QStringLiteral(".lock"); }

std::unique_ptr<QLockFile> lockFor(const QString& copyPath) {
  auto lock = std::make_unique<QLockFile>(lockPathOf(copyPath));
  // A lock stays ours for as long as we run, however old it gets.
  lock->setStaleLockTime(0);
  return lock;
}

}  // namespace

QString RecoveryStore::defaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

RecoveryStore::RecoveryStore(const QString& folder, storage::Storage* storage)
    : folder_(folder), storage_(storage ? storage : &storage::osStorage()) {
  QDir().mkpath(folder_);
  copyPath_ = QDir(folder_).filePath(kCopyPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".json");
  lock_ = lockFor(copyPath_);
  lock_->tryLock(0);
}

RecoveryStore::~RecoveryStore() = default;  // the lock is released; the copy stays

std::optional<std::string> RecoveryStore::write(const Copy& copy) {
  Json root = Json::object();
  root["project_path"] = copy.projectPath;
  root["project_file"] = copy.projectText;
  std::string text;
  try {
    text = writeJson(root, /*indented=*/true);
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  return storage_->write(copyPath_.toStdString(), text);
}

void RecoveryStore::remove() { storage_->remove(copyPath_.toStdString()); }

std::vector<RecoveryStore::Left> RecoveryStore::takeLeftCopies() {
  const QDir dir(folder_);
  std::vector<Left> left;
  const QFileInfoList copies = dir.entryInfoList({kCopyPrefix + "*.json"}, QDir::Files, QDir::Time);  // newest first
  for (const QFileInfo& info : copies) {
    const QString path = info.absoluteFilePath();
    if (path == QFileInfo(copyPath_).absoluteFilePath()) continue;
    auto lock = lockFor(path);
    // Held: its editor is still running, and the copy is none of our business.
    if (!lock->tryLock(0)) continue;
    left.push_back({path, std::move(lock)});
  }
  // Locks whose editor ended before it wrote a copy.
  for (const QFileInfo& info : dir.entryInfoList({kCopyPrefix + "*.json.lock"}, QDir::Files)) {
    const QString copy = info.absoluteFilePath().chopped(5);
    if (QFileInfo::exists(copy)) continue;
    auto lock = lockFor(copy);
    if (lock->tryLock(0)) lock->unlock();
  }
  return left;
}

std::optional<RecoveryStore::Copy> RecoveryStore::read(const QString& path) {
  // A copy wraps a whole project text in a string, which escaping makes longer.
  const ReadResult file = storage::osStorage().read(path.toStdString(), 2 * kMaxTextFileBytes);
  if (!file.ok) return std::nullopt;
  try {
    const Json root = parseJson(file.data);
    requireObject(root, "recovery copy");
    return Copy{readRequiredText(root, "project_path"), readRequiredText(root, "project_file")};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void RecoveryStore::keepAside(Left left) {
  QDir dir(folder_);
  const QString stamp = QFileInfo(left.path).lastModified().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString target = dir.filePath(kKeptPrefix + stamp + ".json");
  for (int n = 2; QFileInfo::exists(target); ++n)
    target = dir.filePath(kKeptPrefix + stamp + "-" + QString::number(n) + ".json");
  // Should the move fail, the copy stays where it is and is offered again next time.
  storage_->move(left.path.toStdString(), target.toStdString());
  left.lock->unlock();

  // Names sort by date. Beyond the newest few, copies older than a month go: work set aside
  // stays findable for that long however many copies come after it.
  const QStringList kept = dir.entryList({kKeptPrefix + "*.json"}, QDir::Files, QDir::Name | QDir::Reversed);
  const QDateTime monthAgo = QDateTime::currentDateTime().addDays(-kKeptDays);
  for (int i = kKeptAside; i < kept.size(); ++i)
    if (QFileInfo(dir.filePath(kept[i])).lastModified() < monthAgo)
      storage_->remove(dir.filePath(kept[i]).toStdString());
}

void RecoveryStore::discard(Left left) {
  storage_->remove(left.path.toStdString());
  left.lock->unlock();
}
