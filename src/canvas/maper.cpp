#include "canvas/maper.h"

#include <algorithm>
#include <cmath>

Point Maper::dpToLp(Point dp) const {
  return {(dp.x - viewSize.width / 2.0) / zoom + orgPt.x, (dp.y - viewSize.height / 2.0) / zoom + orgPt.y};
}

Point Maper::lpToDp(Point lp) const {
  return {(lp.x - orgPt.x) * zoom + viewSize.width / 2.0, (lp.y - orgPt.y) * zoom + viewSize.height / 2.0};
}

void Maper::fit(const Rect& r) {
  if (!(viewSize.width > 0.0) || !(viewSize.height > 0.0)) return;
  orgPt = r.center();
  // A side of zero length fits at any zoom: fit on the other axis alone; with both zero
  // only centre the view and keep the zoom, so the zoom is never infinite or NaN.
  const double w = r.width();
  const double h = r.height();
  const bool hasW = w > 0.0 && std::isfinite(w);
  const bool hasH = h > 0.0 && std::isfinite(h);
  if (!hasW && !hasH) return;
  const double sx = (viewSize.width - 50.0) / w;
  const double sy = (viewSize.height - 50.0) / h;
  double s = hasW && hasH ? std::min(sx, sy) : (hasW ? sx : sy);
  double z = std::floor(s * 100.0) * 0.01;
  if (!std::isfinite(z) || z < kMinZoom) z = kMinZoom;
  zoom = z;
}

void Maper::zoomIn(double step) { zoom = zoom + step; }

void Maper::zoomOut(double step) {
  zoom = zoom - step;
  if (zoom < kMinZoom) zoom = kMinZoom;
}
