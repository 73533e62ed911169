#pragma once
// The primary-button state machine of the canvas: hover record, band and edit gestures.

#include <QPainter>
#include <optional>

#include "canvas/center_resource.h"
#include "canvas/gesture.h"
#include "canvas/maper.h"
#include "canvas/obj.h"
#include "canvas/obj_over.h"
#include "canvas/pointer_event.h"
#include "core/main_cubit.h"

class PlacementAids;

class ObjManipulator {
 public:
  // Band and edit gestures start in, move on and end in `gesture`, which must outlive this.
  explicit ObjManipulator(Gesture& gesture) : gesture_(&gesture) {}

  ObjOverPtr objOver;
  // Snapping and its guides, when the surface offers them; none leaves every point as it is.
  PlacementAids* aids = nullptr;
  // How far the pointer must travel, in display pixels (Manhattan length), before a press
  // on a handle becomes a drag while snapping is on; the surface sets the platform's value.
  // Without it the snap's pull would turn a hand's wobble during a click into a move.
  int dragDistance = 0;

  void onPointerDown(const PointerEvent& event, const PinList& selPinList, MainCubit& mainCubit, const Maper& maper);
  void onPointerMove(const PointerEvent& event, const Maper& maper);
  void onPointerUp(const PinList& selPinList, MainCubit& mainCubit, const Maper& maper);
  ObjOverPtr onPointerHover(Point displayPoint, const CenterResource& resource, const ObjList& objList,
                            const PinList& selPinList, const Maper& maper);
  void onPointerSignal(const PointerEvent& event, const Maper& maper);
  ObjOverPtr updateObjOver(const CenterResource& resource, const ObjList& objList, const PinList& selPinList,
                           const Maper& maper);
  void drawGhostObj(QPainter& canvas, const ObjList& objList, const PinList& selPinList, const Maper& maper) const;

  // The band or edit in progress, by its records; nullopt while the gesture is another or none.
  const Gesture& gesture() const { return *gesture_; }
  std::optional<ObjSelectDown> selectDown() const { return gestureRecord(*gesture_, &BandGesture::down); }
  std::optional<ObjSelectDrag> selectDrag() const { return gestureRecord(*gesture_, &BandGesture::drag); }
  std::optional<ObjEditDown> editDown() const { return gestureRecord(*gesture_, &EditGesture::down); }
  std::optional<ObjEditDrag> editDrag() const { return gestureRecord(*gesture_, &EditGesture::drag); }

 private:
  Gesture* gesture_;
};
