#pragma once
// Moving, resizing and rotating the selected pins by one of their handles.

#include <QPainter>
#include <QString>
#include <optional>

#include "canvas/maper.h"
#include "canvas/obj.h"
#include "canvas/obj_manipulator.h"
#include "canvas/obj_over.h"
#include "core/main_cubit.h"

struct ObjShape {
  Rect bound;
  double angle = 0.0;
};

class ObjEditFunc {
 public:
  ObjEditFunc() = delete;

  // The shape a pin takes when its handle editType is dragged by delta (map units, screen
  // directions). Resizing follows the pin's own axes and keeps the opposite edge or corner
  // where it is on the screen; rotate turns the pin so that its right edge's middle points
  // along (that middle + delta) from the centre.
  static ObjShape editObjShape(const Rect& bound, Point delta, ObjEditType editType, double angle);

  // Shifts newBound so that newFixedPt, turned about newBound's centre by angle, lands where
  // oldFixedPt, turned about oldBound's centre, was.
  static Rect _calcAfterBoundFromFixedPt(const Rect& oldBound, Point oldFixedPt, const Rect& newBound, Point newFixedPt,
                                         double angle);

  // Commits the edit to every selected pin as one history step. Contents pins keep their
  // angle. A pin whose new shape would not be finite is left as it is.
  static void editObj(const std::optional<ObjEditDown>& editDown, const std::optional<ObjEditDrag>& editDrag,
                      const PinList& selPinList, MainCubit& mainCubit);

  // Previews of the selected pins at their edited shapes, then the arrow with its label.
  static void drawGhostObj(QPainter& canvas, const std::optional<ObjEditDown>& editDown,
                           const std::optional<ObjEditDrag>& editDrag, const ObjList& objList,
                           const PinList& selPinList, const Maper& maper);

  // The label number form: fixed point with one decimal ("5.0", "-2.0"), an exact half
  // rounded away from zero.
  static QString formatOneDecimal(double value);
  // "(dx, dy)" in that form: the pan label, and the edit label after "move ".
  static QString deltaText(Point d);
  // The label next to the pointer: "move (dx, dy)" for a move; for a resize the pending size
  // of `subject` ("120.0 × 45.0"), for a turn its pending angle ("45.0°"). `subject` is the
  // selection's first pin (for a turn its first mini-map pin); without one, the move form.
  static QString editLabel(ObjEditType editType, Point d, const Pin* subject);
};

// The cyan gesture arrow from `from` to `to` with its head at `to`, and a black label with
// its top-left corner at `to`. Sizes are display pixels (line 3, barbs 15, font 20) and stay
// constant at any zoom. Shared by the edit and the pan previews, which differ in smoothing.
void drawGhostArrow(QPainter& canvas, Point from, Point to, const QString& label, const Maper& maper, bool antialiased);
