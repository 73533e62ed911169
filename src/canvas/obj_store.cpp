#include "canvas/obj_store.h"

namespace {

ObjPtr wrap(const MiniMapPinPtr& pin) { return std::make_shared<MiniMapObj>(pin); }
ObjPtr wrap(const ContentsPinPtr& pin) { return std::make_shared<ContentsObj>(pin); }

}  // namespace

bool ObjStore::sync(const MiniMapPinList* miniMapPins, const ContentsPinList* contentsPins) {
  const std::size_t miniMapCount = miniMapPins ? miniMapPins->size() : 0;
  const std::size_t count = miniMapCount + (contentsPins ? contentsPins->size() : 0);
  const auto pinAt = [&](std::size_t i) -> const Pin* {
    if (i < miniMapCount) return (*miniMapPins)[i].get();
    return (*contentsPins)[i - miniMapCount].get();
  };
  const auto wrapAt = [&](std::size_t i) {
    return i < miniMapCount ? wrap((*miniMapPins)[i]) : wrap((*contentsPins)[i - miniMapCount]);
  };

  if (objList_.size() == count) {
    // Most snapshots leave every pin where it was (a selection, a zoom step) or replace a few
    // records in their places (an edit): only those get new wrappers.
    bool changed = false;
    for (std::size_t i = 0; i < count; ++i) {
      if (objList_[i]->rawPin() == pinAt(i)) continue;
      objList_[i] = wrapAt(i);
      changed = true;
    }
    return changed;
  }
  // Pins came or went: a wrapper is taken over from the same place counted from the start or
  // from the end, which covers a pin added or removed anywhere; any other pin gets a new one.
  ObjList next;
  next.reserve(count);
  const std::size_t oldCount = objList_.size();
  // A wrapper already taken over is empty here.
  const auto holds = [&](std::size_t k, const Pin* pin) { return objList_[k] && objList_[k]->rawPin() == pin; };
  for (std::size_t i = 0; i < count; ++i) {
    const Pin* pin = pinAt(i);
    if (i < oldCount && holds(i, pin)) {
      next.push_back(std::move(objList_[i]));
    } else if (i + oldCount >= count && holds(i + oldCount - count, pin)) {
      next.push_back(std::move(objList_[i + oldCount - count]));
    } else {
      next.push_back(wrapAt(i));
    }
  }
  objList_ = std::move(next);
  return true;
}
