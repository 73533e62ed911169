#include "canvas/obj_painter.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPen>
#include <QTransform>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "canvas/view_cull.h"
#include "core/pin_lookup.h"

namespace {

const QColor kRulerLineColor(117, 117, 117);
const QColor kRulerTextColor(0, 0, 0);
const QColor kFineGridColor(224, 224, 224);
const QColor kCoarseGridColor(117, 117, 117);

constexpr int kRulerStep = 100;
constexpr int kFineGridStep = 10;
constexpr int kCoarseGridStep = 100;
constexpr int kRulerFontSize = 16;
// Far beyond any background a device can show, small enough that index * step never overflows.
constexpr long long kMaxIndex = 1LL << 40;

// The device's pixel ratio as the painter sees it (1 when unknown).
qreal pixelRatio(const QPainter& canvas) {
  const QPaintDevice* device = canvas.device();
  const qreal dpr = device != nullptr ? device->devicePixelRatio() : 1.0;
  return dpr > 0.0 ? dpr : 1.0;
}

// From the painter's current coordinates to its pixel grid (the pixel ratio included); after
// resetTransform() only the ratio is left. Not deviceTransform(): on a widget that also holds
// the widget's offset within its window, which the painter adds again to whatever it draws.
QTransform toPixels(const QPainter& canvas) { return canvas.combinedTransform(); }

// floor(v) or ceil(v) held to [lo, hi], safe for values far outside the range of long long.
long long indexFloor(double v, long long lo, long long hi) {
  if (!(v > static_cast<double>(lo))) return lo;
  if (!(v < static_cast<double>(hi))) return hi;
  return std::clamp(static_cast<long long>(std::floor(v)), lo, hi);
}
long long indexCeil(double v, long long lo, long long hi) {
  if (!(v > static_cast<double>(lo))) return lo;
  if (!(v < static_cast<double>(hi))) return hi;
  return std::clamp(static_cast<long long>(std::ceil(v)), lo, hi);
}

// Draws hairlines (one device pixel wide at any zoom) exactly where Qt's cosmetic pen puts
// them, as filled device-pixel rectangles: Qt draws a cosmetic line pixel by pixel, which
// for a grid of a thousand screen-long lines costs several milliseconds a frame, while a
// rectangle fill is a run of memory writes. Qt's non-antialiased cosmetic line from a to b
// (device coordinates, axis-parallel) covers the pixels from floor(a) to floor(b) inclusive.
class HairlineFiller {
 public:
  HairlineFiller(QPainter& canvas, const QColor& color) : canvas_(canvas), brush_(color), toDevice_(toPixels(canvas)) {
    const QPaintDevice* device = canvas.device();
    dpr_ = pixelRatio(canvas);
    // Device pixels: ends far outside are pulled in, which changes no pixel that shows.
    limit_ =
        device != nullptr ? QRectF(-4.0, -4.0, device->width() * dpr_ + 8.0, device->height() * dpr_ + 8.0) : QRectF();
    usable_ = device != nullptr && toDevice_.type() <= QTransform::TxScale;
    canvas_.save();
    canvas_.setRenderHint(QPainter::Antialiasing, false);
    if (usable_)
      canvas_.resetTransform();
    else
      canvas_.setPen(QPen(color, 0));  // a turning or shearing caller: leave the lines to Qt
  }
  ~HairlineFiller() { canvas_.restore(); }
  HairlineFiller(const HairlineFiller&) = delete;
  HairlineFiller& operator=(const HairlineFiller&) = delete;

  // An axis-parallel line in map units.
  void line(QPointF a, QPointF b) {
    if (!usable_) {
      canvas_.drawLine(a, b);
      return;
    }
    const QPointF da = clampToLimit(toDevice_.map(a));
    const QPointF db = clampToLimit(toDevice_.map(b));
    const double x0 = std::floor(std::min(da.x(), db.x()));
    const double x1 = std::floor(std::max(da.x(), db.x()));
    const double y0 = std::floor(std::min(da.y(), db.y()));
    const double y1 = std::floor(std::max(da.y(), db.y()));
    canvas_.fillRect(QRectF(x0 / dpr_, y0 / dpr_, (x1 - x0 + 1.0) / dpr_, (y1 - y0 + 1.0) / dpr_), brush_);
  }

