/*
 * Reads and writes the two exchange files as pin lists. Both readers send the text through
 * exchangeArray, which parses it, releases it and checks its shape, and only then convert each
 * element with the record's own reader. attempt turns any throw into an Outcome that holds the
 * description instead of pins. The writers build a JSON tree with contentsTree or miniMapTree and
 * render it with writeJson, its second argument true.
 */
#include "core/project_io/exchange_files.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "core/json_io.h"

namespace project_io {

namespace {

// The tests both imports begin with: the text is JSON, its top level a non-empty array, and
// every element an object; all of them before any pin is built.
Json exchangeArray(std::string& text, const std::string& fileName) {
  Json root = parseJsonAndFree(text);
  if (!root.is_array())
    throw FormatError(std::string("type error: the top level must be an array, but is ") + jsonTypeName(root));
  // An empty array passes the type test above, so it gets its own message, naming fileName; an
  // import never answers an empty list.
  if (root.empty())
    throw FormatError("error: unknown format or empty ('" + fileName + "': 가져올 핀이 없거나 알 수 없는 형식입니다.)");
  // Every element is checked before any is converted, so a bad element late in the array is
  // reported before a single pin is built.
  for (const Json& element : root) requireObject(element, "an element of the top-level array");
  return root;
}

}  // namespace

Json contentsTree(const ContentsPinList& pins, double backgroundHeight) {
  Json out = Json::array();
  for (std::size_t i = 0; i < pins.size(); ++i)
    out.push_back(pins[i]->toOldToolJson(static_cast<int>(i), backgroundHeight));
  return out;
}

Json miniMapTree(const MiniMapPinList& pins) {
  Json out = Json::array();
  for (const MiniMapPinPtr& pin : pins) out.push_back(pin->toJson());
  return out;
}

Outcome<ContentsPinList> readContents(std::string text, double backgroundHeight, const std::string& fileName) {
  return attempt([&] {
    const Json root = exchangeArray(text, fileName);
    ContentsPinList pins;
    pins.reserve(root.size());
    // A throw from any element leaves the lambda, so the partly filled list is dropped and attempt
    // answers only the error.
    for (const Json& element : root) pins.push_back(ContentsPin::fromOldToolJson(element, backgroundHeight));
    return pins;
  });
}

Outcome<MiniMapPinList> readMiniMap(std::string text, const std::string& fileName) {
  return attempt([&] {
    const Json root = exchangeArray(text, fileName);
    MiniMapPinList pins;
    pins.reserve(root.size());
    for (const Json& element : root) pins.push_back(MiniMapPin::fromJson(element));
    return pins;
  });
}

Outcome<std::string> writeContents(const ContentsPinList& pins, double backgroundHeight) {
  return attempt([&] { return writeJson(contentsTree(pins, backgroundHeight), true); });
}

Outcome<std::string> writeMiniMap(const MiniMapPinList& pins) {
  return attempt([&] { return writeJson(miniMapTree(pins), true); });
}

}  // namespace project_io
