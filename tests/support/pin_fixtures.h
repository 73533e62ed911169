#pragma once
// Pins with the fields a new pin gets, and adding them to an editor state, for tests that
// care only about geometry.

#include <memory>
#include <string>
#include <vector>

#include "core/main_cubit.h"
#include "core/pin.h"

inline ContentsPinPtr contentsPin(Rect bound, double angle = 0.0) {
  return std::make_shared<const ContentsPin>(bound, angle, std::vector<std::string>{"", "", "", ""}, "", "A", 5);
}

inline MiniMapPinPtr miniMapPin(Rect bound, double angle = 0.0, std::string image = "") {
  return std::make_shared<const MiniMapPin>(bound, angle, std::move(image));
}

// Appends a contents pin (it becomes the selection, as in the editor).
inline ContentsPinPtr addContents(MainCubit& cubit, Rect bound, double angle = 0.0) {
  auto pin = contentsPin(bound, angle);
  cubit.insertContentsPin(cubit.state().contentsPinList->size(), pin);
  return pin;
}

inline MiniMapPinPtr addMiniMap(MainCubit& cubit, Rect bound, double angle = 0.0) {
  auto pin = miniMapPin(bound, angle);
  cubit.addMiniMapContentsPin(pin);
  return pin;
}
