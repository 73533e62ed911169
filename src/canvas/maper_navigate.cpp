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
  navigateDown = MaperNavigateDown{pt};
  navigateDrag = MaperNavigateDrag{pt};
}

void MaperNavigator::onPointerMove(const PointerEvent& event, const Maper& maper) {
  // Recorded even without a press of our own; without navigateDown it draws and pans nothing.
  navigateDrag = MaperNavigateDrag{navigatorMapPoint(event.position, maper)};
}

void MaperNavigator::onPointerUp(MainCubit& mainCubit, Maper& maper) {
  if (navigateDown && navigateDrag) {
    // The map point under the pointer at the press comes to lie under it at the release.
    const Point org = maper.orgPt - (navigateDrag->pt - navigateDown->pt);
    // A broken event position must not turn the view (and the saved state) into NaN.
    if (std::isfinite(org.x) && std::isfinite(org.y)) {
      maper.orgPt = org;
      mainCubit.updateMapOrgPt(org, true);
    }
  }
  navigateDown.reset();
  navigateDrag.reset();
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
  if (navigateDrag) navigateDrag = MaperNavigateDrag{navigatorMapPoint(event.position, maper)};
}

void MaperNavigator::drawMapNavigateGhostObj(QPainter& canvas, const Maper& maper) const {
  if (!navigateDown || !navigateDrag || navigateDown->pt == navigateDrag->pt) return;
  // The label shows how far the pointer went over the map: the opposite of the change the
  // release makes to the origin.
  drawGhostArrow(canvas, navigateDown->pt, navigateDrag->pt,
                 ObjEditFunc::deltaText(navigateDrag->pt - navigateDown->pt), maper, true);
}
