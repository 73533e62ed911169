#pragma once
// Routes a robot takes through the site: drawn on the map by the operator, or recorded by the
// robot and imported. A route is kept in its own file beside the project (route_file.h), never
// in the project itself; to be walked over the pins it is placed on the map (map_path.h).

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/geometry.h"
#include "core/path_rules/path_rules.h"

namespace route {

// What a route's positions are measured in.
//  - metres: the robot's map frame, as the map description counts it (x to the right, y up,
//    from the description's origin). Recorded routes always are; drawn routes are when the
//    background has a description, so that they stay right when the map image is replaced.
//  - mapPixels: the background image's own pixels (y down). A drawn route on a background
//    without a description.
enum class Units { metres, mapPixels };

// The speed a new drawn route starts with, in metres per second.
inline constexpr double kDefaultSpeed = 0.7;

// Positions farther out than these are no place a robot drives: a damaged file or a
// trajectory in other units. Times beyond kMaxTime seconds are not seconds (nanosecond
// stamps, for one).
inline constexpr double kMaxMetres = 1e6;
inline constexpr double kMaxMapPixels = 1e9;
inline constexpr double kMaxTime = 1e12;

struct Waypoint {
  Point pt;
  double stopSeconds = 0.0;  // how long the robot waits here before it goes on
};

// Drawn: straight lines from point to point at one speed, in the route's units per second
// (m/s in metres, map pixels per second in pixels), waiting at each point for its stop time.
struct DrawnPath {
  std::vector<Waypoint> points;
  double speed = kDefaultSpeed;
};

struct TimedPoint {
  double t = 0.0;  // seconds
  Point pt;
};

// Recorded: the robot's positions at their timestamps (strictly increasing, seconds of any
// epoch), in straight lines between them.
struct RecordedPath {
  std::vector<TimedPoint> samples;
  std::string source;  // the name of the file it was imported from; may be empty
};

struct Route {
  std::string name;
  Units units = Units::metres;
  std::variant<DrawnPath, RecordedPath> path;
};

// Why a route cannot be walked or saved, in the operator's words, or nothing when it can: a
// name or source that is not UTF-8, no point at all, a speed that is not a positive number, a
// negative stop, a position or time that is not finite or lies beyond the limits above,
// timestamps that do not increase.
std::optional<std::string> routeProblem(const Route& route);

// Why a route in metres cannot be placed on a background without a map description.
inline constexpr const char* kNoMapMetaReason =
    "배경 지도에 지도 설명(.yaml)이 없어 미터로 잰 위치를 지도에 놓을 수 없습니다. 지도 이미지 옆에 지도 설명 "
    "파일을 두세요.";

// "경로 '오전 순회': " ("이름 없는 경로: " without a name), the start of every message about
// one route.
std::string routeLabel(const Route& route);

// The text with every malformed UTF-8 sequence replaced by U+FFFD: a file name from the disk
// made fit to be a route's name.
std::string validUtf8(std::string_view text);

// The route file a project's routes are kept in by default: beside the project, with the
// project's name ("site.json" -> "site.routes.json").
std::string routeFilePathFor(const std::string& projectPath, PathStyle style = hostPathStyle());

}  // namespace route
