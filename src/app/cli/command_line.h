#pragma once
// The program's arguments, read once: either the window (optionally opening one project) or
// one headless command. Everything that is not understood is a usage error.

#include <optional>
#include <string>
#include <vector>

namespace cli {

enum class Command {
  window,
  check,
  render,
  exportContents,
  exportMiniMap,
  remap,
  exportNames,
  simulate,
  version,
  help,
  usageError
};

// A pin picked on the command line: contents pins by their list number ("3"), mini-map pins
// by theirs with an "m" in front ("m2"); numbers count from 1 as the pin list shows them.
struct PinNumber {
  bool miniMap = false;
  int number = 0;
};

struct Invocation {
  Command command = Command::window;
  std::string project;  // the window's project (may be empty) or the command's PROJECT
  std::string out;      // OUT of --render and the exports
  int width = 1920;     // --size
  int height = 1080;
  bool grid = false;
  std::vector<PinNumber> selection;
  std::string newMap;                // --remap: the new map's description (.yaml) or image
  std::optional<std::string> pairs;  // --remap --pairs: "x1,y1=X1,Y1;x2,y2=X2,Y2"
  bool keepUpright = false;          // --remap --keep-upright: contents pins only moved
  std::string route;                 // --simulate: ROUTE, a route file or a recorded trajectory
  std::optional<double> speed;       // --simulate --speed: m/s for the drawn routes
  std::string csvOut;                // --simulate --csv
  std::string pngOut;                // --simulate --png
  std::string error;                 // what was wrong, for usageError
};

// args are the arguments after the program name.
Invocation parseCommandLine(const std::vector<std::string>& args);

// The short form shown after a usage error, and the full text of --help.
std::string usageText();
std::string helpText();

}  // namespace cli
