/*
 * Lists the file names of a folder and reads small text files, for the search for map
 * descriptions. Each call opens what it needs afresh and keeps no state between calls.
 */
#include "canvas/qt_map_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 kMaxDescriptionBytes = 64 * 1024;

}  // namespace

std::vector<std::string> QtMapFolder::fileNames(const std::string& folder) {
  std::vector<std::string> names;
  const QDir dir(QString::fromStdString(folder));
  // Hidden and system files count, folders do not, and names come sorted.
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
    names.push_back(name.toStdString());
  return names;
}

std::optional<std::string> QtMapFolder::readText(const std::string& path) {
  const QString fileName = QString::fromStdString(path);
  const QFileInfo info(fileName);
  if (!info.isFile() || info.size() > kMaxDescriptionBytes) return std::nullopt;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // One byte past the ceiling is read, so a file that grew after the size check is still refused.
  const QByteArray bytes = file.read(kMaxDescriptionBytes + 1);
  if (file.error() != QFileDevice::NoError || bytes.size() > kMaxDescriptionBytes) return std::nullopt;
  return bytes.toStdString();
}
