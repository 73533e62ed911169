/*
 * Measures a line between two map points and formats it: measureTape takes the length with hypot,
 * the direction with atan2 in degrees, and metres only when a scale is given. tapeText rounds each
 * value through fixed.
 */
#include "core/placement/tape.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/pin.h"

namespace placement {

namespace {

std::string fixed(double value, int decimals) {
  const double rounded = Pin::toFixedDouble(value, decimals);
  char buffer[64];
  // A value that rounds to zero is printed as 0.0, so a small negative shows "0.0" rather than
  // "-0.0".
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded == 0.0 ? 0.0 : rounded);
  return buffer;
}

}  // namespace

TapeMeasure measureTape(Point from, Point to, std::optional<double> metresPerUnit) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  TapeMeasure m;
  m.length = std::hypot(dx, dy);
  if (dx != 0.0 || dy != 0.0) {
    m.angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    // atan2 can return exactly -180 degrees; this keeps the angle in the range above -180 up to
    // 180.
    if (m.angle <= -180.0) m.angle += 360.0;
  }
  if (metresPerUnit) m.metres = m.length * *metresPerUnit;
  return m;
}

std::string tapeText(const TapeMeasure& m) {
  std::string text = fixed(m.length, 1) + " px";
  if (m.metres) text += " · " + fixed(*m.metres, 2) + " m";
  text += " · " + fixed(m.angle, 1) + "°";
  return text;
}

}  // namespace placement
