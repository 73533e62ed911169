#include "canvas/obj_select.h"

#include <QPen>
#include <algorithm>
#include <utility>

#include "core/pin_lookup.h"

namespace {

double tolerance(const Maper& maper) { return 10.0 / maper.zoom; }

Rect bandOf(const ObjSelectDown& down, const ObjSelectDrag& drag) { return Rect::fromPoints(down.pt, drag.pt); }

// Closed intersection: rectangles that only share an edge or a corner still meet.
bool meets(const Rect& a, const Rect& b) {
  const double l = std::max(a.left, b.left);
  const double t = std::max(a.top, b.top);
  const double r = std::min(a.right, b.right);
  const double btm = std::min(a.bottom, b.bottom);
  return r >= l && btm >= t;
}

}  // namespace

bool ObjSelectFunc::isBandMeetBound(const Rect& band, const Rect& bound, double h) {
  const double L = bound.left, T = bound.top, R = bound.right, B = bound.bottom;
  return meets(band, Rect::fromPoints({L, T - h}, {R, T + h})) ||
         meets(band, Rect::fromPoints({L, B - h}, {R, B + h})) ||
         meets(band, Rect::fromPoints({L - h, T}, {L + h, B})) || meets(band, Rect::fromPoints({R - h, T}, {R + h, B}));
}

void ObjSelectFunc::selectObj(const std::optional<ObjSelectDown>& selectDown,
                              const std::optional<ObjSelectDrag>& selectDrag, MainCubit& mainCubit, const Maper& maper,
                              bool add) {
  if (!selectDown || !selectDrag) return;
  const Rect band = bandOf(*selectDown, *selectDrag);
  const double h = tolerance(maper);
  // The whole band at once: one snapshot, not one per pin.
  PinList sel = add ? *mainCubit.state().selPinList : PinList{};
  const PinLookup already(sel);
  for (const auto& pin : mainCubit.getPinList())
    if (isBandMeetBound(band, pin->bound, h) && !already.contains(pin.get())) sel.push_back(pin);
  mainCubit.selectPins(std::move(sel));
}

void ObjSelectFunc::drawGhostObj(QPainter& canvas, const ObjList& objList, const Maper& maper,
                                 const std::optional<ObjSelectDown>& selectDown,
                                 const std::optional<ObjSelectDrag>& selectDrag) {
  if (!selectDown || !selectDrag) return;
  const Rect band = bandOf(*selectDown, *selectDrag);
  const double h = tolerance(maper);
  // Exactly the pins a release now would select.
  for (const auto& obj : objList) {
    const Pin* pin = obj->rawPin();
    if (isBandMeetBound(band, pin->bound, h)) obj->drawGhost(canvas, pin->bound, pin->angle, maper);
  }

  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(kGhostColor);
  pen.setWidthF(3.0 / maper.zoom);
  canvas.setPen(pen);
  canvas.setBrush(Qt::NoBrush);
  // A click is a band of zero size and still shows: Qt strokes nothing for an empty rectangle
  // or polygon, but a zero-length line with the square cap leaves a dot of the pen's width.
  if (band.width() == 0.0 && band.height() == 0.0) {
    canvas.drawLine(QPointF(band.left, band.top), QPointF(band.left, band.top));
  } else {
    const QPointF corners[] = {
        {band.left, band.top}, {band.right, band.top}, {band.right, band.bottom}, {band.left, band.bottom}};
    canvas.drawPolygon(corners, 4);
  }
  canvas.restore();
}

void ObjSelectFunc::drawOverObj(QPainter& canvas, const Maper& maper, const ObjOverPtr& objOver,
                                const ObjList& objList) {
  const auto* moveOver = dynamic_cast<const ObjMoveOver*>(objOver.get());
  if (!moveOver) return;
  for (const auto& obj : objList) {
    const Pin* pin = obj->rawPin();
    if (pin == moveOver->pin.get()) obj->drawGhost(canvas, pin->bound, pin->angle, maper);
  }
}
