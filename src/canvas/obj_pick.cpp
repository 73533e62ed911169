// Hit testing of one pin: which handle lies under a map point, and the cursor to show there.

#include <QCursor>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "canvas/obj.h"

namespace {

// A square or rectangle of size (w, h) centred on (x, y). Containment is half-open: the
// left and top edges belong to it, the right and bottom edges do not, so two handles that
// share an edge never both claim a point on it.
struct Area {
  double left, top, right, bottom;
  bool contains(Point p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
  Point centre() const { return {(left + right) / 2.0, (top + bottom) / 2.0}; }
};

// Distance from p to the outline of r: to its nearest edge from inside, to the rectangle from
// outside.
double distanceToOutline(Point p, const Rect& r) {
  const double dx = std::max({r.left - p.x, 0.0, p.x - r.right});
  const double dy = std::max({r.top - p.y, 0.0, p.y - r.bottom});
  if (dx > 0.0 || dy > 0.0) return std::hypot(dx, dy);
  return std::min({p.x - r.left, r.right - p.x, p.y - r.top, r.bottom - p.y});
}

Area centred(double x, double y, double w, double h) { return {x - w / 2.0, y - h / 2.0, x + w / 2.0, y + h / 2.0}; }

Area spanned(Point a, Point b) {
  const Rect r = Rect::fromPoints(a, b);
  return {r.left, r.top, r.right, r.bottom};
}

QCursor loadedOrArrow(const std::optional<QCursor>& cursor) { return cursor ? *cursor : QCursor(Qt::ArrowCursor); }

}  // namespace

ObjMoveOverPtr Obj::_pick(Point pt, bool rotateEnabled, const CenterResource& resource, double tolerance) const {
  const Pin* pin = rawPin();
  const Rect& b = pin->bound;
  const double t = tolerance;
  const Point c = b.center();

  // Every area below lies within (w/2 + 3t, h/2 + t) of the centre along the pin's axes, so
  // no point farther than their sum from the centre on either screen axis can hit; most pins
  // of a hover are dismissed here without the trigonometry.
  const double dx = pt.x - c.x;
  const double dy = pt.y - c.y;
  const double reach = (std::abs(b.width()) + std::abs(b.height())) / 2.0 + 4.0 * std::abs(t);
  if (std::abs(dx) > reach || std::abs(dy) > reach) return nullptr;

  // Undo the rotation with which the pin is drawn: turn the point about the bound's centre
  // by the negated angle, then test against the unrotated bound.
  const double theta = pin->angle * std::numbers::pi / 180.0;
  const double cs = std::cos(theta);
  const double sn = std::sin(theta);
  const Point q{c.x + dx * cs + dy * sn, c.y - dx * sn + dy * cs};
  // A non-finite angle or point leaves q as NaN, and every comparison below fails: none.

  const double L = b.left, T = b.top, R = b.right, B = b.bottom;
  const Area centreSquare = centred(c.x, c.y, t, t);
  const Area rotateSquare = centred(R + 2.0 * t, c.y, 2.0 * t, 2.0 * t);

  // The inside of a pin away from its centre and its edges is not part of it, so a press
  // there starts a band even over a large pin.
  const bool onPin = centreSquare.contains(q) || spanned({L, T - t}, {R, T + t}).contains(q) ||
                     spanned({L, B - t}, {R, B + t}).contains(q) || spanned({L - t, T}, {L + t, B}).contains(q) ||
                     spanned({R - t, T}, {R + t, B}).contains(q) || (rotateEnabled && rotateSquare.contains(q));
  if (!onPin) return nullptr;

  struct Handle {
    Area area;
    ObjEditType type;
    Qt::CursorShape contentsCursor;
  };
  // Earlier rows win where areas overlap: the centre beats everything, edge middles beat corners.
  const Handle handles[] = {
      {centreSquare, ObjEditType::center, Qt::SizeAllCursor},
      {centred(c.x, T, t, t), ObjEditType::top, Qt::SizeVerCursor},
      {centred(c.x, B, t, t), ObjEditType::bottom, Qt::SizeVerCursor},
      {centred(L, c.y, t, t), ObjEditType::left, Qt::SizeHorCursor},
      {centred(R, c.y, t, t), ObjEditType::right, Qt::SizeHorCursor},
      {centred(L, T, t, t), ObjEditType::topLeft, Qt::SizeFDiagCursor},
      {centred(R, T, t, t), ObjEditType::topRight, Qt::SizeBDiagCursor},
      {centred(L, B, t, t), ObjEditType::bottomLeft, Qt::SizeBDiagCursor},
      {centred(R, B, t, t), ObjEditType::bottomRight, Qt::SizeFDiagCursor},
  };

  // Mini-map pins turn, so a directional cursor would point the wrong way on a turned pin;
  // they use the direction-free resize cursor for every resize handle.
  const bool onOutline = Area{L, T, R, B}.contains(q);
  auto make = [&](ObjEditType type, Qt::CursorShape contentsCursor, double handleDistance) {
    QCursor cursor;
    if (type == ObjEditType::center)
      cursor = QCursor(Qt::SizeAllCursor);
    else if (type == ObjEditType::rotate)
      cursor = loadedOrArrow(resource.rotateCursor());
    else if (rotateEnabled)
      cursor = loadedOrArrow(resource.resizeCursor());
    else
      cursor = QCursor(contentsCursor);
    return std::make_shared<const ObjMoveOver>(pt, cursor, getPin(), type, onOutline, handleDistance);
  };

  const auto distanceTo = [&q](const Area& area) { return std::hypot(q.x - area.centre().x, q.y - area.centre().y); };
  for (const Handle& h : handles)
    if (h.area.contains(q)) return make(h.type, h.contentsCursor, distanceTo(h.area));
  if (rotateEnabled && rotateSquare.contains(q))
    return make(ObjEditType::rotate, Qt::ArrowCursor, distanceTo(rotateSquare));
  // On an edge band between the handles: the whole pin moves.
  return make(ObjEditType::center, Qt::SizeAllCursor, distanceToOutline(q, b));
}

ObjMoveOverPtr ContentsObj::pick(Point pt, const CenterResource& resource, double tolerance) const {
  return _pick(pt, false, resource, tolerance);
}

ObjMoveOverPtr MiniMapObj::pick(Point pt, const CenterResource& resource, double tolerance) const {
  return _pick(pt, true, resource, tolerance);
}
