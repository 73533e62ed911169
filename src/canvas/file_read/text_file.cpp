/*
 * Reads a whole regular file into memory up to a byte limit. The file's type and size are checked
 * first without opening it, then at most one byte past the limit is read, so a file that grew
 * after the check is still refused. Each failure comes back as text that starts with the path.
 */
#include "canvas/file_read/text_file.h"

#include <QFile>
#include <QFileInfo>

namespace text_file {

namespace {

// Rounds to whole megabytes, so 2726297 bytes (about 2.6 MB) shows as "3".
QString megabytes(std::int64_t bytes) { return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 0); }

}  // namespace

QString refusal(const QString& path, std::int64_t maxBytes) {
  const QFileInfo info(path);
  if (!info.exists()) return {};
  if (!info.isFile()) return QString::fromUtf8("일반 파일이 아니어서 읽을 수 없습니다.");
  if (info.size() > maxBytes)
    return QString::fromUtf8("파일이 너무 큽니다 (%1 MB, 최대 %2 MB).").arg(megabytes(info.size()), megabytes(maxBytes));
  return {};
}

ReadResult read(const QString& path, std::int64_t maxBytes) {
  if (const QString reason = refusal(path, maxBytes); !reason.isEmpty())
    return {false, {}, (path + ": " + reason).toStdString()};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {false, {}, (file.fileName() + ": " + file.errorString()).toStdString()};
  // The size was looked at before the open; a file that grew since still stops at the limit.
  const QByteArray data = file.read(maxBytes + 1);
  if (file.error() != QFileDevice::NoError)
    return {false, {}, (file.fileName() + ": " + file.errorString()).toStdString()};
  // Reaching the limit plus one byte proves the file is larger than allowed.
  if (data.size() > maxBytes)
    return {false, {}, (path + ": " + QString::fromUtf8("파일이 너무 큽니다 (최대 %1 MB).").arg(megabytes(maxBytes))).toStdString()};
  return {true, data.toStdString(), {}};
}

}  // namespace text_file
