#pragma once
// A pointer event as the canvas code sees it: plain values, so that gestures can be driven
// without a widget. The canvas widget converts Qt events into these.

#include "core/geometry.h"

inline constexpr int kPrimaryButton = 1;
inline constexpr int kSecondaryButton = 2;

struct PointerEvent {
  Point position;      // display point: logical pixels within the canvas surface
  int buttons = 0;     // held buttons as bits: primary 1, secondary 2, middle 4
  bool shift = false;  // a Shift key is held
  bool alt = false;    // an Alt key is held (suspends snapping)
  bool ctrl = false;   // a Ctrl key is held
  bool isScroll = false;
  Point scrollDelta;  // for scroll events; y > 0 means the wheel turned towards the user
};

// Rounds each coordinate to the nearest whole number, halves away from zero.
Point roundDisplayPoint(Point dp);
