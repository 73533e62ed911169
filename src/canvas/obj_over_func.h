#pragma once
// Chooses the over record for a map point: which pin and handle a press would take.

#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/obj.h"
#include "canvas/obj_over.h"
#include "core/main_state.h"

class ObjOverFunc {
 public:
  ObjOverFunc() = delete;

  // Selected pins are asked first, then the others, each pass in objList order; the first
  // handle found wins. With no handle under pt: an ObjSelectOver with the arrow cursor.
  // Never returns nullptr.
  static ObjOverPtr onPointerHover(Point pt, const CenterResource& resource, const ObjList& objList,
                                   const PinList& selPinList, const Maper& maper);
};
