#pragma once
// The route file: a project's routes, kept beside the project in a file of their own (the
// project file never holds them). UTF-8 JSON, indented by two spaces, members in this order:
//
//   {
//     "format": "pinmap-route",
//     "version": 1,
//     "routes": [
//       {
//         "name": "오전 순회",
//         "kind": "drawn",
//         "units": "m",
//         "speed": 0.7,
//         "points": [
//           {"x": 1.5, "y": -2.25},
//           {"x": 4.0, "y": -2.25, "stop": 10.0}
//         ]
//       },
//       {
//         "name": "run-0412",
//         "kind": "recorded",
//         "units": "m",
//         "source": "run-0412.tum",
//         "samples": [
//           [1712900000.5, 1.5, -2.25],
//           [1712900000.6, 1.55, -2.2]
//         ]
//       }
//     ]
//   }
//
// "units": "m" (metres in the map description's frame, y up) or "px" (map pixels, y down).
// A drawn route: "speed" in units per second, "points" each with "x", "y" and, when the robot
// waits there, "stop" in seconds. A recorded route: "samples" as [t, x, y] (seconds, strictly
// increasing) and the file it came from as "source" (may be absent). Numbers are written in
// the shortest form that reads back to the same value, so a route survives any number of
// saves unchanged. A reader takes integers where reals are written, passes over members it
// does not know, and refuses a file of a later version.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/route/route.h"

namespace route {

inline constexpr const char* kRouteFileFormat = "pinmap-route";
inline constexpr int kRouteFileVersion = 1;

// The file's text. Throws FormatError for a number that is not finite (routeProblem refuses
// such routes first).
std::string routeFileText(const std::vector<Route>& routes);

// The routes of a file's text, or why it cannot be read (in the operator's words, naming the
// route and the point). Every route read keeps the rules of routeProblem.
std::variant<std::vector<Route>, std::string> readRouteFile(std::string_view text);

}  // namespace route
