#pragma once
// The primary-button state machine of the canvas: hover record, band and edit gestures.

#include <QPainter>
#include <optional>

#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/obj.h"
#include "canvas/obj_over.h"
#include "canvas/pointer_event.h"
#include "core/main_cubit.h"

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

class PlacementAids;

class ObjManipulator {
 public:
  ObjOverPtr objOver;
  std::optional<ObjSelectDown> selectDown;
  std::optional<ObjSelectDrag> selectDrag;
  std::optional<ObjEditDown> editDown;
  std::optional<ObjEditDrag> editDrag;
  // Snapping and its guides, when the surface offers them; none leaves every point as it is.
  PlacementAids* aids = nullptr;

  void onPointerDown(const PointerEvent& event, const PinList& selPinList, MainCubit& mainCubit, const Maper& maper);
  void onPointerMove(const PointerEvent& event, const Maper& maper);
  void onPointerUp(const PinList& selPinList, MainCubit& mainCubit, const Maper& maper);
  ObjOverPtr onPointerHover(Point displayPoint, const CenterResource& resource, const ObjList& objList,
                            const PinList& selPinList, const Maper& maper);
  void onPointerSignal(const PointerEvent& event, const Maper& maper);
  ObjOverPtr updateObjOver(const CenterResource& resource, const ObjList& objList, const PinList& selPinList,
                           const Maper& maper);
  void drawGhostObj(QPainter& canvas, const ObjList& objList, const PinList& selPinList, const Maper& maper) const;
};
