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
  // they take precedence over the outline of an unselected pin lying at the same spot: the
  // first selected pin that takes the point wins, else the first other one. Most pins turn
  // the point down at a glance, so only those that take it are looked up in the selection
  // (which is put into a lookup at the first of them).
  std::optional<SelectionLookup> selection;
  ObjOverPtr firstOther;
  for (const auto& obj : objList) {
    auto over = obj->pick(pt, resource, tolerance);
    if (!over) continue;
    if (!selection) selection.emplace(selPinList);
    if (selection->contains(obj->rawPin())) return over;
    if (!firstOther) firstOther = std::move(over);
  }
  if (firstOther) return firstOther;
  return std::make_shared<const ObjSelectOver>(pt, QCursor(Qt::ArrowCursor));
}