  // Vertical lines at the map x positions, all from top to bottom. They share their rows, so
  // many of them are one fill with a pattern a pixel high that is opaque in their columns and
  // clear between them: a dense grid then costs one pass over its rows, not one per line.
  void columns(const std::vector<double>& xs, double top, double bottom) {
    if (!usable_ || dpr_ != 1.0 || xs.size() < 16) {
      for (const double x : xs) line(QPointF(x, top), QPointF(x, bottom));
      return;
    }
    const int width = static_cast<int>(limit_.right());
    QImage& stripe = stripeScratch();
    if (stripe.width() < width || stripe.format() != QImage::Format_ARGB32_Premultiplied)
      stripe = QImage(width, 1, QImage::Format_ARGB32_Premultiplied);
    if (stripe.isNull()) {
      for (const double x : xs) line(QPointF(x, top), QPointF(x, bottom));
      return;
    }
    stripe.fill(Qt::transparent);
    QRgb* pixels = reinterpret_cast<QRgb*>(stripe.scanLine(0));
    const QRgb colour = brush_.color().rgba();  // opaque, so premultiplied alike
    double y0 = 0.0, y1 = -1.0, xMin = 0.0, xMax = -1.0;
    for (const double x : xs) {
      const QPointF da = clampToLimit(toDevice_.map(QPointF(x, top)));
      const QPointF db = clampToLimit(toDevice_.map(QPointF(x, bottom)));
      const double column = std::floor(da.x());
      y0 = std::floor(std::min(da.y(), db.y()));
      y1 = std::floor(std::max(da.y(), db.y()));
      if (column < 0 || column >= stripe.width()) continue;  // outside the device
      pixels[static_cast<int>(column)] = colour;
      if (xMax < xMin) xMin = xMax = column;
      xMin = std::min(xMin, column);
      xMax = std::max(xMax, column);
    }
    if (xMax < xMin || y1 < y0) return;
    // The pattern's x is the device x: the brush is laid from the device origin.
    canvas_.fillRect(QRectF(xMin, y0, xMax - xMin + 1.0, y1 - y0 + 1.0), QBrush(stripe));
  }

 private:
  static QImage& stripeScratch() {
    static QImage stripe;
    return stripe;
  }

  QPointF clampToLimit(QPointF p) const {
    return QPointF(std::clamp(p.x(), limit_.left(), limit_.right()), std::clamp(p.y(), limit_.top(), limit_.bottom()));
  }

  QPainter& canvas_;
  QBrush brush_;
  QTransform toDevice_;
  double dpr_ = 1.0;
  QRectF limit_;
  bool usable_ = false;
};

// Fills opaque axis-parallel rectangles of one colour straight into the pixels of an image
// canvas, each exactly on the pixels that QPainter::fillRect covers without smoothing: the
// rectangle is taken to device pixels by the painter's transformation and each edge rounded
// to the nearest pixel boundary. A frame outlines thousands of pins with four such bands
// each, and a fill through QPainter costs far more than the few pixels it writes. Writing
// in between the painter's own drawing keeps the order of everything drawn.
class OutlineFiller {
 public:
  OutlineFiller(QPainter& canvas, const QColor& color) {
    QPaintDevice* device = canvas.device();
    if (device == nullptr || device->devType() != QInternal::Image || color.alpha() != 255) return;
    image_ = static_cast<QImage*>(device);
    if (image_->format() != QImage::Format_RGB32 && image_->format() != QImage::Format_ARGB32_Premultiplied) return;
    if (canvas.compositionMode() != QPainter::CompositionMode_SourceOver || canvas.opacity() != 1.0) return;
    if (canvas.testRenderHint(QPainter::Antialiasing)) return;
    toDevice_ = toPixels(canvas);
    if (toDevice_.type() > QTransform::TxScale) return;
    clip_ = image_->rect();
    if (canvas.hasClipping()) {
      // Only a clip that is one rectangle on whole device pixels is followed here.
      if (canvas.clipRegion().rectCount() > 1) return;
      const QRectF bounds = toDevice_.mapRect(canvas.clipBoundingRect());
      const QRect whole = bounds.toRect();
      if (std::abs(bounds.left() - whole.left()) > 1e-9 || std::abs(bounds.top() - whole.top()) > 1e-9 ||
          std::abs(bounds.right() - (whole.left() + whole.width())) > 1e-9 ||
          std::abs(bounds.bottom() - (whole.top() + whole.height())) > 1e-9)
        return;
      clip_ &= whole;
    }
    pixel_ = color.rgba();  // opaque, so premultiplied alike
    // Taken once: QImage::scanLine checks for sharing on every call.
    bits_ = image_->bits();
    bytesPerLine_ = image_->bytesPerLine();
    usable_ = bits_ != nullptr;
  }

  bool usable() const { return usable_; }

  void fill(const QRectF& rect) { fillDevice(toDevice_.mapRect(rect)); }

