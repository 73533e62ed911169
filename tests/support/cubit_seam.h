#pragma once
// Starting states for tests that no single operation of MainCubit makes: pins put in place
// without a snapshot, a path without a file dialog, a document counted as saved. Each one is
// one silent commit, as the operations' own silent changes are; a test that wants a history
// that starts there calls update(true) after, as the editor does after an open.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/document/document.h"
#include "core/json_io.h"
#include "core/main_cubit.h"

// The steps of the document commands on their own, for the tests of the file format: the
// reading of a project text into the state (silent; throws with nothing changed), the format
// test an open begins with, and the write of a save.
struct MainCubitSeam {
  static void put(MainCubit& cubit, MainState next) { cubit._commit(std::move(next), MainCubit::Commit::silent); }
  static void setSaved(MainCubit& cubit, std::optional<Document> saved) { cubit.saved_ = std::move(saved); }
  static void readProjectText(MainCubit& cubit, const std::string& text) {
    MainState next = cubit.state();
    MainCubit::_fromJsonTree(parseJson(text), next);
    put(cubit, std::move(next));
  }
  static bool verifyLoad(MainCubit& cubit, const std::string& path) { return cubit._verifyLoad(path).has_value(); }
  static bool saveTo(MainCubit& cubit, const std::string& path) { return cubit._save(path, cubit.state()); }
};

namespace cubit_seam {

// The pins appended after those of their kind; the selection stays.
inline void appendPins(MainCubit& cubit, const MiniMapPinList& miniMapPins, const ContentsPinList& contentsPins) {
  MainState next = cubit.state();
  auto miniMaps = std::make_shared<MiniMapPinList>(*next.miniMapPinList);
  miniMaps->append(miniMapPins.begin(), miniMapPins.end());
  auto contents = std::make_shared<ContentsPinList>(*next.contentsPinList);
  contents->append(contentsPins.begin(), contentsPins.end());
  next.miniMapPinList = std::move(miniMaps);
  next.contentsPinList = std::move(contents);
  MainCubitSeam::put(cubit, std::move(next));
}

inline void appendContents(MainCubit& cubit, const ContentsPinList& pins) { appendPins(cubit, {}, pins); }
inline void appendMiniMaps(MainCubit& cubit, const MiniMapPinList& pins) { appendPins(cubit, pins, {}); }

inline void setContents(MainCubit& cubit, ContentsPinList pins) {
  MainState next = cubit.state();
  next.contentsPinList = std::make_shared<const ContentsPinList>(std::move(pins));
  MainCubitSeam::put(cubit, std::move(next));
}

inline void setMiniMaps(MainCubit& cubit, MiniMapPinList pins) {
  MainState next = cubit.state();
  next.miniMapPinList = std::make_shared<const MiniMapPinList>(std::move(pins));
  MainCubitSeam::put(cubit, std::move(next));
}

inline void setFilePath(MainCubit& cubit, std::string path) {
  MainState next = cubit.state();
  next.filePath = std::move(path);
  MainCubitSeam::put(cubit, std::move(next));
}

inline void setBackground(MainCubit& cubit, BackgroundPtr background) {
  MainState next = cubit.state();
  next.background = std::move(background);
  MainCubitSeam::put(cubit, std::move(next));
}

inline void setSelection(MainCubit& cubit, PinList selection) {
  MainState next = cubit.state();
  next.selPinList = std::make_shared<const PinList>(std::move(selection));
  MainCubitSeam::put(cubit, std::move(next));
}

// The document as it now is counts as saved.
inline void markSaved(MainCubit& cubit) { MainCubitSeam::setSaved(cubit, cubit.document()); }

// The compact text of the saved document ("" when none is).
inline const std::string savedText(const MainCubit& cubit) {
  return cubit.savedDocument() ? compactText(*cubit.savedDocument()) : std::string();
}

// A history entry as text, to tell entries apart: its compact document text, the places of
// its selected pins ("m0" for mini-map pin 0, "c2" for contents pin 2, list order) and its
// view.
inline std::string entryText(const UpdateData& entry) {
  std::string out = compactText(entry.document) + " selected:";
  const auto places = [&](const auto& pins, char kind) {
    std::size_t i = 0;
    for (const auto& pin : pins) {
      for (const auto& s : *entry.selection)
        if (s.get() == pin.get()) {
          out += ' ';
          out += kind;
          out += std::to_string(i);
          break;
        }
      ++i;
    }
  };
  places(*entry.document.miniMapPinList, 'm');
  places(*entry.document.contentsPinList, 'c');
  out += " view:";
  appendJsonReal(out, entry.mapOrgPt.x);
  out += ',';
  appendJsonReal(out, entry.mapOrgPt.y);
  out += ',';
  appendJsonReal(out, entry.mapZoom);
  return out;
}

// The state's selection and view as the same text (its document as well).
inline std::string stateText(const MainCubit& cubit) {
  const MainState& s = cubit.state();
  return entryText(UpdateData{cubit.document(), s.selPinList, s.mapOrgPt, s.mapZoom});
}

}  // namespace cubit_seam
