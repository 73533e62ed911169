#pragma once
// The one gesture in progress on the map canvas, from the press that starts it to its
// release: nothing, a band, an edit of the selected pins by one handle, a pan or a drag of the
// measuring tape. Never two at once. The canvas surface owns the value; the pin manipulator,
// the map navigator and the placement aids are bound to it and move it on, and ending any
// gesture unwritten is one assignment of NoGesture.

#include <optional>
#include <variant>

#include "canvas/obj_over.h"
#include "core/geometry.h"
#include "core/pin.h"

// Map points of a gesture: where the button went down and where the pointer is now (the press
// point until the pointer moves).
struct ObjSelectDown {
  Point pt;
};
struct ObjSelectDrag {
  Point pt;
};
struct ObjEditDown {
  ObjEditType editType;
  Point pt;
};
struct ObjEditDrag {
  ObjEditType editType;
  Point pt;
};
struct MaperNavigateDown {
  Point pt;
};
struct MaperNavigateDrag {
  Point pt;
};

struct NoGesture {};
// A primary press on empty map: the release selects the pins the band meets.
struct BandGesture {
  ObjSelectDown down;
  ObjSelectDrag drag;
  bool add = false;  // Shift: the band's pins join the selection instead of replacing it
};
// A primary press on a handle: the release moves, resizes or turns the selected pins.
struct EditGesture {
  ObjEditDown down;
  ObjEditDrag drag;
  // The pointer has left the drag distance around the press at least once. Until then, with
  // snapping on, the edit stays at the press point: a click moves nothing.
  bool dragging = false;
  // Shift or Ctrl pressed a pin that was selected already: a click takes it out of the
  // selection, a drag moves the selection with it.
  PinPtr deselectOnClick;
};
// A secondary press: the release moves the view.
struct PanGesture {
  MaperNavigateDown down;
  MaperNavigateDrag drag;
};
// A primary press in measuring mode. The line itself belongs to the placement aids, because
// it stays on the canvas after the release.
struct TapeGesture {};

using Gesture = std::variant<NoGesture, BandGesture, EditGesture, PanGesture, TapeGesture>;

inline bool gestureInProgress(const Gesture& gesture) { return !std::holds_alternative<NoGesture>(gesture); }

// One record of the gesture in progress (`&BandGesture::drag`), or nullopt while the gesture is
// of another kind.
template <typename Kind, typename Record>
std::optional<Record> gestureRecord(const Gesture& gesture, Record Kind::*record) {
  if (const auto* kind = std::get_if<Kind>(&gesture)) return kind->*record;
  return std::nullopt;
}
