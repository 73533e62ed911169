/*
 * Keeps one JSON object per settings path in a process-wide cache: the first value or setValue
 * call reads the file through the storage layer, later calls reuse the cached object, and each
 * setValue changes it and rewrites the whole file.
 */
#include "ui/user_settings/user_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtDebug>
#include <exception>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/json_io.h"
#include "io/storage/storage.h"

namespace user_settings {

namespace {

constexpr std::int64_t kMaxSettingsBytes = 1024 * 1024;

QString& folderOverride() {
  static QString folder;
  return folder;
}

// What was read or set in this run, by file: read once, then kept.
std::map<QString, Json>& cache() {
  static std::map<QString, Json> values;
  return values;
}

// The cache is keyed by the full path, so after setFolder points elsewhere the new file is read
// once and the old entry stays.
Json& loaded() {
  const QString path = filePath();
  auto it = cache().find(path);
  if (it != cache().end()) return it->second;
  // Stays an empty object when the read fails, the text does not parse, or the root is not an
  // object, so every lookup falls back.
  Json root = Json::object();
  const ReadResult file = storage::osStorage().read(QDir::toNativeSeparators(path).toStdString(), kMaxSettingsBytes);
  if (file.ok) {
    try {
      Json parsed = parseJson(file.data);
      if (parsed.is_object()) root = std::move(parsed);
    } catch (const std::exception&) {
      // A damaged settings file is no reason not to start: the defaults apply.
    }
  }
  return cache().emplace(path, std::move(root)).first->second;
}

}  // namespace

void setFolder(const QString& folder) { folderOverride() = folder; }

QString filePath() {
  const QString folder = folderOverride().isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                             : folderOverride();
  return QDir(folder).filePath(QStringLiteral("settings.json"));
}

QString value(const QString& key, const QString& fallback) {
  const Json& root = loaded();
  const auto it = root.find(key.toStdString());
  // A missing key or a non-string value, such as a number, gives the fallback.
  if (it == root.end() || !it->is_string()) return fallback;
  return QString::fromStdString(it->get<std::string>());
}

bool setValue(const QString& key, const QString& text) {
  Json& root = loaded();
  root[key.toStdString()] = text.toStdString();
  const QString path = filePath();
  // Creates the configuration folder first, since it may not exist yet on a first run.
  QDir().mkpath(QFileInfo(path).absolutePath());
  std::optional<std::string> error;
  try {
    error = storage::osStorage().write(QDir::toNativeSeparators(path).toStdString(), writeJson(root, true));
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (error) qWarning("pinmap: settings not saved: %s", error->c_str());
  return !error;
}

}  // namespace user_settings
