#include "canvas/obj_store.h"

bool ObjStore::sync(const MiniMapPinList* miniMapPins, const ContentsPinList* contentsPins) {
  objList_.clear();
  if (miniMapPins)
    for (const MiniMapPinPtr& pin : *miniMapPins) objList_.push_back(std::make_shared<MiniMapObj>(pin));
  if (contentsPins)
    for (const ContentsPinPtr& pin : *contentsPins) objList_.push_back(std::make_shared<ContentsObj>(pin));
  return true;
}
