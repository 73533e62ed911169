#include "canvas/obj_manipulator.h"

#include <cmath>

#include "canvas/obj_edit.h"
#include "canvas/obj_over_func.h"
#include "canvas/obj_select.h"
#include "canvas/placement/placement_aids.h"

namespace {

Point toMapPoint(Point displayPoint, const Maper& maper) { return maper.dpToLp(roundDisplayPoint(displayPoint)); }

}  // namespace

void ObjManipulator::onPointerDown(const PointerEvent& event, const PinList& selPinList, MainCubit& mainCubit,
                                   const Maper& maper) {
  // A press never picks afresh: it acts on what the last hover (or release) found.
  if (!(event.buttons & kPrimaryButton) || !objOver) return;
  const Point pt = toMapPoint(event.position, maper);
  if (dynamic_cast<const ObjSelectOver*>(objOver.get())) {
    *gesture_ = BandGesture{{pt}, {pt}, event.shift};
    return;
  }
  if (const auto* moveOver = dynamic_cast<const ObjMoveOver*>(objOver.get())) {
    // Pressing an unselected pin selects it alone at once (with Shift or Ctrl: adds it);
    // pressing one pin of a selection keeps the selection, so the edit applies to all of it.
    // The selection is read before it changes: the caller's list may be the state's own,
    // which the change replaces.
    const PinPtr& pin = moveOver->pin;
    const bool selected = containsPin(selPinList, pin.get());
    const bool adding = event.shift || event.ctrl;
    PinList editing = selected ? selPinList : PinList{pin};
    if (adding && !selected) {
      editing = selPinList;
      editing.push_back(pin);
    }
    *gesture_ =
        EditGesture{{moveOver->editType, pt}, {moveOver->editType, pt}, false, adding && selected ? pin : nullptr};
    if (aids) aids->beginEdit(pin, editing, mainCubit.getPinList(), mainCubit.state().background);
    if (!selected) adding ? mainCubit.addSelPin(pin) : mainCubit.setSelPin(pin);
  }
}

void ObjManipulator::onPointerMove(const PointerEvent& event, const Maper& maper) {
  if (auto* band = std::get_if<BandGesture>(gesture_)) {
    band->drag = ObjSelectDrag{toMapPoint(event.position, maper)};
  } else if (auto* edit = std::get_if<EditGesture>(gesture_)) {
    const Point pt = toMapPoint(event.position, maper);
    if (!edit->dragging) {
      const Point travel = pt - edit->down.pt;
      edit->dragging = (std::abs(travel.x) + std::abs(travel.y)) * maper.zoom >= dragDistance;
    }
    if (!edit->dragging && aids && aids->snapOn) {
      edit->drag = ObjEditDrag{edit->down.editType, edit->down.pt};
      return;
    }
    edit->drag =
        ObjEditDrag{edit->down.editType, aids ? aids->snapEditPoint(edit->down, pt, event.alt, maper.zoom) : pt};
  }
}

void ObjManipulator::onPointerUp(const PinList& selPinList, MainCubit& mainCubit, const Maper& maper) {
  // The gesture is over before its result is written: whatever the new snapshot sets off
  // finds no band or edit still running.
  const Gesture done = *gesture_;
  if (const auto* band = std::get_if<BandGesture>(&done)) {
    *gesture_ = NoGesture{};
    ObjSelectFunc::selectObj(band->down, band->drag, mainCubit, maper, band->add);
  } else if (const auto* edit = std::get_if<EditGesture>(&done)) {
    *gesture_ = NoGesture{};
    if (edit->deselectOnClick && !edit->dragging)
      mainCubit.removeSelPin(edit->deselectOnClick);
    else
      ObjEditFunc::editObj(edit->down, edit->drag, selPinList, mainCubit);
  }
  if (aids) aids->endEdit();
}

ObjOverPtr ObjManipulator::onPointerHover(Point displayPoint, const CenterResource& resource, const ObjList& objList,
                                          const PinList& selPinList, const Maper& maper) {
  objOver = ObjOverFunc::onPointerHover(toMapPoint(displayPoint, maper), resource, objList, selPinList, maper);
  return objOver;
}

void ObjManipulator::onPointerSignal(const PointerEvent& event, const Maper& maper) {
  // The navigator has already applied the wheel's zoom to maper, so the band's corner lands
  // under the pointer in the new view. An edit is left alone: its delta is in map units.
  if (auto* band = std::get_if<BandGesture>(gesture_); band && event.isScroll)
    band->drag = ObjSelectDrag{toMapPoint(event.position, maper)};
}

ObjOverPtr ObjManipulator::updateObjOver(const CenterResource& resource, const ObjList& objList,
                                         const PinList& selPinList, const Maper& maper) {
  if (!objOver) return nullptr;
  // The same map point as before, tested against the changed pins, selection and zoom.
  objOver = ObjOverFunc::onPointerHover(objOver->pt, resource, objList, selPinList, maper);
  return objOver;
}

void ObjManipulator::drawGhostObj(QPainter& canvas, const ObjList& objList, const PinList& selPinList,
                                  const Maper& maper) const {
  const bool editing = std::holds_alternative<EditGesture>(*gesture_);
  // Once a handle is pressed the edit previews take the place of the hover outline.
  // While the tape is out a press grabs no pin, so none is outlined as if it would.
  if (!editing && !(aids && aids->measuring)) ObjSelectFunc::drawOverObj(canvas, maper, objOver, objList);
  ObjSelectFunc::drawGhostObj(canvas, objList, maper, selectDown(), selectDrag());
  ObjEditFunc::drawGhostObj(canvas, editDown(), editDrag(), objList, selPinList, maper);
  // Guides and the tape lie over everything.
  if (aids) aids->draw(canvas, maper, editing);
}
