/*
 * Writes the project file and the clipboard text by appending characters to one string, in the
 * layout of indented JSON but without building a tree. Each helper takes the current nesting level
 * and indents two spaces per level. member starts a line, closeAt puts a bracket on its own line,
 * and callers write every comma between members. Each appendPin writes a pin's own members, then
 * hands over to appendBoundAndAngle, which closes the object. projectFile and clipboardText
 * reserve about kPinBytes per pin up front.
 */
#include "core/project_io/project_text.h"

#include <charconv>
#include <cstdint>

#include "core/json_io.h"

namespace project_text {
namespace {

// Written values keep two decimals, as the records' JSON objects do.
double round2(double v) { return Pin::toFixedDouble(v, 2); }

// A line break and the indentation of `level`, then a member's name.
void member(std::string& out, int level, const char* quotedNameAndColon) {
  out += '\n';
  // Two spaces per level: a member at level 2 starts after four spaces.
  out.append(static_cast<std::size_t>(level) * 2, ' ');
  out += quotedNameAndColon;
}

// Rounding to two decimals first keeps the text equal to what Pin::toJson stores; with the flag
// false, a non-finite value is not written as null.
void real(std::string& out, double v) { appendJsonReal(out, round2(v), /*nullForNonFinite=*/false); }

void integer(std::string& out, std::int64_t v) {
  // 24 bytes hold any int64: the longest, -9223372036854775808, is 20 characters, so to_chars
  // cannot run out of room and r.ptr marks the end.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void closeAt(std::string& out, int level, char bracket) {
  out += '\n';
  out.append(static_cast<std::size_t>(level) * 2, ' ');
  out += bracket;
}

// "bound" and "angle", the members every pin ends with; the caller wrote the comma before.
void appendBoundAndAngle(std::string& out, const Pin& pin, int level) {
  member(out, level + 1, "\"bound\": {");
  member(out, level + 2, "\"x\": ");
  real(out, pin.bound.left);
  out += ',';
  member(out, level + 2, "\"y\": ");
  real(out, pin.bound.top);
  out += ',';
  member(out, level + 2, "\"w\": ");
  // The width is taken from the unrounded edges, then rounded on its own: left 10.004 and right
  // 20.006 give x 10.0 and w 10.0, from 10.002.
  real(out, pin.bound.right - pin.bound.left);
  out += ',';
  member(out, level + 2, "\"h\": ");
  real(out, pin.bound.bottom - pin.bound.top);
  closeAt(out, level + 1, '}');
  out += ',';
  member(out, level + 1, "\"angle\": ");
  real(out, pin.angle);
  // This closes the pin object at the pin's own level, so no caller of appendPin writes the
  // closing brace.
  closeAt(out, level, '}');
}

template <typename List>
void appendList(std::string& out, const List& pins, int level) {
  // An empty list stays on one line as "[]", with no line break between the brackets.
  if (pins.empty()) {
    out += "[]";
    return;
  }
  out += '[';
  for (std::size_t i = 0; i < pins.size(); ++i) {
    // A comma goes before every element but the first; each pin's opening brace then starts a new
    // line one level deeper than the bracket.
    if (i) out += ',';
    out += '\n';
    out.append(static_cast<std::size_t>(level + 1) * 2, ' ');
    appendPin(out, *pins[i], level + 1);
  }
  closeAt(out, level, ']');
}

// The two list members of a top-level object, in the order every file has them.
void appendBothLists(std::string& out, const MiniMapPinList& miniMapPins, const ContentsPinList& contentsPins) {
  member(out, 1, "\"mini_map_pin_list\": ");
  appendList(out, miniMapPins, 1);
  out += ',';
  member(out, 1, "\"contents_pin_list\": ");
  appendList(out, contentsPins, 1);
}

// What a pin's object usually takes, so that a large list is written without regrowing.
constexpr std::size_t kPinBytes = 400;

}  // namespace

void appendPin(std::string& out, const MiniMapPin& pin, int level) {
  out += '{';
  member(out, level + 1, "\"image_path\": ");
  appendJsonText(out, pin.imagePath);
  out += ',';
  appendBoundAndAngle(out, pin, level);
}

void appendPin(std::string& out, const ContentsPin& pin, int level) {
  out += '{';
  member(out, level + 1, "\"name_list\": ");
  // An empty name list is written "[]" on the same line, as empty pin lists are.
  if (pin.nameArr.empty()) {
    out += "[]";
  } else {
    out += '[';
    for (std::size_t i = 0; i < pin.nameArr.size(); ++i) {
      if (i) out += ',';
      // An empty name gives only the line break and indentation, so each name sits alone on a line
      // two levels below the pin.
      member(out, level + 2, "");
      appendJsonText(out, pin.nameArr[i]);
    }
    closeAt(out, level + 1, ']');
  }
  out += ',';
  member(out, level + 1, "\"image_path\": ");
  appendJsonText(out, pin.imagePath);
  out += ',';
  member(out, level + 1, "\"service_rank\": ");
  appendJsonText(out, pin.serviceRank);
  out += ',';
  member(out, level + 1, "\"remain_time\": ");
  // remain_time is written as an integer, not rounded like the reals.
  integer(out, pin.remainTime);
  out += ',';
  appendBoundAndAngle(out, pin, level);
}

void appendPinList(std::string& out, const MiniMapPinList& pins, int level) { appendList(out, pins, level); }
void appendPinList(std::string& out, const ContentsPinList& pins, int level) { appendList(out, pins, level); }

std::string projectFile(const char* formatTag, const Background& background, const MiniMapPinList& miniMapPins,
                        const ContentsPinList& contentsPins) {
  std::string out;
  // 256 bytes for the fixed parts plus kPinBytes per pin: 1,000 pins in all reserve 400,256 bytes.
  out.reserve(256 + kPinBytes * (miniMapPins.size() + contentsPins.size()));
  out += '{';
  member(out, 1, "\"uuid\": ");
  appendJsonText(out, formatTag);
  out += ',';
  member(out, 1, "\"background\": {");
  member(out, 2, "\"width\": ");
  integer(out, background.width);
  out += ',';
  member(out, 2, "\"height\": ");
  integer(out, background.height);
  out += ',';
  member(out, 2, "\"image\": ");
  appendJsonText(out, background.image);
  closeAt(out, 1, '}');
  out += ',';
  appendBothLists(out, miniMapPins, contentsPins);
  closeAt(out, 0, '}');
  return out;
}

std::string clipboardText(const MiniMapPinList& miniMapPins, const ContentsPinList& contentsPins,
                          const std::string& projectPath) {
  std::string out;
  out.reserve(128 + projectPath.size() + kPinBytes * (miniMapPins.size() + contentsPins.size()));
  out += '{';
  // The clipboard object starts with the two lists and ends with project_path; it has no tag or
  // background.
  appendBothLists(out, miniMapPins, contentsPins);
  out += ',';
  member(out, 1, "\"project_path\": ");
  appendJsonText(out, projectPath);
  closeAt(out, 0, '}');
  return out;
}

}  // namespace project_text
