#pragma once
// Trajectories a robot recorded, read into routes:
//  - TUM: one position a line, "timestamp tx ty tz qx qy qz qw", the numbers separated by
//    spaces or tabs; '#' starts a comment that runs to the end of its line. Metres in the map
//    frame; z and the orientation are read (they must be numbers) and not used.
//  - CSV with a header naming the columns t, x and y (seconds, metres); other columns are
//    allowed and not used, the columns may come in any order. RFC 4180 quoting.
// Both: UTF-8 (a byte-order mark at the start is passed over), lines end with LF, CR LF or CR,
// blank lines are passed over, timestamps strictly increase. Numbers are read as the editor
// reads typed numbers (no "nan", no "inf", no thousands separators).
//
// A file is taken whole or not at all: the first bad line refuses it, and the message names
// that line ("TUM 궤적 3행: …").

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/map_meta/map_meta.h"
#include "core/route/route.h"

namespace route {

enum class TrajectoryFormat { tum, csv };

// ".csv" (any case) is CSV; anything else (".tum", ".txt", none) is read as TUM.
TrajectoryFormat trajectoryFormatOf(const std::string& path);

std::variant<RecordedPath, std::string> readTum(std::string_view text);
std::variant<RecordedPath, std::string> readTrajectoryCsv(std::string_view text);

// A recorded route from a trajectory file's text: read by the file's format, named after the
// file (without its extension), in metres. Refused, with the reason, when the background has
// no map description with a usable scale: its metres could not be placed on the map.
std::variant<Route, std::string> importTrajectory(std::string_view text, const std::string& path,
                                                  const std::optional<MapMeta>& meta);

}  // namespace route
