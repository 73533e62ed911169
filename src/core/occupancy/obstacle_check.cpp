/*
 * Turns each contents pin into zero, one or two problems: pins that pass measurable are measured
 * once through areaShares, and each share over the limit becomes its own problem with the pin's
 * list index, first name and rounded percent.
 */
#include "core/occupancy/obstacle_check.h"

#include <cmath>

namespace occupancy {

namespace {

bool measurable(const Pin& pin, double width, double height) {
  const Rect& b = pin.bound;
  if (!std::isfinite(b.left) || !std::isfinite(b.top) || !std::isfinite(b.right) || !std::isfinite(b.bottom) ||
      !std::isfinite(pin.angle))
    return false;
  if (!(b.width() > 0.0) || !(b.height() > 0.0)) return false;
  // Wholly outside, even turned (the circle around the rectangle is outside): "배경 밖" says it.
  const Point mid = b.center();
  // Half the diagonal is the radius of the circle that holds the rectangle at any angle. A 6 x 8
  // pin has reach 5, so with its centre at x = -4 it still counts (-4 + 5 > 0).
  const double reach = std::hypot(b.width(), b.height()) / 2.0;
  return mid.x + reach > 0.0 && mid.y + reach > 0.0 && mid.x - reach < width && mid.y - reach < height;
}

}  // namespace

std::vector<CheckProblem> obstacleProblems(const CheckInput& input, const BlockedTable& table, double limit) {
  std::vector<CheckProblem> out;
  const double width = double(input.background.width);
  const double height = double(input.background.height);
  // With no built table or an empty background there is nothing to measure against, so no problems
  // come back.
  if (table.width() <= 0 || width <= 0.0 || height <= 0.0) return out;
  for (std::size_t i = 0; i < input.contentsPins.size(); ++i) {
    const ContentsPin& pin = *input.contentsPins[i];
    if (!measurable(pin, width, height)) continue;
    const AreaShares shares = areaShares(table, width, height, pin.bound, pin.angle);
    auto report = [&](CheckKind kind, double share) {
      CheckProblem p;
      p.kind = kind;
      p.pinKind = CheckPinKind::contents;
      p.index = static_cast<int>(i);
      p.name = pin.nameArr.empty() ? std::string() : pin.nameArr.front();
      // A share of 0.3125 becomes 31.
      p.percent = static_cast<int>(std::lround(share * 100.0));
      out.push_back(std::move(p));
    };
    if (shares.blocked > limit) report(CheckKind::pinOnObstacle, shares.blocked);
    if (shares.outside > limit) report(CheckKind::partlyOutsideBackground, shares.outside);
  }
  return out;
}

}  // namespace occupancy
