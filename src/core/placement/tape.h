#pragma once
// The measuring tape: the length and direction of a line between two map points, in map
// units and, when the map's scale is known, in metres.

#include <optional>
#include <string>

#include "core/geometry.h"

namespace placement {

struct TapeMeasure {
  double length = 0.0;  // map units
  double angle = 0.0;   // degrees, clockwise on the screen from the +x direction, above -180 up to 180
  std::optional<double> metres;
};

// metresPerUnit: the map's resolution when its description is known.
TapeMeasure measureTape(Point from, Point to, std::optional<double> metresPerUnit);

// "12.3 px · 0.62 m · 30.0°" (the metres only when known).
std::string tapeText(const TapeMeasure& measure);

}  // namespace placement
