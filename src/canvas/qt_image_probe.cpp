#include "canvas/qt_image_probe.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

// As the canvas's image cache: a large map decodes to several hundred megabytes.
constexpr int kImageAllocationLimitMb = 1024;

// The side of the picture a colour PNG is decoded to: the decoder still reads and checks
// every row of the file, but scales each into the small picture as it goes, so a map of
// 10976 x 10976 pixels takes a few megabytes instead of the half gigabyte of a full copy.
// Grey and palette PNGs are left at full size: asked for a smaller picture, the decoder
// expands them to 32 bits first and holds more than their own decode (one byte a pixel).
constexpr int kProbeSide = 64;

bool decodesRowByRowScaled(const QImageReader& reader, QImage::Format format) {
  return reader.format() == "png" && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32) &&
         reader.supportsOption(QImageIOHandler::ScaledSize);
}

// Whether the canvas could hold the image decoded at its full size: the reader refuses
// images beyond the allocation limit, and a smaller decode must not call such a file fine.
bool fitsAllocationLimit(QSize size, QImage::Format format) {
  const int limitMb = QImageReader::allocationLimit();
  if (limitMb == 0) return true;
  const qint64 depth = QImage::toPixelFormat(format).bitsPerPixel();
  if (depth <= 0) return false;
  const qint64 bytesPerLine = (qint64(size.width()) * depth + 31) / 32 * 4;
  return bytesPerLine * size.height() <= qint64(limitMb) * 1024 * 1024;
}

FileState decode(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return FileState::unreadable;
  QImageReader reader(&file);
  reader.setDecideFormatFromContent(true);
  const QSize size = reader.size();
  const QImage::Format format = reader.imageFormat();
  if (size.isValid() && decodesRowByRowScaled(reader, format)) {
    if (!fitsAllocationLimit(size, format)) return FileState::unreadable;
    reader.setScaledSize(QSize(std::min(size.width(), kProbeSide), std::min(size.height(), kProbeSide)));
  }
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
