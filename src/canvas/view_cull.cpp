#include "canvas/view_cull.h"

#include <QPaintDevice>
#include <QTransform>
#include <cmath>

QRectF visibleMapRect(const QPainter& canvas) {
  const QPaintDevice* device = canvas.device();
  if (device == nullptr) return {};
  bool invertible = false;
  const QTransform toMap = canvas.combinedTransform().inverted(&invertible);
  if (!invertible) return {};
  // Devices give their size in pixels (images) or in logical units (widgets); the larger
  // reading only skips less.
  const qreal dpr = device->devicePixelRatio() > 1.0 ? device->devicePixelRatio() : 1.0;
  QRectF visible = toMap.mapRect(QRectF(0, 0, device->width() * dpr, device->height() * dpr));
  if (canvas.hasClipping()) visible = visible.intersected(canvas.clipBoundingRect());
  return visible;
}

bool boundMayShow(const Rect& b, const QRectF& visible, double zoom) {
  if (!visible.isValid()) return true;
  // Half the sum of the sides, which is never less than half the diagonal and costs no
  // root: a frame asks this of every pin.
  const double reach = (std::abs(b.width()) + std::abs(b.height())) / 2.0 + kPinReachPx / zoom;
  const Point c = b.center();
  if (!std::isfinite(reach) || !std::isfinite(c.x) || !std::isfinite(c.y)) return true;
  return c.x + reach >= visible.left() && c.x - reach <= visible.right() && c.y + reach >= visible.top() &&
         c.y - reach <= visible.bottom();
}