 private:
  void fillDevice(const QRectF& d) {
    if (!(std::abs(d.left()) < 1e9 && std::abs(d.right()) < 1e9 && std::abs(d.top()) < 1e9 &&
          std::abs(d.bottom()) < 1e9)) {
      // A band far off the canvas (a pin typed far away at a high zoom): only its part near
      // the canvas can show. Edges on the canvas stay as they were.
      const QRectF held = d.intersected(QRectF(clip_).adjusted(-2, -2, 2, 2));
      if (held.isValid() && !held.isEmpty() && std::abs(held.left()) < 1e9 && std::abs(held.top()) < 1e9)
        fillDevice(held);
      return;
    }
    int x1 = qRound(d.left()), x2 = qRound(d.right()), y1 = qRound(d.top()), y2 = qRound(d.bottom());
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const QRect area = QRect(x1, y1, x2 - x1, y2 - y1) & clip_;
    if (area.isEmpty()) return;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(bits_ + static_cast<qsizetype>(y) * bytesPerLine_) + area.left();
      std::fill(line, line + area.width(), pixel_);
    }
  }

  QImage* image_ = nullptr;
  uchar* bits_ = nullptr;
  qsizetype bytesPerLine_ = 0;
  QTransform toDevice_;
  QRect clip_;
  QRgb pixel_ = 0;
  bool usable_ = false;
};

// Hairlines along every multiple of step from 0 to the extent, horizontal ones first; only
// those that cross the visible area are drawn.
void drawLineGrid(QPainter& canvas, const QColor& color, int step, double width, double height, const QRectF& visible) {
  // An empty area (or a transformation that folds the map flat) shows no line.
  if (width < 0 || height < 0 || !visible.isValid()) return;
  // A hairline's pixel may lie up to one device pixel beside its exact position.
  const QRectF reach = visible.adjusted(-step, -step, step, step);
  const long long rows = indexFloor(height / step, 0, kMaxIndex);
  const long long cols = indexFloor(width / step, 0, kMaxIndex);
  const long long yFirst = indexFloor(reach.top() / step, 0, rows);
  long long yLast = indexCeil(reach.bottom() / step, 0, rows);
  const long long xFirst = indexFloor(reach.left() / step, 0, cols);
  long long xLast = indexCeil(reach.right() / step, 0, cols);
  // A line wholly beside the visible area along its own direction shows nothing either.
  if (reach.right() < 0 || reach.left() > width) yLast = yFirst - 1;
  if (reach.bottom() < 0 || reach.top() > height) xLast = xFirst - 1;
  if (yLast < yFirst && xLast < xFirst) return;

  HairlineFiller hairlines(canvas, color);
  for (long long i = yFirst; i <= yLast; ++i) {
    const double y = static_cast<double>(i * step);
    hairlines.line(QPointF(0.0, y), QPointF(width, y));
  }
  std::vector<double> xs;
  if (xLast >= xFirst) xs.reserve(static_cast<size_t>(xLast - xFirst + 1));
  for (long long i = xFirst; i <= xLast; ++i) xs.push_back(static_cast<double>(i * step));
  hairlines.columns(xs, 0.0, height);
}

// The map area a pin's drawing may cover at any angle; not valid when it is beyond measure.
QRectF pinReach(const Pin& pin, double zoom) {
  const Rect& b = pin.bound;
  const double halfDiagonal = std::hypot(b.width(), b.height()) / 2.0;
  const double reach = halfDiagonal + kPinReachPx / zoom;
  const Point c = b.center();
  if (!std::isfinite(reach) || !std::isfinite(c.x) || !std::isfinite(c.y)) return {};
  return QRectF(c.x - reach, c.y - reach, 2 * reach, 2 * reach);
}

// The background as last shown: the device pixels that the map image gave for one view.
// Most frames (hover, selection, dragging pins) keep the view, and then the map costs one
// copy of the canvas' pixels instead of scaling a large image again, which for an 8-bit grey
// map Qt does several times slower than for a 32-bit one. One entry, for the canvas painted
// last; a change of image, view, size or pixel ratio renders it anew.
struct BackgroundFrame {
  qint64 imageKey = 0;
  QTransform toDevice;
  QRect area;  // device pixels
  qreal dpr = 0.0;
  QImage pixels;
  QImage converted;  // scratch for the shown part of an image in a slow format
};

BackgroundFrame& backgroundFrame() {
  static BackgroundFrame frame;
  return frame;
}

// The whole map scaled down for one zoom, so that panning at that zoom copies pixels
// instead of scaling the large image again in every frame. It is rendered for the fraction
// of a device pixel by which the map is offset; panning moves the map by whole pixels and
// keeps that fraction, so the copy gives exactly the pixels a direct drawing would. Only
// kept while it is no larger than this many pixels (32 MB).
constexpr qint64 kScaledMapMaxPixels = 8 * 1024 * 1024;

struct ScaledMap {
  qint64 imageKey = 0;
  double scaleX = 0.0, scaleY = 0.0, phaseX = 0.0, phaseY = 0.0;
  QImage pixels;
};

ScaledMap& scaledMap() {
  static ScaledMap map;
  return map;
}

