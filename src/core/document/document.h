#pragma once
// The document: what a project file holds (the background and the two pin lists). A value:
// its lists are shared and never change once made, so a copy costs three pointers and one
// held by a snapshot, the history or a worker never sees a later edit.

#include <memory>

#include "core/main_state.h"

struct Document {
  BackgroundPtr background = std::make_shared<const Background>(1000, 1000, "");
  std::shared_ptr<const ContentsPinList> contentsPinList = std::make_shared<const ContentsPinList>();
  std::shared_ptr<const MiniMapPinList> miniMapPinList = std::make_shared<const MiniMapPinList>();
};
