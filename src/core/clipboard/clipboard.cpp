/*
 * Turns selected pins into clipboard text and back. selectedPins gathers the selection, toText
 * writes it with the source project's path, and fromText parses such text into new pin records
 * whose relative image paths are rebased for the paste target. offset gives moved copies for each
 * paste step. The cubit is read only through a const reference.
 */
#include "core/clipboard/clipboard.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/json_io.h"
#include "core/project_io/project_text.h"

namespace clipboard {

Pins selectedPins(const MainCubit& cubit) {
  // Selection is matched by pointer identity. The full lists are walked instead of the selection,
  // so each kind comes out in list order, not in the order pins were selected.
  std::unordered_set<const Pin*> selected;
  for (const auto& p : *cubit.state().selPinList) selected.insert(p.get());
  Pins pins;
  for (const auto& p : *cubit.state().miniMapPinList)
    if (selected.count(p.get())) pins.miniMapPins.push_back(p);
  for (const auto& p : *cubit.state().contentsPinList)
    if (selected.count(p.get())) pins.contentsPins.push_back(p);
  return pins;
}

std::string toText(const Pins& pins, const std::string& projectPath) {
  return project_text::clipboardText(pins.miniMapPins, pins.contentsPins, projectPath);
}

std::string rebaseImagePath(const std::string& imagePath, const std::string& sourcePath, const std::string& targetPath,
                            const std::string& cwd, PathStyle style) {
  return path_rules::rebaseRelative(imagePath, sourcePath, targetPath, cwd, style);
}

std::optional<Pins> fromText(const std::string& text, const std::string& targetPath, const std::string& cwd,
                             PathStyle style) {
  // Every failure below is caught at the end and becomes nullopt: a JSON syntax error, a list that
  // is not an array, or a pin object that does not read. So one bad pin rejects the whole paste.
  try {
    const Json root = parseJson(text);
    if (!root.is_object()) return std::nullopt;
    // Each list may be left out (or null), but what is there must be a list of pin objects.
    const auto list = [&](const char* key) -> const Json* {
      const auto it = root.find(key);
      if (it == root.end() || it->is_null()) return nullptr;
      if (!it->is_array()) throw FormatError(std::string(key) + " is not a list");
      return &*it;
    };
    const Json* miniList = list("mini_map_pin_list");
    const Json* contentsList = list("contents_pin_list");
    // A missing project_path gives an empty source path, which rebaseImagePath receives as it is.
    const std::string sourcePath = readText(root, "project_path", "");
    const auto rebase = [&](const std::string& imagePath) {
      return rebaseImagePath(imagePath, sourcePath, targetPath, cwd, style);
    };
    Pins pins;
    if (miniList) {
      for (const Json& obj : *miniList) {
        const MiniMapPinPtr pin = MiniMapPin::fromJson(requireObject(obj, "mini-map pin"));
        pins.miniMapPins.push_back(pin->copyWith(std::nullopt, std::nullopt, rebase(pin->imagePath)));
      }
    }
    if (contentsList) {
      for (const Json& obj : *contentsList) {
        const ContentsPinPtr pin = ContentsPin::fromJson(requireObject(obj, "contents pin"));
        pins.contentsPins.push_back(pin->copyWith(std::nullopt, rebase(pin->imagePath)));
      }
    }
    // An object whose two lists are absent, null or empty still parses, but it yields nothing to
    // paste.
    if (pins.empty()) return std::nullopt;
    return pins;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

Pins offset(const Pins& pins, Point by) {
  Pins moved;
  // The two pin kinds take the moved bound in different copyWith positions: second for mini-map
  // pins, first for contents pins.
  for (const auto& p : pins.miniMapPins)
    moved.miniMapPins.push_back(p->copyWith(std::nullopt, p->bound.translated(by)));
  for (const auto& p : pins.contentsPins) moved.contentsPins.push_back(p->copyWith(p->bound.translated(by)));
  return moved;
}

}  // namespace clipboard
