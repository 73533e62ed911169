#pragma once
// How the map is laid onto the canvas: the map point at the centre, the zoom (display pixels
// per map unit) and the canvas size of the last paint.

#include "core/geometry.h"

class Maper {
 public:
  Point orgPt{500.0, 500.0};
  double zoom = 1.0;
  Size viewSize{0.0, 0.0};

  // lp = (dp - viewSize / 2) / zoom + orgPt, per axis; no rounding.
  Point dpToLp(Point dp) const;
  // The inverse mapping, used by tests and the canvas widget.
  Point lpToDp(Point lp) const;
  // Centres r and picks the largest whole-percent zoom at which it fits with a 50 px margin.
  void fit(const Rect& r);
  void zoomIn(double step);
  void zoomOut(double step);  // never below 0.01

  static constexpr double kMinZoom = 0.01;
};
