#pragma once
// The two exchange files: contents pins in the older contents tool's layout (units of 10 map
// pixels, y upwards from the bottom of a background of the given height) and mini-map pins as
// the project file's own objects. Reading runs every test an import runs (the text is JSON,
// its top level a non-empty array of objects, each element reads) and answers the pins or the
// description the error dialog shows; writing gives the exact bytes an export writes.

#include <string>

#include "core/main_state.h"
#include "core/project_io/outcome.h"

namespace project_io {

// `fileName` is the file's name as the message for an empty array names it. The text is
// taken over and let go once parsed, as by readProject.
Outcome<ContentsPinList> readContents(std::string text, double backgroundHeight, const std::string& fileName);
Outcome<std::string> writeContents(const ContentsPinList& pins, double backgroundHeight);
// The array the contents file holds, one object per pin in list order.
Json contentsTree(const ContentsPinList& pins, double backgroundHeight);

Outcome<MiniMapPinList> readMiniMap(std::string text, const std::string& fileName);
Outcome<std::string> writeMiniMap(const MiniMapPinList& pins);
Json miniMapTree(const MiniMapPinList& pins);

}  // namespace project_io
