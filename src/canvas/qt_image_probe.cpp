#include "canvas/qt_image_probe.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

// As the canvas's image cache: a large map decodes to several hundred megabytes.
constexpr int kImageAllocationLimitMb = 1024;

FileState decode(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return FileState::unreadable;
  QImageReader reader(&file);
  reader.setDecideFormatFromContent(true);
  QImage image;
  return reader.read(&image) && !image.isNull() ? FileState::ok : FileState::unreadable;
}

}  // namespace

FileState QtImageProbe::probe(const std::string& path) {
  const QString fileName = QString::fromStdString(path);
  const QFileInfo info(fileName);
  if (!info.exists()) return FileState::missing;
  // A device or a pipe named as an image would never end or would block.
  if (!info.isFile()) return FileState::unreadable;
  {
    std::lock_guard lock(mutex_);
    const auto it = seen_.constFind(fileName);
    if (it != seen_.constEnd() && it->size == info.size() && it->modified == info.lastModified()) return it->state;
  }
  if (const int limit = QImageReader::allocationLimit(); limit != 0 && limit < kImageAllocationLimitMb)
    QImageReader::setAllocationLimit(kImageAllocationLimitMb);
  const FileState state = decode(fileName);
  std::lock_guard lock(mutex_);
  seen_.insert(fileName, Seen{info.size(), info.lastModified(), state});
  return state;
}

std::optional<ImageSize> QtImageProbe::imageSize(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  if (!info.isFile()) return std::nullopt;
  QImageReader reader(info.filePath());
  reader.setDecideFormatFromContent(true);
  const QSize size = reader.size();
  if (!size.isValid()) return std::nullopt;
  return ImageSize{size.width(), size.height()};
}
