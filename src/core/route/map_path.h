#pragma once
// A route placed on the map: the robot's position in map pixels against time, what the walk,
// the playhead and the route's drawing on the canvas read.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/geometry.h"
#include "core/map_meta/map_meta.h"
#include "core/route/route.h"

namespace route {

// Positions in map pixels at times in seconds from the route's start: the first sample at
// time 0, times never decreasing, the robot moving in a straight line at constant speed from
// one sample to the next. A stop is two samples at the same position; two samples at the same
// time are at the same position (a drawn point repeated without a stop).
class MapPath {
 public:
  MapPath() = default;
  // The samples must keep the rules above; placeOnMap makes paths that do.
  explicit MapPath(std::vector<TimedPoint> samples) : samples_(std::move(samples)) {}

  const std::vector<TimedPoint>& samples() const { return samples_; }
  // Seconds from the first sample to the last.
  double duration() const { return samples_.empty() ? 0.0 : samples_.back().t; }
  // Where the robot is at time t: on the straight line between the samples around t; at the
  // first position before the start and at the last after the end (the robot stays there).
  Point positionAt(double t) const;

 private:
  std::vector<TimedPoint> samples_;
};

// The route on the map, or why it cannot be placed (in the operator's words, naming the
// route). A route in metres needs the background's map description (`meta`) with a usable
// scale and the height its metres are counted from (the map image's own height in pixels,
// as the status bar takes it); a route in map pixels needs neither.
// A drawn route takes each leg's length over its speed and waits at each point for its stop;
// a recorded route keeps its timestamps, counted from its first one.
std::variant<MapPath, std::string> placeOnMap(const Route& route, const std::optional<MapMeta>& meta, double heightPx);

}  // namespace route
