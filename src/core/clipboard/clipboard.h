#pragma once
// Pins on the clipboard: the selected pins as the project file writes them, readable by
// another running editor, by people and by scripts:
//   {"mini_map_pin_list": [...], "contents_pin_list": [...], "project_path": "..."}
// The pin objects are the project file's own; "project_path" names the project they came
// from, so that relative image paths can be made to point at the same files from another
// project's folder. A text without it is read as if it came from the target's own folder.

#include <optional>
#include <string>

#include "core/geometry.h"
#include "core/main_cubit.h"
#include "core/path_rules/path_rules.h"
#include "core/pin.h"

namespace clipboard {

// The MIME type under which the text is also offered, beside plain text.
inline constexpr const char* kMimeType = "application/x-pinmap-pins";
// How far each paste of the same pins lands from where they were copied, and each
// duplicate from its original, in map units on both axes.
inline constexpr double kPasteStep = 10.0;

struct Pins {
  MiniMapPinList miniMapPins;
  ContentsPinList contentsPins;
  bool empty() const { return miniMapPins.empty() && contentsPins.empty(); }
};

// The selected pins of the editor, each kind in list order.
Pins selectedPins(const MainCubit& cubit);

// The clipboard text of pins copied from the project at projectPath.
std::string toText(const Pins& pins, const std::string& projectPath);

// The pins of a clipboard text, with relative image paths rewritten for the project at
// targetPath. Nothing when the text is not such an object, holds no pin, or holds a pin
// that cannot be read: a paste is all or nothing.
std::optional<Pins> fromText(const std::string& text, const std::string& targetPath, const std::string& cwd,
                             PathStyle style = hostPathStyle());

// Copies of the pins moved by the offset, as new records.
Pins offset(const Pins& pins, Point by);

// A relative image path of the project at sourcePath, rewritten to name the same file from
// the project at targetPath ('/' between components). Absolute and empty paths, and any
// path between projects in the same folder, stay as they are.
std::string rebaseImagePath(const std::string& imagePath, const std::string& sourcePath, const std::string& targetPath,
                            const std::string& cwd, PathStyle style = hostPathStyle());

}  // namespace clipboard
