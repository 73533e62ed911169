#include "core/placement/snap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace placement {

Rect outlineBox(const Rect& bound, double angle) {
  if (angle == 0.0) return bound;
  const double r = angle * std::numbers::pi / 180.0;
  const double cs = std::abs(std::cos(r)), sn = std::abs(std::sin(r));
  const double hw = bound.width() / 2.0, hh = bound.height() / 2.0;
  const double ex = hw * cs + hh * sn, ey = hw * sn + hh * cs;
  const Point c = bound.center();
  return {c.x - ex, c.y - ey, c.x + ex, c.y + ey};
}

SnapTargets::SnapTargets(const std::vector<Rect>& boxes, Size map, bool grid) : map_(map), grid_(grid) {
  xs_.reserve(boxes.size() * 3 + 2);
  ys_.reserve(boxes.size() * 3 + 2);
  for (const Rect& b : boxes) {
    xs_.insert(xs_.end(), {b.left, b.center().x, b.right});
    ys_.insert(ys_.end(), {b.top, b.center().y, b.bottom});
  }
  xs_.insert(xs_.end(), {0.0, map.width});
  ys_.insert(ys_.end(), {0.0, map.height});
  for (auto* lines : {&xs_, &ys_}) {
    std::erase_if(*lines, [](double v) { return !std::isfinite(v); });
    std::sort(lines->begin(), lines->end());
    lines->erase(std::unique(lines->begin(), lines->end()), lines->end());
  }
}

std::optional<double> SnapTargets::nearest(Axis axis, double v, double reach, Lines which) const {
  if (!std::isfinite(v) || !(reach >= 0.0)) return std::nullopt;
  std::optional<double> best;
  double bestDistance = 0.0;
  const auto consider = [&](double line) {
    const double distance = std::abs(line - v);
    if (distance > reach) return;
    if (!best || distance < bestDistance || (distance == bestDistance && line < *best)) {
      best = line;
      bestDistance = distance;
    }
  };
  const std::vector<double>& lines = axis == Axis::x ? xs_ : ys_;
  // The neighbours of v; farther lines are walked only while they are as near as the best so
  // far, which happens only when rounding makes two distances come out equal.
  const auto above = std::lower_bound(lines.begin(), lines.end(), v);
  for (auto it = above; which != Lines::grid && it != lines.end(); ++it) {
    consider(*it);
    if (!best || std::abs(*it - v) > bestDistance) break;
  }
  for (auto it = above; which != Lines::grid && it != lines.begin();) {
    --it;
    consider(*it);
    if (!best || std::abs(*it - v) > bestDistance) break;
  }
  if (grid_ && which != Lines::shapes) {
    const double extent = axis == Axis::x ? map_.width : map_.height;
    const double last = std::floor(extent / kGridStep) * kGridStep;
    // Fine lines run from 0 to the map's far edge; the nearest one or two of them.
    for (double line : {std::floor(v / kGridStep) * kGridStep, std::ceil(v / kGridStep) * kGridStep})
      if (line >= 0.0 && line <= last) consider(line);
  }
  return best;
}

std::optional<AxisSnap> snapAxis(const SnapTargets& targets, Axis axis, const std::vector<double>& candidates,
                                 double reach, Lines lines) {
  std::optional<AxisSnap> best;
  for (double candidate : candidates) {
    const std::optional<double> line = targets.nearest(axis, candidate, reach, lines);
    if (!line) continue;
    const double pull = *line - candidate;
    if (!best || std::abs(pull) < std::abs(best->pull)) best = AxisSnap{*line, pull};
  }
  return best;
}

namespace {

SnapResult pulled(Point delta, const std::optional<AxisSnap>& sx, const std::optional<AxisSnap>& sy) {
  SnapResult result{delta, std::nullopt, std::nullopt};
  if (sx) {
    result.delta.x += sx->pull;
    result.guideX = sx->target;
  }
  if (sy) {
    result.delta.y += sy->pull;
    result.guideY = sy->target;
  }
  return result;
}

// One axis of a move: `low` and `high` are the box's two edge lines, `centre` its centre line.
std::optional<AxisSnap> moveSnap(const SnapTargets& targets, Axis axis, double low, double high, double centre,
                                 double reach) {
  const std::optional<AxisSnap> shape = snapAxis(targets, axis, {low, high, centre}, reach, Lines::shapes);
  // Edges line up with the grid, as the grid is drawn to place them; a centre on a grid
  // line would leave both edges off it on every pin of an odd size.
  std::optional<AxisSnap> grid = snapAxis(targets, axis, {low, high}, reach, Lines::grid);
  if (!grid) grid = snapAxis(targets, axis, {centre}, reach, Lines::grid);
  if (!grid) return shape;
  if (!shape) return grid;
  return std::abs(grid->pull) < std::abs(shape->pull) ? grid : shape;
}

}  // namespace

SnapResult snapMove(const SnapTargets& targets, const Rect& box, Point delta, double reach) {
  const Rect moved = box.translated(delta);
  return pulled(delta, moveSnap(targets, Axis::x, moved.left, moved.right, moved.center().x, reach),
                moveSnap(targets, Axis::y, moved.top, moved.bottom, moved.center().y, reach));
}

SnapResult snapEdges(const SnapTargets& targets, const std::vector<double>& movingX, const std::vector<double>& movingY,
                     Point delta, double reach) {
  return pulled(delta, snapAxis(targets, Axis::x, movingX, reach), snapAxis(targets, Axis::y, movingY, reach));
}

std::optional<double> snapAngle(double angle) {
  if (!std::isfinite(angle)) return std::nullopt;
  double step = std::round(angle / kAngleStep) * kAngleStep;
  if (std::abs(step - angle) > kAngleReach) return std::nullopt;
  if (step <= -180.0) step += 360.0;
  if (step > 180.0) step -= 360.0;
  return step == 0.0 ? 0.0 : step;  // no -0
}

}  // namespace placement
