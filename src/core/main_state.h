#pragma once
// The snapshot that MainCubit emits. It holds the owner's own list objects, not copies:
// a list read from any snapshot is the live list.

#include <memory>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/pin.h"

using ContentsPinList = std::vector<ContentsPinPtr>;
using MiniMapPinList = std::vector<MiniMapPinPtr>;
using PinList = std::vector<PinPtr>;

struct MainState {
  std::string filePath;
  BackgroundPtr background;
  std::shared_ptr<ContentsPinList> contentsPinList;
  std::shared_ptr<MiniMapPinList> miniMapPinList;
  std::shared_ptr<PinList> selPinList;
  Point mapOrgPt;
  double mapZoom = 1.0;
};

// Identity lookups shared by the panels and the canvas.
inline bool containsPin(const PinList& list, const Pin* pin) {
  for (const auto& p : list)
    if (p.get() == pin) return true;
  return false;
}
