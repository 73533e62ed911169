#pragma once
// The canvas wrappers of the document's pins, kept from one snapshot to the next: mini-map
// pins first (drawn under the contents pins and tested before them), then contents pins.

#include "canvas/obj.h"
#include "core/main_state.h"

class ObjStore {
 public:
  // Brings the wrappers in line with the pin lists (either may be null: no pins of that kind).
  // True when the list of wrappers changed.
  bool sync(const MiniMapPinList* miniMapPins, const ContentsPinList* contentsPins);
  const ObjList& objList() const { return objList_; }

 private:
  ObjList objList_;
};
