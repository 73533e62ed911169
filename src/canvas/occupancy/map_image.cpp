/*
 * Reads a map image from disk after checking the file, turns its pixels into packed
 * one-byte-per-pixel grey and alpha arrays, and builds an occupancy table from them.
 * OccupancyLoader::load finds the map description beside the image and derives rules from it. It
 * rebuilds the table only when a key changes; the key is made of the image path, file size,
 * modification time and description text. The key and the table sit behind one mutex, while
 * reading and building the table run outside it.
 */
#include "canvas/occupancy/map_image.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "canvas/qt_map_folder.h"
#include "core/map_meta/map_meta.h"

namespace {

// Compressed maps of 10976 x 10976 pixels take a few megabytes; nothing real comes near this.
constexpr qint64 kMaxMapFileBytes = 512LL * 1024 * 1024;
// As the canvas's image cache: a large map decodes to several hundred megabytes.
constexpr int kImageAllocationLimitMb = 1024;

}  // namespace

QImage readMapImage(const QString& path, QString* error) {
  // Each failure returns a null QImage and sets the message only when the caller gave a place to
  // put it.
  auto failed = [&](const QString& why) {
    if (error) *error = why;
    return QImage();
  };
  const QFileInfo info(path);
  if (!info.exists()) return failed(QString("No such file, path = '%1'").arg(path));
  if (!info.isFile()) return failed(QString("Not a regular file, path = '%1'").arg(path));
  if (info.size() > kMaxMapFileBytes) return failed(QString("File too large, path = '%1'").arg(path));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return failed(QString("Cannot open file, path = '%1' (%2)").arg(path, file.errorString()));
  // The reader's allocation limit is process-wide and 0 means no limit; it is raised to
  // kImageAllocationLimitMb only when a smaller nonzero limit is set, and never lowered.
  if (const int limit = QImageReader::allocationLimit(); limit != 0 && limit < kImageAllocationLimitMb)
    QImageReader::setAllocationLimit(kImageAllocationLimitMb);
  QImageReader reader(&file);
  // The format comes from the bytes, not from the file suffix.
  reader.setDecideFormatFromContent(true);
  QImage image;
  if (!reader.read(&image) || image.isNull())
    return failed(QString("Cannot decode image, path = '%1' (%2)").arg(path, reader.errorString()));
  return image;
}

std::vector<std::uint8_t> greyValues(const QImage& source) {
  const int w = source.width(), h = source.height();
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  if (source.format() == QImage::Format_Grayscale8) {
    // Scan lines may carry padding past w bytes, so rows are copied one at a time into the packed
    // array.
    for (int y = 0; y < h; ++y) std::copy_n(source.constScanLine(y), w, grey.data() + static_cast<std::size_t>(y) * w);
    return grey;
  }
  const QImage rgb = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                         ? source
                         : source.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    std::uint8_t* out = grey.data() + static_cast<std::size_t>(y) * w;
    // The integer mean truncates: a pixel of (255, 0, 0) gives 85, and (1, 1, 2) gives 1.
    for (int x = 0; x < w; ++x) out[x] = static_cast<std::uint8_t>((qRed(row[x]) + qGreen(row[x]) + qBlue(row[x])) / 3);
  }
  return grey;
}

std::vector<std::uint8_t> alphaValues(const QImage& source) {
  if (!source.hasAlphaChannel()) return {};
  const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
  const int w = argb.width(), h = argb.height();
  std::vector<std::uint8_t> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < w; ++x) alpha[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(qAlpha(row[x]));
  }
  return alpha;
}

std::shared_ptr<const occupancy::BlockedTable> OccupancyLoader::load(const std::string& imagePath) {
  QtMapFolder folder;
  const auto found = findMapMeta(imagePath, folder);
  if (!found) return nullptr;
  const auto rules = occupancy::rulesOf(found->meta);
  if (!rules) return nullptr;
  const QFileInfo info(QString::fromStdString(imagePath));
  if (!info.isFile()) return nullptr;
  const std::string key = imagePath + '\n' + std::to_string(info.size()) + '\n' +
                          std::to_string(info.lastModified().toMSecsSinceEpoch()) + '\n' +
                          folder.readText(found->path).value_or("");
  {
    std::lock_guard lock(mutex_);
    // An unchanged key returns the remembered table. That table is null if the image failed to
    // decode last time, so a repeat call does not read the file again.
    if (key == key_) return table_;
  }
  const QImage image = readMapImage(info.filePath());
  std::shared_ptr<const occupancy::BlockedTable> table;
  if (!image.isNull()) {
    const std::vector<std::uint8_t> grey = greyValues(image);
    // Alpha is read only in scale mode; otherwise, or when the image has no alpha channel, build
    // gets nullptr.
    const std::vector<std::uint8_t> alpha =
        rules->mode == occupancy::Mode::scale ? alphaValues(image) : std::vector<std::uint8_t>();
    table = std::make_shared<const occupancy::BlockedTable>(occupancy::BlockedTable::build(
        grey.data(), image.width(), image.height(), image.width(), *rules, alpha.empty() ? nullptr : alpha.data()));
  }
  std::lock_guard lock(mutex_);
  key_ = key;
  table_ = table;
  return table;
}