// Makes image an w x h image of the format, reusing its memory when it already has that
// shape: fresh memory of many megabytes costs more to touch the first time than to draw on.
bool reshape(QImage& image, QSize size, QImage::Format format) {
  if (image.size() != size || image.format() != format) image = QImage(size, format);
  if (image.isNull()) return false;
  image.setDevicePixelRatio(1.0);
  return true;
}

// The part `shown` of an 8-bit grey image as opaque 32-bit pixels in `out` (top-left).
bool convertGrey(const QImage& grey, const QRect& shown, QImage& out) {
  const QSize need = shown.size();
  if (out.format() != QImage::Format_RGB32 || out.width() < need.width() || out.height() < need.height()) {
    out = QImage(need.expandedTo(out.size()), QImage::Format_RGB32);
    if (out.isNull()) return false;
  }
  out.setDevicePixelRatio(1.0);
  for (int y = 0; y < need.height(); ++y) {
    const uchar* src = grey.constScanLine(shown.top() + y) + shown.left();
    QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < need.width(); ++x) dst[x] = 0xff000000u | (0x010101u * src[x]);
  }
  return true;
}

// Renders the image as the canvas would show it under toDevice, into the device pixels of
// the frame's area. An 8-bit grey image, which Qt scales slowly, is first turned into 32-bit
// pixels where that is cheap: at 100 % and above, only the part that shows.
bool renderBackground(const QImage& image, BackgroundFrame& frame) {
  const QRect& area = frame.area;
  // Transparent where the image does not reach: Qt decides the image's edge pixels.
  if (!reshape(frame.pixels, area.size(), QImage::Format_ARGB32_Premultiplied)) return false;
  frame.pixels.fill(Qt::transparent);
  QPainter p(&frame.pixels);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.setTransform(frame.toDevice * QTransform::fromTranslate(-area.left(), -area.top()));
  const double sx = frame.toDevice.m11(), sy = frame.toDevice.m22();
  if (image.format() == QImage::Format_Grayscale8 && sx >= 1.0 && sy >= 1.0) {
    bool invertible = false;
    const QTransform toImage = frame.toDevice.inverted(&invertible);
    if (invertible) {
      // Cut to the image before rounding to whole pixels: a view far beyond the image (a
      // background typed far larger than its image) maps to numbers no int can hold.
      const QRect shown =
          toImage.mapRect(QRectF(area)).adjusted(-2, -2, 2, 2).intersected(QRectF(image.rect())).toAlignedRect();
      if (shown.isEmpty()) return true;
      if (convertGrey(image, shown, frame.converted)) {
        // At the same map position, so the same image pixel lands on each device pixel.
        p.drawImage(QPointF(shown.left(), shown.top()), frame.converted, QRectF(QPointF(0, 0), QSizeF(shown.size())));
        return true;
      }
    }
  }
  p.drawImage(QPointF(0, 0), image);
  return true;
}

// An 8-bit grey map shown unscaled at whole device pixels: a part of it, somewhat larger
// than the canvas, kept as opaque 32-bit pixels. Panning copies from it at the new offset
// and converts again only when the view leaves that part.
constexpr int kGreyWindowMargin = 256;

struct GreyWindow {
  qint64 imageKey = 0;
  QRect rect;  // image pixels
  QImage pixels;
};

GreyWindow& greyWindow() {
  static GreyWindow window;
  return window;
}

bool drawGreyUnscaled(QPainter& canvas, const QImage& grey, const QTransform& toDevice, const QRect& area, qreal dpr) {
  if (grey.format() != QImage::Format_Grayscale8 || toDevice.m11() != 1.0 || toDevice.m22() != 1.0) return false;
  if (toDevice.dx() != std::floor(toDevice.dx()) || toDevice.dy() != std::floor(toDevice.dy())) return false;
  // Offsets beyond the range of int are far from any image a device can show.
  if (std::abs(toDevice.dx()) > 1e9 || std::abs(toDevice.dy()) > 1e9) return false;
  const QRect shown = area.translated(-static_cast<int>(toDevice.dx()), -static_cast<int>(toDevice.dy()));
  // The area lies within the image's rectangle; anything else is left to Qt.
  if (!grey.rect().contains(shown)) return false;
  GreyWindow& window = greyWindow();
  if (window.imageKey != grey.cacheKey() || !window.rect.contains(shown) || window.pixels.isNull()) {
    window.imageKey = 0;
    QRect rect =
        shown.adjusted(-kGreyWindowMargin, -kGreyWindowMargin, kGreyWindowMargin, kGreyWindowMargin) & grey.rect();
    if (static_cast<qint64>(rect.width()) * rect.height() > kScaledMapMaxPixels) rect = shown;
    if (!reshape(window.pixels, rect.size(), QImage::Format_RGB32)) return false;
    for (int y = 0; y < rect.height(); ++y) {
      const uchar* src = grey.constScanLine(rect.top() + y) + rect.left();
      QRgb* dst = reinterpret_cast<QRgb*>(window.pixels.scanLine(y));
      for (int x = 0; x < rect.width(); ++x) dst[x] = 0xff000000u | (0x010101u * src[x]);
    }
    window.rect = rect;
    window.imageKey = grey.cacheKey();
  }
  window.pixels.setDevicePixelRatio(dpr);
  canvas.resetTransform();
  canvas.drawImage(QPointF(area.left() / dpr, area.top() / dpr), window.pixels,
                   QRectF(shown.translated(-window.rect.topLeft())));
  return true;
}

