#include "canvas/obj_over_func.h"

#include <unordered_set>

namespace {

// Membership by identity. A small selection is searched linearly; a large one (a band over
// thousands of pins) is put into a hash set once, so one hover stays linear in the pin count.
class SelectionLookup {
 public:
  explicit SelectionLookup(const PinList& sel) : sel_(sel) {
    if (sel.size() > kLinearLimit) {
      set_.reserve(sel.size());
      for (const auto& p : sel) set_.insert(p.get());
    }
  }
  bool contains(const Pin* pin) const {
    if (sel_.size() > kLinearLimit) return set_.count(pin) != 0;
    return containsPin(sel_, pin);
  }
  bool empty() const { return sel_.empty(); }

 private:
  static constexpr std::size_t kLinearLimit = 32;
  const PinList& sel_;
  std::unordered_set<const Pin*> set_;
};

}  // namespace

ObjOverPtr ObjOverFunc::onPointerHover(Point pt, const CenterResource& resource, const ObjList& objList,
                                       const PinList& selPinList, const Maper& maper) {
  const double tolerance = 10.0 / maper.zoom;
  const SelectionLookup selection(selPinList);

  // The handles of selected pins are drawn on top and are what the operator aims at, so
  // they take precedence over the outline of an unselected pin lying at the same spot.
  if (!selection.empty()) {
    for (const auto& obj : objList) {
      if (!selection.contains(obj->getPin().get())) continue;
      if (auto over = obj->pick(pt, resource, tolerance)) return over;
    }
  }
  for (const auto& obj : objList) {
    if (!selection.empty() && selection.contains(obj->getPin().get())) continue;
    if (auto over = obj->pick(pt, resource, tolerance)) return over;
  }
  return std::make_shared<const ObjSelectOver>(pt, QCursor(Qt::ArrowCursor));
}
