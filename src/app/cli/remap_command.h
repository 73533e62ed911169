#pragma once
// pinmap --remap: a project carried onto a new map, as the text of a project file for OUT.
// Nothing is written here.

#include <optional>
#include <string>
#include <vector>

#include "core/document/document.h"

namespace cli {

struct RemapOutcome {
  bool ok = false;
  std::string error;        // why not, when not ok
  std::string projectText;  // the carried project, for OUT
  std::string report;       // the transform and its RMS, for the standard output
  std::vector<std::string> warnings;
};

// `document` is the project read from `project`; `project`, `newMap` and `out` are absolute.
// By the descriptions of both maps when `pairs` is absent, else by the pairs. Paths in the
// text are written for OUT's folder.
RemapOutcome remapProject(const Document& document, const std::string& project, const std::string& newMap,
                          const std::string& out, const std::optional<std::string>& pairs, const std::string& cwd);

}  // namespace cli
