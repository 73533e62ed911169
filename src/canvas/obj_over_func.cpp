#include "canvas/obj_over_func.h"

SelectionLookup::SelectionLookup(const PinList& sel) : sel_(sel) {
  if (sel.size() > kLinearLimit) {
    set_.reserve(sel.size());
    for (const auto& p : sel) set_.insert(p.get());
  }
}

bool SelectionLookup::contains(const Pin* pin) const {
  if (sel_.size() > kLinearLimit) return set_.count(pin) != 0;
  return containsPin(sel_, pin);
}

ObjOverPtr ObjOverFunc::onPointerHover(Point pt, const CenterResource& resource, const ObjList& objList,
                                       const PinList& selPinList, const Maper& maper) {
  const double tolerance = 10.0 / maper.zoom;
  const SelectionLookup selection(selPinList);

  // The handles of selected pins are drawn on top and are what the operator aims at, so
  // they take precedence over the outline of an unselected pin lying at the same spot.
  if (!selection.empty()) {
    for (const auto& obj : objList) {
      if (!selection.contains(obj->rawPin())) continue;
      if (auto over = obj->pick(pt, resource, tolerance)) return over;
    }
  }
  for (const auto& obj : objList) {
    if (!selection.empty() && selection.contains(obj->rawPin())) continue;
    if (auto over = obj->pick(pt, resource, tolerance)) return over;
  }
  return std::make_shared<const ObjSelectOver>(pt, QCursor(Qt::ArrowCursor));
}
