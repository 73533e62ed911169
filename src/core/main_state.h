#pragma once
// The editor state that MainCubit holds and emits: a value. Its document lists and the
// selection are shared and never change once made, so a snapshot kept by a panel, the
// history or a worker still holds what it held when it was emitted.

#include <memory>
#include <string>
#include <vector>

#include "core/document/document.h"
#include "core/geometry.h"
#include "core/pin.h"

struct MainState {
  std::string filePath;
  BackgroundPtr background = std::make_shared<const Background>(1000, 1000, "");
  std::shared_ptr<const ContentsPinList> contentsPinList = std::make_shared<const ContentsPinList>();
  std::shared_ptr<const MiniMapPinList> miniMapPinList = std::make_shared<const MiniMapPinList>();
  std::shared_ptr<const PinList> selPinList = std::make_shared<const PinList>();
  Point mapOrgPt;
  double mapZoom = 1.0;

  Document document() const { return Document{background, contentsPinList, miniMapPinList}; }
  void setDocument(Document document) {
    background = std::move(document.background);
    contentsPinList = std::move(document.contentsPinList);
    miniMapPinList = std::move(document.miniMapPinList);
  }
};

// Identity lookups shared by the panels and the canvas.
inline bool containsPin(const PinList& list, const Pin* pin) {
  for (const auto& p : list)
    if (p.get() == pin) return true;
  return false;
}
