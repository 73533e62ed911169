#include "canvas/obj_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPaintDevice>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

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

// The part of the map, in map units, that can reach the canvas: the device (or the clip,
// when set) taken back through the current transformation. Anything outside it is skipped,
// which changes no pixel.
QRectF visibleMapRect(const QPainter& canvas) {
  const QPaintDevice* device = canvas.device();
  if (device == nullptr) return {};
  bool invertible = false;
  const QTransform toMap = canvas.combinedTransform().inverted(&invertible);
  if (!invertible) return {};
  QRectF visible = toMap.mapRect(QRectF(0, 0, device->width(), device->height()));
  if (canvas.hasClipping()) visible = visible.intersected(canvas.clipBoundingRect());
  return visible;
}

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

// Hairlines (one device pixel at any zoom) along every multiple of step from 0 to the
// extent, horizontal ones first; only those that cross the visible area are handed on.
void drawLineGrid(QPainter& canvas, const QColor& color, int step, double width, double height,
                  const QRectF& visible) {
  // An empty area (or a transformation that folds the map flat) shows no line.
  if (width < 0 || height < 0 || !visible.isValid()) return;
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setPen(QPen(color, 0));
  std::vector<QLineF> lines;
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
  if (yLast >= yFirst) lines.reserve(static_cast<size_t>(yLast - yFirst + 1));
  for (long long i = yFirst; i <= yLast; ++i) {
    const double y = static_cast<double>(i * step);
    lines.emplace_back(0.0, y, width, y);
  }
  if (!lines.empty()) canvas.drawLines(lines.data(), static_cast<int>(lines.size()));
  lines.clear();
  for (long long i = xFirst; i <= xLast; ++i) {
    const double x = static_cast<double>(i * step);
    lines.emplace_back(x, 0.0, x, height);
  }
  if (!lines.empty()) canvas.drawLines(lines.data(), static_cast<int>(lines.size()));
}

// How far beyond its rectangle a pin's drawing may reach, in display pixels: the rotation
// circle lies 20 px right of the edge with a radius of 10; handles and strokes reach less.
constexpr double kPinReachPx = 32.0;

bool pinMayShow(const Pin& pin, const QRectF& visible, double zoom) {
  if (!visible.isValid()) return true;
  const Rect& b = pin.bound;
  const double halfDiagonal = std::hypot(b.width(), b.height()) / 2.0;
  const double reach = halfDiagonal + kPinReachPx / zoom;
  const Point c = b.center();
  if (!std::isfinite(reach) || !std::isfinite(c.x) || !std::isfinite(c.y)) return true;
  return QRectF(c.x - reach, c.y - reach, 2 * reach, 2 * reach).intersects(visible);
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

void ObjPainter::paint(QPainter& canvas, QSizeF size) {
  canvas.setClipRect(QRectF(QPointF(0, 0), size));
  maper_.viewSize = Size{size.width(), size.height()};

  canvas.save();
  canvas.translate(size.width() / 2.0, size.height() / 2.0);
  canvas.scale(maper_.zoom, maper_.zoom);
  canvas.translate(-maper_.orgPt.x, -maper_.orgPt.y);

  drawRuler(canvas);
  drawBackgroundImage(canvas);
  drawGrid(canvas);
  drawAllObj(canvas);
  drawAllSelObj(canvas);
  if (maperNavigator_ != nullptr) maperNavigator_->drawMapNavigateGhostObj(canvas, maper_);
  if (objManipulator_ != nullptr) objManipulator_->drawGhostObj(canvas, objList_, selPinList_, maper_);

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

  canvas.save();
  drawLineGrid(canvas, kRulerLineColor, kRulerStep, width, height, visible);
  canvas.restore();
}

void ObjPainter::drawBackgroundImage(QPainter& canvas) {
  if (!showBackground_ || !background_) return;
  const QImage* image = centerResource_.getImage(background_->image);
  if (image == nullptr || image->isNull()) return;
  canvas.save();
  canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.drawImage(QPointF(0, 0), *image);
  canvas.restore();
}

void ObjPainter::drawGrid(QPainter& canvas) {
  if (!showGrid_ || !background_) return;
  const double width = static_cast<double>(background_->width);
  const double height = static_cast<double>(background_->height);
  const QRectF visible = visibleMapRect(canvas);
  canvas.save();
  drawLineGrid(canvas, kFineGridColor, kFineGridStep, width, height, visible);
  drawLineGrid(canvas, kCoarseGridColor, kCoarseGridStep, width, height, visible);
  canvas.restore();
}

void ObjPainter::drawAllObj(QPainter& canvas) {
  const QRectF visible = visibleMapRect(canvas);
  for (const ObjPtr& obj : objList_) {
    if (!obj) continue;
    const PinPtr pin = obj->getPin();
    if (pin && !pinMayShow(*pin, visible, maper_.zoom)) continue;
    obj->draw(canvas, centerResource_, maper_);
  }
}

void ObjPainter::drawAllSelObj(QPainter& canvas) {
  if (selPinList_.empty()) return;
  std::unordered_set<const Pin*> selected;
  selected.reserve(selPinList_.size());
  for (const PinPtr& pin : selPinList_) selected.insert(pin.get());
  const QRectF visible = visibleMapRect(canvas);
  for (const ObjPtr& obj : objList_) {
    if (!obj) continue;
    const PinPtr pin = obj->getPin();
    if (!pin || selected.count(pin.get()) == 0) continue;
    if (!pinMayShow(*pin, visible, maper_.zoom)) continue;
    obj->drawSel(canvas, maper_);
  }
}
