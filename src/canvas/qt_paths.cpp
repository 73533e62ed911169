/*
 * Thin wrappers over Qt's path handling: one makes a path absolute with the system's separators,
 * one tells whether two paths name the same file, and one gives the current folder. No state is
 * kept between calls.
 */
#include "canvas/qt_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace qt_paths {

std::string absolutePath(const std::string& path) {
  if (path.empty()) return path;
  return QDir::toNativeSeparators(QFileInfo(QString::fromStdString(path)).absoluteFilePath()).toStdString();
}

bool isSameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  const QFileInfo first(QString::fromStdString(a));
  const QFileInfo second(QString::fromStdString(b));
  // canonicalFilePath gives nothing for a file that does not exist, so such a path falls back to
  // its cleaned absolute form.
  const QString pa = first.exists() ? first.canonicalFilePath() : QDir::cleanPath(first.absoluteFilePath());
  const QString pb = second.exists() ? second.canonicalFilePath() : QDir::cleanPath(second.absoluteFilePath());
#ifdef Q_OS_WIN
  return pa.compare(pb, Qt::CaseInsensitive) == 0;
#else
  return pa == pb;
#endif
}

std::string currentDir() { return QDir::toNativeSeparators(QDir::currentPath()).toStdString(); }

}  // namespace qt_paths