// Below 100 %: draws the map's scaled copy for this zoom and pixel phase straight onto the
// canvas. Still and panning frames alike then cost one copy of the shown pixels; only a new
// zoom or phase scales the image again. False when the copy would be too large to keep.
bool drawScaledMap(QPainter& canvas, const QImage& image, const QTransform& toDevice, qreal dpr) {
  const double sx = toDevice.m11(), sy = toDevice.m22();
  if (!(sx > 0.0 && sx < 1.0 && sy > 0.0 && sy < 1.0)) return false;
  const double fx = std::floor(toDevice.dx()), fy = std::floor(toDevice.dy());
  const double px = toDevice.dx() - fx, py = toDevice.dy() - fy;
  const double w = std::ceil(image.width() * sx + px), h = std::ceil(image.height() * sy + py);
  if (w * h > static_cast<double>(kScaledMapMaxPixels)) return false;
  ScaledMap& map = scaledMap();
  // A phase equal to within a billionth of a pixel picks the same image pixels.
  constexpr double kSamePhase = 1e-9;
  if (map.imageKey != image.cacheKey() || map.scaleX != sx || map.scaleY != sy ||
      std::abs(map.phaseX - px) > kSamePhase || std::abs(map.phaseY - py) > kSamePhase ||
      map.pixels.size() != QSize(static_cast<int>(w), static_cast<int>(h))) {
    map.imageKey = 0;
    if (!reshape(map.pixels, QSize(static_cast<int>(w), static_cast<int>(h)), QImage::Format_ARGB32_Premultiplied))
      return false;
    // Transparent where the image does not reach: Qt decides the image's edge pixels.
    map.pixels.fill(Qt::transparent);
    {
      QPainter scaler(&map.pixels);
      scaler.setRenderHint(QPainter::SmoothPixmapTransform, false);
      scaler.setTransform(QTransform(sx, 0, 0, sy, px, py));
      scaler.drawImage(QPointF(0, 0), image);
    }
    map.imageKey = image.cacheKey();
    map.scaleX = sx;
    map.scaleY = sy;
    map.phaseX = px;
    map.phaseY = py;
  }
  map.pixels.setDevicePixelRatio(dpr);
  canvas.resetTransform();
  canvas.drawImage(QPointF(fx / dpr, fy / dpr), map.pixels);
  return true;
}

