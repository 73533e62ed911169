#pragma once
// pinmap --remap: the open project carried onto a new map, as the text of a project file
// for OUT. Nothing is written here.

#include <optional>
#include <string>
#include <vector>

class MainCubit;

namespace cli {

struct RemapOutcome {
  bool ok = false;
  std::string error;        // why not, when not ok
  std::string projectText;  // the carried project, for OUT
  std::string report;       // the transform and its RMS, for the standard output
  std::vector<std::string> warnings;
};

// `cubit` holds the project as opened; `newMap` and `out` are absolute. By the descriptions
// of both maps when `pairs` is absent, else by the pairs. Paths in the text are written for
// OUT's folder. The cubit is left carried (the caller is done with it).
RemapOutcome remapProject(MainCubit& cubit, const std::string& newMap, const std::string& out,
                          const std::optional<std::string>& pairs, const std::string& cwd);

}  // namespace cli
