#pragma once
// The data check of contents pins against the map's walls: a pin whose area lies for more
// than a set share on occupied or unknown pixels would send visitors where a robot cannot go.
// Mini-map pins are pictures laid over the map and are not checked.

#include <vector>

#include "core/checks/checks.h"
#include "core/occupancy/occupancy_grid.h"

namespace occupancy {

// More than this share of a pin's area blocked is a problem.
inline constexpr double kObstacleShareLimit = 0.30;

// One pinOnObstacle problem per contents pin over the limit, in list order. Pins without area,
// with numbers too large to compute with or wholly outside the background are left to the
// other checks, which report them already.
std::vector<CheckProblem> obstacleProblems(const CheckInput& input, const BlockedTable& table,
                                           double limit = kObstacleShareLimit);

}  // namespace occupancy
