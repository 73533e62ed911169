/*
 * Turns a route into timed samples in map pixels and reads positions back from them. placeOnMap
 * checks the route, then, for routes in metres, needs a description with a usable scale and a
 * finite height, converting each point through metresToMapPoint; pixel routes pass through. Drawn
 * paths get times from leg length over speed plus stops; recorded paths keep their timestamps
 * shifted to start at 0. positionAt binary-searches these samples.
 */
#include "core/route/map_path.h"

#include <algorithm>
#include <cmath>

namespace route {

Point MapPath::positionAt(double t) const {
  if (samples_.empty()) return {};
  // The first sample later than t; the robot is on the leg that ends there.
  const auto later =
      std::upper_bound(samples_.begin(), samples_.end(), t, [](double v, const TimedPoint& s) { return v < s.t; });
  if (later == samples_.begin()) return samples_.front().pt;
  if (later == samples_.end()) return samples_.back().pt;
  const TimedPoint& a = *(later - 1);
  const TimedPoint& b = *later;
  // Here a.t ≤ t < b.t, so the divisor is never zero even when samples repeat a time. Example: a
  // at t = 2 (0,0), b at t = 6 (8,0), t = 3 gives u = 0.25 and (2,0).
  const double u = (t - a.t) / (b.t - a.t);
  return {a.pt.x + (b.pt.x - a.pt.x) * u, a.pt.y + (b.pt.y - a.pt.y) * u};
}

std::variant<MapPath, std::string> placeOnMap(const Route& route, const std::optional<MapMeta>& meta, double heightPx) {
  // After this check every point is finite and within limits, the speed is positive, and a
  // recorded path has at least one sample.
  if (auto problem = routeProblem(route)) return *problem;
  if (route.units == Units::metres) {
    if (!meta) return routeLabel(route) + kNoMapMetaReason;
    if (auto problem = mapMetaScaleProblem(*meta)) return routeLabel(route) + "지도 설명: " + *problem;
    if (!(std::isfinite(heightPx) && heightPx >= 0.0)) return routeLabel(route) + "지도의 높이를 알 수 없습니다.";
  }
  const auto onMap = [&](Point pt) {
    // meta is dereferenced only for metres, where it was checked above.
    return route.units == Units::metres ? metresToMapPoint(*meta, pt, heightPx) : pt;
  };

  std::vector<TimedPoint> samples;
  if (const auto* drawn = std::get_if<DrawnPath>(&route.path)) {
    samples.reserve(drawn->points.size() * 2);
    double t = 0.0;
    for (std::size_t i = 0; i < drawn->points.size(); ++i) {
      const Waypoint& w = drawn->points[i];
      if (i > 0) {
        // The leg's length in the route's own units, which the speed is given in.
        const Point from = drawn->points[i - 1].pt;
        // A leg from (0,0) to (3,4) at speed 0.5 adds 5 / 0.5 = 10 seconds.
        t += std::hypot(w.pt.x - from.x, w.pt.y - from.y) / drawn->speed;
      }
      // Tested before the stop is added; the negated form also refuses NaN.
      if (!(t + w.stopSeconds <= kMaxTime)) return routeLabel(route) + "끝까지 가는 데 걸리는 시간이 너무 깁니다.";
      samples.push_back({t, onMap(w.pt)});
      if (w.stopSeconds > 0.0) {
        t += w.stopSeconds;
        samples.push_back({t, samples.back().pt});
      }
    }
  } else {
    const auto& recorded = std::get<RecordedPath>(route.path);
    samples.reserve(recorded.samples.size());
    const double start = recorded.samples.front().t;
    for (const TimedPoint& s : recorded.samples) samples.push_back({s.t - start, onMap(s.pt)});
  }
  return MapPath(std::move(samples));
}

}  // namespace route