// Draws the image through the caches; false when the image is to be drawn directly: the
// canvas is turned or sheared, or the image is already in a format Qt copies at 100 %.
bool drawCachedBackground(QPainter& canvas, const QImage& image) {
  const QPaintDevice* device = canvas.device();
  const QTransform toDevice = toPixels(canvas);
  if (device == nullptr || toDevice.type() > QTransform::TxScale) return false;
  // Unscaled 32-bit pixels are copied by Qt as fast as any cache could give them back.
  if (toDevice.m11() == 1.0 && toDevice.m22() == 1.0 &&
      (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied))
    return false;
  const qreal dpr = pixelRatio(canvas);
  QRect area = toDevice.mapRect(QRectF(image.rect())).toAlignedRect();
  area &= QRect(0, 0, qCeil(device->width() * dpr), qCeil(device->height() * dpr));
  if (canvas.hasClipping()) area &= toDevice.mapRect(canvas.clipBoundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
  if (area.isEmpty()) return true;
  if (drawScaledMap(canvas, image, toDevice, dpr)) return true;
  if (drawGreyUnscaled(canvas, image, toDevice, area, dpr)) return true;

  BackgroundFrame& frame = backgroundFrame();
  if (frame.imageKey != image.cacheKey() || frame.toDevice != toDevice || frame.area != area || frame.dpr != dpr ||
      frame.pixels.isNull()) {
    frame.imageKey = 0;
    frame.toDevice = toDevice;
    frame.area = area;
    if (!renderBackground(image, frame)) {
      frame = BackgroundFrame{};
      return false;
    }
    frame.imageKey = image.cacheKey();
    frame.dpr = dpr;
  }
  frame.pixels.setDevicePixelRatio(dpr);
  canvas.resetTransform();
  canvas.drawImage(QPointF(area.left() / dpr, area.top() / dpr), frame.pixels);
  return true;
}

// The changed pins of the last frame, kept so that a frame allocates nothing for them.
std::vector<const Pin*>& changedScratch() {
  static std::vector<const Pin*> changed;
  return changed;
}

// The device pixels of the layer that the changed pins may have painted or may now paint, as
// a few rectangles that do not overlap. False when they are better painted all at once: too
// many places, most of the layer, a pin beyond all measure, or a pixel ratio whose areas
// would not map onto whole device pixels.
bool changedAreas(const std::vector<const Pin*>& changed, const CanvasLayer::View& view, QSize layerSize,
                  std::vector<QRect>& areas) {
  constexpr int kMaxAreas = 4;
  const double dpr = view.pixelRatio;
  if (!(dpr > 0.0) || !std::isfinite(dpr)) return false;
  const QRect whole(QPoint(0, 0), layerSize);
  areas.clear();
  for (const Pin* pin : changed) {
    const QRectF reach = pinReach(*pin, view.zoom);
    if (!reach.isValid()) return false;
    const QRectF device(((reach.left() - view.orgX) * view.zoom + view.size.width() / 2.0) * dpr,
                        ((reach.top() - view.orgY) * view.zoom + view.size.height() / 2.0) * dpr,
                        reach.width() * view.zoom * dpr, reach.height() * view.zoom * dpr);
    if (!std::isfinite(device.left()) || !std::isfinite(device.top()) || !std::isfinite(device.right()) ||
        !std::isfinite(device.bottom()))
      return false;
    // Two pixels more on each side, out to whole pixels.
    const QRectF held = device.adjusted(-2, -2, 2, 2).intersected(QRectF(whole));
    if (held.isEmpty()) continue;
    QRect area = held.toAlignedRect() & whole;
    // Places that touch become one, so that no pixel is painted twice over.
    for (bool merged = true; merged;) {
      merged = false;
      for (std::size_t i = 0; i < areas.size(); ++i) {
        if (!areas[i].intersects(area)) continue;
        area |= areas[i];
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
        merged = true;
        break;
      }
    }
    areas.push_back(area);
  }
  if (static_cast<int>(areas.size()) > kMaxAreas) {
    QRect bounds;
    for (const QRect& area : areas) bounds |= area;
    areas.assign(1, bounds);
  }
  qint64 painted = 0;
  for (const QRect& area : areas) painted += static_cast<qint64>(area.width()) * area.height();
  return painted * 2 <= static_cast<qint64>(whole.width()) * whole.height();
}

// The map area that a device area of the layer shows, a pixel wider on each side.
QRectF mapArea(const QRect& area, const CanvasLayer::View& view) {
  const double dpr = view.pixelRatio;
  const QRectF device = QRectF(area).adjusted(-1, -1, 1, 1);
  const auto toMapX = [&](double x) { return (x / dpr - view.size.width() / 2.0) / view.zoom + view.orgX; };
  const auto toMapY = [&](double y) { return (y / dpr - view.size.height() / 2.0) / view.zoom + view.orgY; };
  return QRectF(QPointF(toMapX(device.left()), toMapY(device.top())),
                QPointF(toMapX(device.right()), toMapY(device.bottom())));
}

// Puts back the pixels under the pins within the area (both images alike in size and format).
void copyArea(const QImage& from, QImage& to, const QRect& area) {
  const int bytes = from.depth() / 8;
  for (int y = area.top(); y <= area.bottom(); ++y)
    std::memcpy(to.scanLine(y) + area.left() * bytes, from.constScanLine(y) + area.left() * bytes,
                static_cast<std::size_t>(area.width() * bytes));
}

}  // namespace

ObjPainter::ObjPainter(CenterResource& centerResource, BackgroundPtr background, const ObjList& objList,
                       const PinList& selPinList, Maper& maper, const MaperNavigator* maperNavigator,
                       const ObjManipulator* objManipulator, bool showBackground, bool showGrid)
    : centerResource_(centerResource),
      background_(std::move(background)),
      objList_(objList),
      selPinList_(selPinList),
      maper_(maper),
      maperNavigator_(maperNavigator),
      objManipulator_(objManipulator),
      showBackground_(showBackground),
      showGrid_(showGrid) {}

void ObjPainter::toMapUnits(QPainter& canvas, QSizeF size) const {
  canvas.translate(size.width() / 2.0, size.height() / 2.0);
  canvas.scale(maper_.zoom, maper_.zoom);
  canvas.translate(-maper_.orgPt.x, -maper_.orgPt.y);
}

void ObjPainter::beginStill(QPainter& still, const CanvasLayer::View& view, const QRectF& clip) const {
  still.setFont(view.font);
  still.setRenderHints(~QPainter::RenderHints(), false);
  still.setRenderHints(view.hints, true);
  still.setClipRect(QRectF(QPointF(0, 0), view.size));
  if (clip.isValid()) still.setClipRect(clip, Qt::IntersectClip);
  toMapUnits(still, view.size);
}

