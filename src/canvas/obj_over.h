#pragma once
// Handle kinds and the over records: what lies under the pointer.

#include <QCursor>
#include <memory>

#include "core/geometry.h"
#include "core/pin.h"

enum class ObjEditType { center, top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight, rotate };

struct ObjOver {
  ObjOver(Point pt, QCursor cursor) : pt(pt), cursor(std::move(cursor)) {}
  virtual ~ObjOver() = default;
  const Point pt;        // the map point tested (not turned into the pin's frame)
  const QCursor cursor;  // cursor to show
};

// A handle of a pin lies under the pointer.
struct ObjMoveOver final : ObjOver {
  ObjMoveOver(Point pt, QCursor cursor, PinPtr pin, ObjEditType editType, bool onOutline = false,
              double handleDistance = 0.0)
      : ObjOver(pt, std::move(cursor)),
        pin(std::move(pin)),
        editType(editType),
        onOutline(onOutline),
        handleDistance(handleDistance) {}
  const PinPtr pin;  // the very pin object of the editor state
  const ObjEditType editType;
  // How well the pin takes the point, for choosing among close neighbours: the point lies
  // within the pin's own outline, and its distance in map units from the handle found (the
  // handle square's centre, or the outline for a point on an edge band between handles).
  const bool onOutline;
  const double handleDistance;
};

// Nothing pickable under the pointer: a press starts a band.
struct ObjSelectOver final : ObjOver {
  using ObjOver::ObjOver;
};

using ObjOverPtr = std::shared_ptr<const ObjOver>;
using ObjMoveOverPtr = std::shared_ptr<const ObjMoveOver>;
