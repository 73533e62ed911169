#include "canvas/maper_navigate.h"

#include <cmath>

#include "canvas/obj_edit.h"

namespace {

Point navigatorMapPoint(Point displayPoint, const Maper& maper) {
  return maper.dpToLp(roundDisplayPoint(displayPoint));
}

}  // namespace

void MaperNavigator::onPointerDown(const PointerEvent& event, const Maper& maper) {
  if (!(event.buttons & kSecondaryButton)) return;
  const Point pt = navigatorMapPoint(event.position, maper);
  *gesture_ = PanGesture{{pt}, {pt}};
}

void MaperNavigator::onPointerMove(const PointerEvent& event, const Maper& maper) {
  // Without a press of our own (the secondary button joined a band) it pans nothing.
  if (auto* pan = std::get_if<PanGesture>(gesture_))
    pan->drag = MaperNavigateDrag{navigatorMapPoint(event.position, maper)};
}

void MaperNavigator::onPointerUp(MainCubit& mainCubit, Maper& maper) {
  const auto* pan = std::get_if<PanGesture>(gesture_);
  if (!pan) return;
  const PanGesture done = *pan;
  *gesture_ = NoGesture{};
  // The map point under the pointer at the press comes to lie under it at the release.
  const Point org = maper.orgPt - (done.drag.pt - done.down.pt);
  // A broken event position must not turn the view (and the saved state) into NaN.
  if (std::isfinite(org.x) && std::isfinite(org.y)) {
    maper.orgPt = org;
    mainCubit.updateMapOrgPt(org, true);
  }
}

void MaperNavigator::onPointerSignal(const PointerEvent& event, MainCubit& mainCubit, Maper& maper) {
  if (!event.isScroll) return;
  // Steps are added, not multiplied: 10 (or 1 with Shift) points of the shown percentage.
  const double step = event.shift ? 0.01 : 0.1;
  if (event.scrollDelta.y > 0.0)
    maper.zoomOut(step);
  else
    maper.zoomIn(step);
  mainCubit.updateMapZoom(maper.zoom, true);
  if (auto* pan = std::get_if<PanGesture>(gesture_))
    pan->drag = MaperNavigateDrag{navigatorMapPoint(event.position, maper)};
}

void MaperNavigator::drawMapNavigateGhostObj(QPainter& canvas, const Maper& maper) const {
  const auto* pan = std::get_if<PanGesture>(gesture_);
  if (!pan || pan->down.pt == pan->drag.pt) return;
  // The label shows how far the pointer went over the map: the opposite of the change the
  // release makes to the origin.
  drawGhostArrow(canvas, pan->down.pt, pan->drag.pt, ObjEditFunc::deltaText(pan->drag.pt - pan->down.pt), maper, true);
}
