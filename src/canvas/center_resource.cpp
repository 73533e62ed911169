#include "canvas/center_resource.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "canvas/material_icons.h"
#include "core/path_rules/path_rules.h"

namespace {

// Qt refuses to decode anything above 128 MB by default, which a large site map decoded to
// 32 bits passes easily. 1024 MB holds a 16384 x 16384 map at 32 bits; anything larger is
// refused rather than risking the whole machine's memory on one file.
constexpr int kImageAllocationLimitMb = 1024;

void setAllocationLimitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { QImageReader::setAllocationLimit(kImageAllocationLimitMb); });
}

// A large opaque image whose pixels are all grey is stored as 8-bit grey: a quarter of the
// memory for the typical occupancy map, pixel for pixel the same picture. Smaller images stay
// at 32 bits, which Qt draws several times faster (mini-map tiles are drawn turned and
// smoothed in every frame) for a few megabytes at most. The scan stops at the first coloured
// or translucent pixel, so colour images pay almost nothing.
constexpr qint64 kCompactFromPixels = 2048 * 2048;

QImage compactGrey(QImage image) {
  if (qint64(image.width()) * image.height() < kCompactFromPixels) return image;
  switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: break;
    default: return image;
  }
  const int w = image.width();
  const int h = image.height();
  QImage grey(w, h, QImage::Format_Grayscale8);
  if (grey.isNull()) return image;
  const bool opaqueByFormat = image.format() == QImage::Format_RGB32;
  for (int y = 0; y < h; ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    uchar* dst = grey.scanLine(y);
    for (int x = 0; x < w; ++x) {
      const QRgb px = src[x];
      const int r = qRed(px);
      if (r != qGreen(px) || r != qBlue(px) || (!opaqueByFormat && qAlpha(px) != 255)) return image;
      dst[x] = static_cast<uchar>(r);
    }
  }
  grey.setDotsPerMeterX(image.dotsPerMeterX());
  grey.setDotsPerMeterY(image.dotsPerMeterY());
  return grey;
}

// Runs on a worker thread: a null image means the file is missing, unreadable, not an
// image, or too large to decode.
QImage readAndDecode(const QString& fileName) {
  // Only regular files: a device or a pipe named as an image would never end or block.
  const QFileInfo info(fileName);
  if (!info.isFile()) return {};
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Decided by content, as the file name's extension may not match what it holds.
  QImageReader reader(&file);
  reader.setDecideFormatFromContent(true);
  QImage image;
  if (!reader.read(&image) || image.isNull()) return {};
  return compactGrey(std::move(image));
}

}  // namespace

struct CenterResource::Impl {
  std::string dir;
  // Stable addresses: getImage hands out pointers into the cache. nullptr = failed.
  std::unordered_map<std::string, std::unique_ptr<QImage>> imageCache;
  // Keys whose load is running for the current folder.
  std::unordered_set<std::string> loading;
  // Bumped whenever the cache is emptied, so that a load started for the previous folder
  // cannot store its image under the new one.
  quint64 generation = 0;
  quint64 version = 0;
  std::optional<QCursor> rotateCursor;
  std::optional<QCursor> resizeCursor;
};

CenterResource::CenterResource(QObject* parent) : QObject(parent), d(new Impl) { setAllocationLimitOnce(); }

CenterResource::~CenterResource() {
  // Running loads keep their worker threads until they finish; their watchers are children
  // of this object and go with it, so no result arrives here afterwards.
  delete d;
}

void CenterResource::setDir(const std::string& projectFilePath) {
  const std::string folder = projectFilePath.empty() ? std::string(".") : path_rules::folderPart(projectFilePath);
  if (folder == d->dir) return;
  d->dir = folder;
  d->imageCache.clear();
  d->loading.clear();
  ++d->generation;
  ++d->version;
}

const std::string& CenterResource::dir() const { return d->dir; }

bool CenterResource::isCached(const std::string& path) const { return d->imageCache.count(path) != 0; }

quint64 CenterResource::version() const { return d->version; }

const QImage* CenterResource::getImage(const std::string& path) {
  if (path.empty()) return nullptr;
  const auto it = d->imageCache.find(path);
  if (it != d->imageCache.end()) return it->second.get();
  if (!d->loading.insert(path).second) return nullptr;  // already on its way

  const QString fileName = QString::fromStdString(path_rules::join(d->dir, path));
  const quint64 generation = d->generation;
  auto* watcher = new QFutureWatcher<QImage>(this);
  connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, path, generation] {
    watcher->deleteLater();
    if (generation != d->generation) return;  // read from a folder that is no longer ours
    d->loading.erase(path);
    QImage image = watcher->future().resultCount() > 0 ? watcher->result() : QImage();
    d->imageCache[path] = image.isNull() ? nullptr : std::make_unique<QImage>(std::move(image));
    ++d->version;
    emit imageLoaded(QString::fromStdString(path));
  });
  watcher->setFuture(QtConcurrent::run(readAndDecode, fileName));
  return nullptr;
}

void CenterResource::loadCursor() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal dpr = screen ? screen->devicePixelRatio() : 1.0;
  // 24 px glyph, hot spot at its centre in logical pixels; Qt scales both by the pixmap's
  // device pixel ratio.
  d->rotateCursor = QCursor(material_icons::pixmap(QStringLiteral("rotate_right"), 24, Qt::black, dpr), 12, 12);
  d->resizeCursor = QCursor(material_icons::pixmap(QStringLiteral("zoom_out_map"), 24, Qt::black, dpr), 12, 12);
}

const std::optional<QCursor>& CenterResource::rotateCursor() const { return d->rotateCursor; }
const std::optional<QCursor>& CenterResource::resizeCursor() const { return d->resizeCursor; }