void ObjPainter::drawStill(QPainter& canvas) {
  drawRuler(canvas);
  drawBackgroundImage(canvas);
  drawGrid(canvas);
  drawAllObj(canvas);
}

void ObjPainter::drawOverlay(QPainter& canvas) {
  drawAllSelObj(canvas);
  if (maperNavigator_ != nullptr) maperNavigator_->drawMapNavigateGhostObj(canvas, maper_);
  if (objManipulator_ != nullptr) objManipulator_->drawGhostObj(canvas, objList_, selPinList_, maper_);
}

void ObjPainter::paint(QPainter& canvas, QSizeF size) {
  canvas.setClipRect(QRectF(QPointF(0, 0), size));
  maper_.viewSize = Size{size.width(), size.height()};

  canvas.save();
  toMapUnits(canvas, size);
  drawStill(canvas);
  drawOverlay(canvas);
  canvas.restore();
}

void ObjPainter::paintLayered(QPainter& canvas, QSizeF size, CanvasLayer& layer, const QColor& base) {
  const QPaintDevice* device = canvas.device();
  CanvasLayer::View view;
  view.zoom = maper_.zoom;
  view.orgX = maper_.orgPt.x;
  view.orgY = maper_.orgPt.y;
  view.size = size;
  view.pixelRatio = pixelRatio(canvas);
  // The canvas' own pixel format where it is an image of one Qt blends into exactly alike.
  view.format = QImage::Format_ARGB32_Premultiplied;
  if (device != nullptr && device->devType() == QInternal::Image &&
      static_cast<const QImage*>(device)->format() == QImage::Format_RGB32)
    view.format = QImage::Format_RGB32;
  view.base = base;
  view.font = canvas.font();
  view.hints = canvas.renderHints();
  view.background = background_;
  view.showBackground = showBackground_;
  view.showGrid = showGrid_;
  view.miniMapOpacity = miniMapOpacity();
  view.images = centerResource_.version();
  view.found = found_;

  std::vector<const Pin*>& changed = changedScratch();
  CanvasLayer::Repaint repaint = layer.repaintFor(view, objList_, changed);
  std::vector<QRect> areas;
  if (repaint == CanvasLayer::Repaint::changedPins &&
      (!changedAreas(changed, view, layer.pixels().size(), areas) || layer.spare().isNull()))
    repaint = CanvasLayer::Repaint::allPins;
  changed.clear();

  if (repaint == CanvasLayer::Repaint::all) {
    QImage& under = layer.beginView(view);
    if (under.isNull()) {
      // No memory for a layer: paint the frame directly.
      layer.invalidate();
      canvas.fillRect(QRectF(QPointF(0, 0), size), base);
      paint(canvas, size);
      return;
    }
    under.fill(base);
    QPainter still(&under);
    beginStill(still, view);
    drawRuler(still);
    drawBackgroundImage(still);
    drawGrid(still);
    repaint = CanvasLayer::Repaint::allPins;
  }
  if (repaint == CanvasLayer::Repaint::allPins) {
    layer.beginPins(objList_, true);
    QImage& pixels = layer.pixels();
    std::memcpy(pixels.bits(), layer.under().constBits(), static_cast<std::size_t>(pixels.sizeInBytes()));
    QPainter still(&pixels);
    beginStill(still, view);
    drawAllObj(still);
  } else if (repaint == CanvasLayer::Repaint::changedPins) {
    layer.beginPins(objList_, false);
    // Each area is painted on a spare image with the very painter of a whole layer, not under
    // a clip of its own: Qt lays some lines and images out differently when they are clipped.
    // Pins that do not reach the area cannot touch its pixels and are left out.
    QImage& spare = layer.spare();
    QImage& pixels = layer.pixels();
    for (const QRect& area : areas) {
      copyArea(layer.under(), spare, area);
      {
        QPainter still(&spare);
        beginStill(still, view);
        drawObjs(still, mapArea(area, view));
      }
      copyArea(spare, pixels, area);
    }
  }

  canvas.setClipRect(QRectF(QPointF(0, 0), size));
  maper_.viewSize = Size{size.width(), size.height()};
  canvas.save();
  canvas.resetTransform();
  canvas.setCompositionMode(QPainter::CompositionMode_Source);
  canvas.drawImage(QPointF(0, 0), layer.pixels());
  canvas.restore();

  canvas.save();
  toMapUnits(canvas, size);
  drawOverlay(canvas);
  canvas.restore();
}

