#include "canvas/obj_edit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPen>
#include <cmath>
#include <numbers>

#include "canvas/obj_over_func.h"
#include "canvas/view_cull.h"

namespace {

double toRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Turns p about c by a degrees (clockwise on the screen, y pointing down).
Point rotateAbout(Point p, Point c, double a) {
  const double r = toRadians(a);
  const double cs = std::cos(r), sn = std::sin(r);
  const double x = p.x - c.x, y = p.y - c.y;
  return {c.x + x * cs - y * sn, c.y + x * sn + y * cs};
}

// Bit for bit, the sign of a zero included: a shape that differs only there is still written.
bool sameValue(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }
bool sameShape(const Pin& pin, const ObjShape& shape) {
  const Rect& r = pin.bound;
  return sameValue(r.left, shape.bound.left) && sameValue(r.top, shape.bound.top) &&
         sameValue(r.right, shape.bound.right) && sameValue(r.bottom, shape.bound.bottom) &&
         sameValue(pin.angle, shape.angle);
}

bool isFinite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool isFinite(const Rect& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

}  // namespace

// Rounded by the program's one rule for decimals (the exact binary value, halves away from
// zero) before formatting, so the label does not depend on the platform's printf.
QString ObjEditFunc::formatOneDecimal(double value) {
  QString text = QString::number(Pin::toFixedDouble(value, 1), 'f', 1);
  // A move of less than a twentieth of a unit left or up (one display pixel at a high zoom)
  // rounds to zero, and Qt drops the sign of a zero; the label still says which way it went.
  if (value < 0.0 && !text.startsWith(QLatin1Char('-'))) text.prepend(QLatin1Char('-'));
  return text;
}

QString ObjEditFunc::deltaText(Point d) {
  return QStringLiteral("(%1, %2)").arg(formatOneDecimal(d.x), formatOneDecimal(d.y));
}

Rect ObjEditFunc::_calcAfterBoundFromFixedPt(const Rect& oldBound, Point oldFixedPt, const Rect& newBound,
                                             Point newFixedPt, double angle) {
  const Point p1 = rotateAbout(oldFixedPt, oldBound.center(), angle);
  const Point p2 = rotateAbout(newFixedPt, newBound.center(), angle);
  return newBound.translated(p1 - p2);
}

ObjShape ObjEditFunc::editObjShape(const Rect& bound, Point delta, ObjEditType editType, double angle) {
  const double L = bound.left, T = bound.top, R = bound.right, B = bound.bottom;
  const Point c = bound.center();
  // The pointer's movement along the pin's own axes.
  const Point l = rotateAbout(delta, {0.0, 0.0}, -angle);

  auto resize = [&](Point a, Point b, Point oldFixed, auto newFixedOf) {
    const Rect spanned = Rect::fromPoints(a, b);
    return ObjShape{_calcAfterBoundFromFixedPt(bound, oldFixed, spanned, newFixedOf(spanned), angle), angle};
  };
  auto midBottom = [](const Rect& r) { return Point{r.center().x, r.bottom}; };
  auto midTop = [](const Rect& r) { return Point{r.center().x, r.top}; };
  auto midLeft = [](const Rect& r) { return Point{r.left, r.center().y}; };
  auto midRight = [](const Rect& r) { return Point{r.right, r.center().y}; };
  auto bottomRight = [](const Rect& r) { return Point{r.right, r.bottom}; };
  auto bottomLeft = [](const Rect& r) { return Point{r.left, r.bottom}; };
  auto topRight = [](const Rect& r) { return Point{r.right, r.top}; };
  auto topLeft = [](const Rect& r) { return Point{r.left, r.top}; };

  switch (editType) {
    case ObjEditType::center:
      // Moving follows the screen, not the pin's axes.
      return {bound.translated(delta), angle};
    case ObjEditType::top: return resize({L, T + l.y}, {R, B}, {c.x, B}, midBottom);
    case ObjEditType::bottom: return resize({L, T}, {R, B + l.y}, {c.x, T}, midTop);
    case ObjEditType::left: return resize({L + l.x, T}, {R, B}, {R, c.y}, midRight);
    case ObjEditType::right: return resize({L, T}, {R + l.x, B}, {L, c.y}, midLeft);
    case ObjEditType::topLeft: return resize({L + l.x, T + l.y}, {R, B}, {R, B}, bottomRight);
    case ObjEditType::topRight: return resize({L, T + l.y}, {R + l.x, B}, {L, B}, bottomLeft);
    case ObjEditType::bottomLeft: return resize({L + l.x, T}, {R, B + l.y}, {R, T}, topRight);
    case ObjEditType::bottomRight: return resize({L, T}, {R + l.x, B + l.y}, {L, T}, topLeft);
    case ObjEditType::rotate: {
      const Point p = rotateAbout({R, c.y}, c, angle);
      const Point v = (p - c) + delta;
      double a = 0.0;
      if (v.x != 0.0 || v.y != 0.0) {
        a = std::atan2(v.y, v.x) * 180.0 / std::numbers::pi;
        // atan2 gives -pi for a vector along the negative x axis with y = -0.0; the angle
        // is kept above -180 up to 180.
        if (a <= -180.0) a += 360.0;
      }
      return {bound, a};
    }
  }
  return {bound, angle};
}

void ObjEditFunc::editObj(const std::optional<ObjEditDown>& editDown, const std::optional<ObjEditDrag>& editDrag,
                          const PinList& selPinList, MainCubit& mainCubit) {
  if (!editDown || !editDrag) return;
  const Point d = editDrag->pt - editDown->pt;
  // The new records first, then every pin swapped in one pass. A pin listed twice is edited
  // once: the swap takes an old record's first replacement.
  std::vector<std::pair<PinPtr, PinPtr>> replacements;
  replacements.reserve(selPinList.size());
  for (const auto& pin : selPinList) {
    const ObjShape shape = editObjShape(pin->bound, d, editDrag->editType, pin->angle);
    // Degenerate input (a pointer position far outside any sane range, a NaN from a broken
    // event) must not put a non-finite number into the document.
    if (!isFinite(shape.bound) || !std::isfinite(shape.angle)) continue;
    if (const auto* contents = dynamic_cast<const ContentsPin*>(pin.get())) {
      // A contents pin keeps its angle, so only its bound can tell it changed.
      if (sameShape(*contents, ObjShape{shape.bound, contents->angle})) continue;
      replacements.emplace_back(pin, contents->copyWith(shape.bound));
    } else if (const auto* miniMap = dynamic_cast<const MiniMapPin*>(pin.get())) {
      if (sameShape(*miniMap, shape)) continue;
      replacements.emplace_back(pin, miniMap->copyWith(shape.angle, shape.bound));
    }
  }
  // A release where the press was (a click on a pin) leaves every value as it was: an equal
  // record would only cost a snapshot and a repaint of every pin, and the history would not
  // take it either. A shape that does change (a turn of 270 written as -90, a rectangle typed
  // with its corners swapped) is written as before.
  if (!replacements.empty()) mainCubit.replacePins(replacements);
}

QString ObjEditFunc::editLabel(ObjEditType editType, Point d, const Pin* subject) {
  if (editType == ObjEditType::center || !subject) return QStringLiteral("move ") + deltaText(d);
  const ObjShape shape = editObjShape(subject->bound, d, editType, subject->angle);
  if (editType == ObjEditType::rotate) return formatOneDecimal(shape.angle) + QStringLiteral("°");
  return QStringLiteral("%1 × %2").arg(formatOneDecimal(shape.bound.width()), formatOneDecimal(shape.bound.height()));
}

void ObjEditFunc::drawGhostObj(QPainter& canvas, const std::optional<ObjEditDown>& editDown,
                               const std::optional<ObjEditDrag>& editDrag, const ObjList& objList,
                               const PinList& selPinList, const Maper& maper) {
  if (!editDown || !editDrag) return;
  const Point d = editDrag->pt - editDown->pt;
  const SelectionLookup selection(selPinList);
  // Every frame of a drag of thousands of selected pins comes here: previews that cannot
  // reach the canvas are not drawn.
  const QRectF visible = visibleMapRect(canvas);
  for (const auto& obj : objList) {
    const Pin* pin = obj->rawPin();
    if (!selection.contains(pin)) continue;
    const ObjShape shape = editObjShape(pin->bound, d, editDown->editType, pin->angle);
    if (!boundMayShow(shape.bound, visible, maper.zoom)) continue;
    // The preview shows what the release commits: a contents pin never takes a new angle,
    // so during a rotation it stays as it is.
    const bool keepsAngle = dynamic_cast<const ContentsPin*>(pin) != nullptr;
    obj->drawGhost(canvas, shape.bound, keepsAngle ? pin->angle : shape.angle, maper);
  }
  if (editDown->pt == editDrag->pt) return;
  // The pin the label speaks of: the first selected one; a turn changes mini-map pins only.
  const Pin* subject = nullptr;
  for (const auto& pin : selPinList)
    if (editDown->editType != ObjEditType::rotate || dynamic_cast<const MiniMapPin*>(pin.get())) {
      subject = pin.get();
      break;
    }
  drawGhostArrow(canvas, editDown->pt, editDrag->pt, editLabel(editDown->editType, d, subject), maper, false);
}

void drawGhostArrow(QPainter& canvas, Point from, Point to, const QString& label, const Maper& maper,
                    bool antialiased) {
  if (!isFinite(from) || !isFinite(to) || !(maper.zoom > 0.0) || !std::isfinite(maper.zoom)) return;
  const double zoom = maper.zoom;
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, antialiased);

