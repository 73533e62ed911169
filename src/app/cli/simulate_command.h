#pragma once
// pinmap --simulate: a project's contents pins walked by a route (a route file's routes, or a
// trajectory the robot recorded), as text for the standard output, the table for --csv and
// the timeline picture for --png. Nothing is read or written here.

#include <QFont>
#include <QImage>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/main_state.h"
#include "core/map_meta/map_meta.h"
#include "core/route/route.h"
#include "core/route/route_walk.h"

namespace cli {

struct RouteInput {
  std::vector<route::Route> routes;
  std::string kind;   // what ROUTE was read as: "경로 파일", "TUM 궤적" or "CSV 궤적"
  std::string error;  // why it could not be read, when there are no routes
};

// ROUTE's text: a route file when it is JSON (it starts with "{", or its name ends in
// ".json"), otherwise a recorded trajectory, CSV when its name ends in ".csv" and TUM else.
// A trajectory needs the background's description (`meta`) to be placed on the map.
RouteInput readRouteInput(std::string_view text, const std::string& path, const std::optional<MapMeta>& meta);

struct Simulation {
  std::vector<std::string> names;  // per route
  std::vector<route::WalkReport> reports;
  std::vector<std::string> warnings;
  std::string error;  // why the routes cannot be walked; then nothing else is set
};

// Every route walked over the pins. `speed` (m/s) replaces the speed of the drawn routes; a
// drawn route in map pixels needs `meta` to take it. `heightPx` is the map image's own height.
Simulation walkRoutes(const std::vector<route::Route>& routes, const ContentsPinList& pins,
                      const std::optional<MapMeta>& meta, double heightPx, std::optional<double> speed);

// The standard output: per route a heading, one line per entry into a pin in the order of
// entry (pin, enter, leave, end of playing, marks) and the summary with the pins not reached;
// with several routes, the pins none of them reached.
std::string simulationText(const Simulation& simulation);

// Whether any walk has an entry with a mark, or a pin none of the walks reached.
bool hasProblems(const Simulation& simulation);

// The timeline pictures of every walk, one under the other, each headed by its summary.
// Null when the picture would be too large to make.
QImage timelineImage(const Simulation& simulation, const QFont& font);

}  // namespace cli
