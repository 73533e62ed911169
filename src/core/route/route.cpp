/*
 * Validates routes and builds the texts and file paths that go with them. routeProblem picks the
 * position limit by units and hands the path to drawnProblem or recordedProblem. These stop at the
 * first bad entry and name it by its ordinal counted from one, with routeLabel put in front.
 * validUtf8 rebuilds a string keeping well-formed sequences, and routeFilePathFor derives the
 * routes file from the project path.
 */
#include "core/route/route.h"

#include <cmath>

#include "core/text/utf8.h"
#include "core/text_number.h"

namespace route {

namespace {

// Counts from one: index 0 gives "1번째".
std::string ordinal(std::size_t index) { return std::to_string(index + 1) + "번째"; }

std::optional<std::string> positionProblem(Point pt, double limit) {
  if (!std::isfinite(pt.x) || !std::isfinite(pt.y)) return "위치가 수가 아닙니다.";
  // Compared by absolute value, so x = −2e6 in metres (limit 1e6) is refused like 2e6.
  if (std::fabs(pt.x) > limit || std::fabs(pt.y) > limit)
    return "위치 (" + formatFixed(pt.x, 2) + ", " + formatFixed(pt.y, 2) + ")이(가) 쓸 수 있는 범위를 벗어납니다.";
  return std::nullopt;
}

std::optional<std::string> drawnProblem(const DrawnPath& path, double limit) {
  if (path.points.empty()) return "점이 없습니다.";
  if (!std::isfinite(path.speed) || path.speed <= 0.0) return "속도는 0보다 커야 합니다.";
  for (std::size_t i = 0; i < path.points.size(); ++i) {
    const Waypoint& w = path.points[i];
    if (auto problem = positionProblem(w.pt, limit)) return ordinal(i) + " 점: " + *problem;
    // The negated form also rejects a NaN stop.
    if (!(w.stopSeconds >= 0.0 && w.stopSeconds <= kMaxTime))
      return ordinal(i) + " 점: 멈춤 시간은 0 이상의 초여야 합니다.";
  }
  return std::nullopt;
}

std::optional<std::string> recordedProblem(const RecordedPath& path, double limit) {
  if (path.samples.empty()) return "위치가 없습니다.";
  for (std::size_t i = 0; i < path.samples.size(); ++i) {
    const TimedPoint& s = path.samples[i];
    // Negative times are allowed within kMaxTime; NaN fails the negated test.
    if (!(std::fabs(s.t) <= kMaxTime)) return ordinal(i) + " 위치: 시각이 초 단위로 쓸 수 있는 범위를 벗어납니다.";
    if (auto problem = positionProblem(s.pt, limit)) return ordinal(i) + " 위치: " + *problem;
    // Equal timestamps are refused as well as falling ones.
    if (i > 0 && !(s.t > path.samples[i - 1].t)) return ordinal(i) + " 위치: 시각이 앞 위치보다 늦지 않습니다.";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> routeProblem(const Route& route) {
  const auto* recorded = std::get_if<RecordedPath>(&route.path);
  // Checked first and without routeLabel, so the invalid name is never copied into the message.
  if (!utf8::isValid(route.name) || (recorded && !utf8::isValid(recorded->source)))
    return "경로 이름이 UTF-8 텍스트가 아닙니다.";
  const double limit = route.units == Units::metres ? kMaxMetres : kMaxMapPixels;
  const auto problem = std::visit(
      [&](const auto& path) {
        // Both branches return std::optional<std::string>, so the visitor has one return type for
        // either alternative.
        if constexpr (std::is_same_v<std::decay_t<decltype(path)>, DrawnPath>)
          return drawnProblem(path, limit);
        else
          return recordedProblem(path, limit);
      },
      route.path);
  if (problem) return routeLabel(route) + *problem;
  return std::nullopt;
}

std::string routeLabel(const Route& route) {
  return route.name.empty() ? std::string("이름 없는 경로: ") : "경로 '" + route.name + "': ";
}

std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t c = utf8::next(text, i);
    // A malformed sequence is passed over one byte at a time; a real U+FFFD takes three.
    if (c == utf8::kReplacement && i - start == 1)
      out += "\xEF\xBF\xBD";
    else
      out.append(text.substr(start, i - start));
  }
  return out;
}

std::string routeFilePathFor(const std::string& projectPath, PathStyle style) {
  std::string name = path_rules::fileName(projectPath, style);
  const auto dot = name.rfind('.');
  // dot > 0 keeps a leading dot: "site.json" becomes "site", "a.b.json" becomes "a.b", and ".json"
  // stays ".json".
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  // When no file name remains, the file is "routes.json"; otherwise "site" gives
  // "site.routes.json".
  if (name.empty())
    name = "routes";
  else
    name += ".routes";
  return path_rules::join(path_rules::folderPart(projectPath, style), name + ".json", style);
}

}  // namespace route
