#pragma once
// Snapping while a pin is moved, resized or turned: the lines a pending shape can be pulled
// to, and the pull itself. Targets are kept as two sorted lists of lines, so a pointer move
// costs a few binary searches however many pins the map holds.

#include <optional>
#include <vector>

#include "core/geometry.h"

namespace placement {

// Reach of the pull in display pixels (divided by the zoom for map units).
inline constexpr double kSnapPixels = 8.0;
// The grid's fine lines, in map units.
inline constexpr double kGridStep = 10.0;
// Angles are pulled to multiples of kAngleStep when within kAngleReach degrees.
inline constexpr double kAngleStep = 15.0;
inline constexpr double kAngleReach = 3.0;

enum class Axis { x, y };
// Which target lines a query looks at: all of them, those of pins and the map's edges, or the
// grid's fine lines only.
enum class Lines { all, shapes, grid };

// The axis-aligned box of a pin's outline: the bound turned about its centre by angle degrees.
Rect outlineBox(const Rect& bound, double angle);

class SnapTargets {
 public:
  SnapTargets() = default;
  // `boxes`: the outline boxes of the pins that stay where they are (their left, centre and
  // right lines, top, middle and bottom lines); `map`: the background's size (its edges are
  // lines too); `grid`: the fine grid is shown, so its lines inside the map count as well.
  SnapTargets(const std::vector<Rect>& boxes, Size map, bool grid);

  // The line nearest to v on the axis no farther than reach; on a tie the smaller line.
  std::optional<double> nearest(Axis axis, double v, double reach, Lines lines = Lines::all) const;
  std::size_t lineCount() const { return xs_.size() + ys_.size(); }

 private:
  std::vector<double> xs_, ys_;
  Size map_;
  bool grid_ = false;
};

struct AxisSnap {
  double target;  // the line
  double pull;    // target minus the candidate that reached it
};

// Of the candidate lines of a pending shape on one axis, the one nearest to a target within
// reach. On a tie the earlier candidate wins.
std::optional<AxisSnap> snapAxis(const SnapTargets& targets, Axis axis, const std::vector<double>& candidates,
                                 double reach, Lines lines = Lines::all);

struct SnapResult {
  Point delta;                   // the pointer delta, pulled
  std::optional<double> guideX;  // the vertical line a snap reached
  std::optional<double> guideY;  // the horizontal line
};

// A move of the selection whose box is `box` by `delta`: its left, centre or right line (and
// top, middle or bottom line), whichever is nearest to a line of a pin or of the map, is
// pulled onto it. Grid lines take the box's edges first: its centre goes onto the grid only
// when no edge of that axis reaches a grid line. The nearer of the two pulls wins; on a tie
// the pin's or map's line.
SnapResult snapMove(const SnapTargets& targets, const Rect& box, Point delta, double reach);

// A resize by `delta`: movingX / movingY are where the moving edges would be without a pull.
SnapResult snapEdges(const SnapTargets& targets, const std::vector<double>& movingX, const std::vector<double>& movingY,
                     Point delta, double reach);

// A multiple of kAngleStep within kAngleReach of angle, in the range above -180 up to 180.
std::optional<double> snapAngle(double angle);

}  // namespace placement
