#pragma once
// The indented text of the project file and of the files and clipboard texts that hold its
// pin objects, written straight from the records: the exact characters writeJson(…, true)
// gives for the records' JSON objects, without building a JSON tree per pin first. A save
// of a large project writes every pin, so this is what Ctrl+S costs.
//
// Like the file writer, a real that is not finite has no form here: FormatError.

#include <string>

#include "core/main_state.h"
#include "core/pin.h"

namespace project_text {

// One pin object, its opening brace written where `out` ends and its members one level
// deeper than `level`, the level of the line it starts on.
void appendPin(std::string& out, const MiniMapPin& pin, int level);
void appendPin(std::string& out, const ContentsPin& pin, int level);

// A list of pin objects as an array value at `level` ("[]" when empty).
void appendPinList(std::string& out, const MiniMapPinList& pins, int level);
void appendPinList(std::string& out, const ContentsPinList& pins, int level);

// The whole project file: the format tag first, then background and both lists.
std::string projectFile(const char* formatTag, const Background& background, const MiniMapPinList& miniMapPins,
                        const ContentsPinList& contentsPins);

// The clipboard's object: both lists and the project the pins came from.
std::string clipboardText(const MiniMapPinList& miniMapPins, const ContentsPinList& contentsPins,
                          const std::string& projectPath);

}  // namespace project_text