  QPen pen(kGhostColor);
  pen.setWidthF(3.0 / zoom);
  canvas.setPen(pen);
  canvas.setBrush(Qt::NoBrush);
  const QPointF tip(to.x, to.y);
  canvas.drawLine(QPointF(from.x, from.y), tip);

  // Two barbs leave the tip at 36 degrees to the shaft: the shaft's direction turned by
  // +-144 degrees.
  const double dir = std::atan2(to.y - from.y, to.x - from.x);
  const double barb = 15.0 / zoom;
  for (double turn : {toRadians(144.0), toRadians(-144.0)}) {
    const double a = dir + turn;
    canvas.drawLine(tip, QPointF(to.x + barb * std::cos(a), to.y + barb * std::sin(a)));
  }

  // Text is laid out at its display size and scaled down into map units, so it reads the
  // same at every zoom (a font size of 20 / zoom would be rounded to whole pixels).
  canvas.translate(tip);
  canvas.scale(1.0 / zoom, 1.0 / zoom);
  QFont font = canvas.font();
  font.setPixelSize(20);
  canvas.setFont(font);
  canvas.setPen(QPen(Qt::black));
  const QFontMetricsF metrics(font);
  canvas.drawText(QPointF(0.0, metrics.ascent()), label);
  canvas.restore();
}