void ObjPainter::drawRuler(QPainter& canvas) {
  if (!background_) return;
  const double width = static_cast<double>(background_->width);
  const double height = static_cast<double>(background_->height);
  const QRectF visible = visibleMapRect(canvas);

  canvas.save();
  // The labels are sized in map units and grow and shrink with the map.
  QFont font = canvas.font();
  font.setPixelSize(kRulerFontSize);
  canvas.setFont(font);
  canvas.setPen(kRulerTextColor);
  const QFontMetricsF metrics(font, canvas.device());
  const double textHeight = metrics.height();
  const double ascent = metrics.ascent();
  // A label is a few digits wide; this is far more than any of them needs.
  const double labelReach = 16.0 * kRulerFontSize;

  // Column labels above the map, centred over their lines; only those near the visible area.
  if (visible.isValid() && visible.top() <= 0 && visible.bottom() >= -30 - labelReach) {
    const long long last = indexFloor(width / kRulerStep, 0, kMaxIndex);
    const long long first = indexCeil((visible.left() - labelReach) / kRulerStep, 1, last + 1);
    const long long stop = indexFloor((visible.right() + labelReach) / kRulerStep, 0, last);
    for (long long i = first; i <= stop; ++i) {
      const long long x = i * kRulerStep;
      const QString text = QString::number(x);
      const double w = metrics.horizontalAdvance(text);
      canvas.drawText(QPointF(static_cast<double>(x) - w / 2.0, -30.0 + ascent), text);
    }
  }
  // Row labels left of the map, centred on (-25, y).
  if (visible.isValid() && visible.left() <= 0 && visible.right() >= -25 - labelReach) {
    const long long last = indexFloor(height / kRulerStep, 0, kMaxIndex);
    const long long first = indexCeil((visible.top() - labelReach) / kRulerStep, 1, last + 1);
    const long long stop = indexFloor((visible.bottom() + labelReach) / kRulerStep, 0, last);
    for (long long i = first; i <= stop; ++i) {
      const long long y = i * kRulerStep;
      const QString text = QString::number(y);
      const double w = metrics.horizontalAdvance(text);
      canvas.drawText(QPointF(-25.0 - w / 2.0, static_cast<double>(y) - textHeight / 2.0 + ascent), text);
    }
  }
  canvas.restore();

  drawLineGrid(canvas, kRulerLineColor, kRulerStep, width, height, visible);
}

void ObjPainter::drawBackgroundImage(QPainter& canvas) {
  if (!showBackground_ || !background_) return;
  const QImage* image = centerResource_.getImage(background_->image);
  if (image == nullptr || image->isNull()) return;
  canvas.save();
  canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
  canvas.setRenderHint(QPainter::Antialiasing, false);
  if (!drawCachedBackground(canvas, *image)) canvas.drawImage(QPointF(0, 0), *image);
  canvas.restore();
}

void ObjPainter::drawGrid(QPainter& canvas) {
  if (!showGrid_ || !background_) return;
  const double width = static_cast<double>(background_->width);
  const double height = static_cast<double>(background_->height);
  const QRectF visible = visibleMapRect(canvas);
  drawLineGrid(canvas, kFineGridColor, kFineGridStep, width, height, visible);
  drawLineGrid(canvas, kCoarseGridColor, kCoarseGridStep, width, height, visible);
}

void ObjPainter::drawAllObj(QPainter& canvas) { drawObjs(canvas, visibleMapRect(canvas)); }

void ObjPainter::drawObjs(QPainter& canvas, const QRectF& visible) {
  OutlineFiller outlines(canvas, Obj::outlineColor());
  OutlineFiller foundOutlines(canvas, kFoundColor);
  const PinLookup* found = found_ && !found_->empty() ? found_.get() : nullptr;
  QRectF bands[4];
  for (const ObjPtr& obj : objList_) {
    if (!obj) continue;
    const Pin* pin = obj->rawPin();
    if (pin && !pinMayShow(*pin, visible, maper_.zoom)) continue;
    const bool lit = found != nullptr && found->contains(pin);
    OutlineFiller& filler = lit ? foundOutlines : outlines;
    if (filler.usable()) {
      const int count = obj->plainOutline(maper_, bands);
      if (count > 0) {
        for (int i = 0; i < count; ++i) filler.fill(bands[i]);
        continue;
      }
    }
    if (lit)
      obj->drawFound(canvas, centerResource_, maper_);
    else
      obj->draw(canvas, centerResource_, maper_);
  }
}

void ObjPainter::drawAllSelObj(QPainter& canvas) {
  if (selPinList_.empty()) return;
  const QRectF visible = visibleMapRect(canvas);
  // Only the selected pins in view are drawn: those are looked up, in the objects' order.
  PinLookup selected;
  for (const PinPtr& pin : selPinList_)
    if (pin && pinMayShow(*pin, visible, maper_.zoom)) selected.insert(pin.get());
  if (selected.empty()) return;
  for (const ObjPtr& obj : objList_) {
    if (!obj) continue;
    const Pin* pin = obj->rawPin();
    if (!pin || !selected.contains(pin)) continue;
    obj->drawSel(canvas, maper_);
  }
}
