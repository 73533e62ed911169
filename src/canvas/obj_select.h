#pragma once
// Band selection: committing a band, previewing it, and the hover outline.

#include <QPainter>
#include <optional>

#include "canvas/maper.h"
#include "canvas/obj.h"
#include "canvas/obj_manipulator.h"
#include "canvas/obj_over.h"
#include "core/main_cubit.h"

class ObjSelectFunc {
 public:
  ObjSelectFunc() = delete;

  // True when the band comes within h of the bound's outline: one of the four edge strips
  // (each h wide on both sides of an edge) meets the band, touching included. The angle of
  // the pin plays no part.
  static bool isBandMeetBound(const Rect& band, const Rect& bound, double h);

  // Replaces the selection by the pins the band meets (mini-map pins first, each kind in
  // document order) and emits once. Does nothing unless both records exist.
  static void selectObj(const std::optional<ObjSelectDown>& selectDown, const std::optional<ObjSelectDrag>& selectDrag,
                        MainCubit& mainCubit, const Maper& maper, bool add = false);

  // The previews of the pins the band meets, then the band itself.
  static void drawGhostObj(QPainter& canvas, const ObjList& objList, const Maper& maper,
                           const std::optional<ObjSelectDown>& selectDown,
                           const std::optional<ObjSelectDrag>& selectDrag);

  // The preview outline of the pin named by an ObjMoveOver; nothing for any other record.
  static void drawOverObj(QPainter& canvas, const Maper& maper, const ObjOverPtr& objOver, const ObjList& objList);
};
