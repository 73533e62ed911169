#include "canvas/obj_over_func.h"

#include <optional>

SelectionLookup::SelectionLookup(const PinList& sel) : sel_(sel) {
  if (sel.size() > kLinearLimit) set_ = PinLookup(sel);
}

bool SelectionLookup::contains(const Pin* pin) const {
  if (sel_.size() > kLinearLimit) return set_.contains(pin);
  return containsPin(sel_, pin);
}

ObjOverPtr ObjOverFunc::onPointerHover(Point pt, const CenterResource& resource, const ObjList& objList,
                                       const PinList& selPinList, const Maper& maper) {
  const double tolerance = 10.0 / maper.zoom;
  // The handles of selected pins are drawn on top and are what the operator aims at, so
  // they take precedence over the outline of an unselected pin lying at the same spot: a
  // selected pin that takes the point wins, else another one. Among pins of the same rank,
  // where dense pins reach over each other's with their handle areas, the pin whose own
  // outline holds the point wins (the first such in objList order), else the one whose handle
  // lies nearest (again the first on a tie). Most pins turn the point down at a glance, so
  // only those that take it are looked up in the selection (which is put into a lookup at the
  // first of them).
  const auto better = [](const ObjMoveOver& a, const ObjMoveOverPtr& b) {
    if (!b) return true;
    if (a.onOutline != b->onOutline) return a.onOutline;
    return !a.onOutline && a.handleDistance < b->handleDistance;
  };
  std::optional<SelectionLookup> selection;
  ObjMoveOverPtr bestSelected, bestOther;
  for (const auto& obj : objList) {
    auto over = obj->pick(pt, resource, tolerance);
    if (!over) continue;
    if (!selection) selection.emplace(selPinList);
    ObjMoveOverPtr& best = selection->contains(obj->rawPin()) ? bestSelected : bestOther;
    if (better(*over, best)) best = std::move(over);
  }
  if (bestSelected) return bestSelected;
  if (bestOther) return bestOther;
  return std::make_shared<const ObjSelectOver>(pt, QCursor(Qt::ArrowCursor));
}
