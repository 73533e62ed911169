/*
 * Snaps the pointer during pin edits and tape measuring to lines taken from other pins' outline
 * boxes, the map size and the grid, and draws the resulting guides and the tape. beginEdit stores
 * the grabbed and edited pins and builds the snap targets once; snapEditPoint then runs on each
 * pointer move, and endEdit clears it all. The tape runs tapeDown, tapeMove and tapeUp, and keeps
 * its two ends until clearTape. Each snap call clears guides_ first and sets only the guides it
 * hit, which draw then reads.
 */
#include "canvas/placement/placement_aids.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPen>
#include <cmath>
#include <numbers>

#include "canvas/obj_manipulator.h"
#include "canvas/obj_over_func.h"

using placement::Axis;

namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Counterclockwise in y-up terms: turning (c.x + 1, c.y) by 90 gives (c.x, c.y + 1), which lies
// below c on a y-down canvas.
Point turnAbout(Point p, Point c, double degrees) {
  const double cs = std::cos(radians(degrees)), sn = std::sin(radians(degrees));
  const double x = p.x - c.x, y = p.y - c.y;
  return {c.x + x * cs - y * sn, c.y + x * sn + y * cs};
}

// Pins being moved are left out, so a selection never snaps to itself; a missing map gives a zero
// size.
placement::SnapTargets targetsOf(const PinList& allPins, const PinList& moving, const BackgroundPtr& map, bool grid) {
  std::vector<Rect> boxes;
  boxes.reserve(allPins.size());
  // Moving everything (Ctrl+A, then a drag) asks once per pin: a set, not a search each time.
  const SelectionLookup movingPins(moving);
  for (const auto& pin : allPins)
    if (!movingPins.contains(pin.get())) boxes.push_back(placement::outlineBox(pin->bound, pin->angle));
  const Size size = map ? Size{double(map->width), double(map->height)} : Size{};
  return placement::SnapTargets(boxes, size, grid);
}

// Corner handles move two edges, so each corner answers true in two of these four tests.
bool movesLeft(ObjEditType t) {
  return t == ObjEditType::left || t == ObjEditType::topLeft || t == ObjEditType::bottomLeft;
}
bool movesRight(ObjEditType t) {
  return t == ObjEditType::right || t == ObjEditType::topRight || t == ObjEditType::bottomRight;
}
bool movesTop(ObjEditType t) {
  return t == ObjEditType::top || t == ObjEditType::topLeft || t == ObjEditType::topRight;
}
bool movesBottom(ObjEditType t) {
  return t == ObjEditType::bottom || t == ObjEditType::bottomLeft || t == ObjEditType::bottomRight;
}

// The pointer point moved by the pulls that reached a line; untouched on an axis that none did.
Point applied(Point pt, Point rawDelta, const placement::SnapResult& r) {
  // Only the snap's correction is added: a raw delta of (10, 3) snapped to (12, 3) with only
  // guideX set moves pt.x by 2 and leaves pt.y alone.
  return {r.guideX ? pt.x + (r.delta.x - rawDelta.x) : pt.x, r.guideY ? pt.y + (r.delta.y - rawDelta.y) : pt.y};
}

}  // namespace

void PlacementAids::beginEdit(const PinPtr& grabbed, const PinList& editing, const PinList& allPins,
                              const BackgroundPtr& map) {
  grabbed_ = grabbed;
  editing_ = editing;
  guides_ = {};
  // Only needed when snapping; built once per gesture, never per pointer move.
  targets_ = snapOn ? targetsOf(allPins, editing, map, gridShown) : placement::SnapTargets();
}

void PlacementAids::endEdit() {
  grabbed_.reset();
  editing_.clear();
  guides_ = {};
}

Point PlacementAids::snapEditPoint(const ObjEditDown& down, Point pt, bool alt, double zoom) {
  guides_ = {};
  // A zero, negative or NaN zoom fails !(zoom > 0.0), so the point is returned as given.
  if (!snapOn || alt || !(zoom > 0.0) || editing_.empty()) return pt;
  // reach is kSnapPixels display pixels expressed in map units: at zoom 2 it is half that many
  // units.
  const double reach = placement::kSnapPixels / zoom;
  const Point d = pt - down.pt;
  const ObjEditType type = down.editType;

  if (type == ObjEditType::center) {
    // The union of every edited pin's outline box moves as one, so the group snaps by its outer
    // edges.
    Rect box = placement::outlineBox(editing_.front()->bound, editing_.front()->angle);
    for (const auto& pin : editing_) box = box.united(placement::outlineBox(pin->bound, pin->angle));
    const placement::SnapResult r = placement::snapMove(targets_, box, d, reach);
    guides_.x = r.guideX;
    guides_.y = r.guideY;
    return applied(pt, d, r);
  }

  if (type == ObjEditType::rotate) {
    if (!grabbed_) return pt;
    const Rect& b = grabbed_->bound;
    const Point c = b.center();
    // arm runs from the centre to the middle of the right edge, turned by the current angle; v =
    // arm + d is then the pointer's direction from the centre.
    const Point arm = turnAbout({b.right, c.y}, c, grabbed_->angle) - c;
    const Point v = arm + d;
    if (v.x == 0.0 && v.y == 0.0) return pt;
    // For v = (2, 50) the raw angle is about 87.7; if snapAngle gives 90, snapped is about (0,
    // 50.04), and the returned point puts the pointer on that line.
    const std::optional<double> angle = placement::snapAngle(std::atan2(v.y, v.x) * 180.0 / std::numbers::pi);
    if (!angle) return pt;
    const double length = std::hypot(v.x, v.y);
    const Point snapped{length * std::cos(radians(*angle)), length * std::sin(radians(*angle))};
    guides_.angled = std::make_pair(c, *angle);
    return down.pt + (snapped - arm);
  }

  // A resize: the edges that move, of the pins that are not turned.
  std::vector<double> xs, ys;
  for (const auto& pin : editing_) {
    // A turned pin's edges are not axis-parallel, so it offers no edges to the x and y lines.
    if (pin->angle != 0.0) continue;
    const Rect& b = pin->bound;
    // An edge dragged across the opposite one mirrors the pin; it is left unpulled.
    if (movesLeft(type) && b.left + d.x <= b.right) xs.push_back(b.left + d.x);
    if (movesRight(type) && b.right + d.x >= b.left) xs.push_back(b.right + d.x);
    if (movesTop(type) && b.top + d.y <= b.bottom) ys.push_back(b.top + d.y);
    if (movesBottom(type) && b.bottom + d.y >= b.top) ys.push_back(b.bottom + d.y);
  }
  const placement::SnapResult r = placement::snapEdges(targets_, xs, ys, d, reach);
  guides_.x = r.guideX;
  guides_.y = r.guideY;
  return applied(pt, d, r);
}

// ---- the tape -------------------------------------------------------------------------------

Point PlacementAids::snapPoint(Point pt, bool alt, double zoom) {
  guides_ = {};
  if (!snapOn || alt || !(zoom > 0.0)) return pt;
  const double reach = placement::kSnapPixels / zoom;
  // Each axis takes its own nearest target within reach; an axis with no hit keeps the raw
  // coordinate.
  guides_.x = targets_.nearest(Axis::x, pt.x, reach);
  guides_.y = targets_.nearest(Axis::y, pt.y, reach);
  return {guides_.x.value_or(pt.x), guides_.y.value_or(pt.y)};
}

void PlacementAids::tapeDown(Point pt, bool alt, double zoom, const PinList& allPins, const BackgroundPtr& map) {
  // Nothing moves during a tape, so every pin is a target.
  targets_ = snapOn ? targetsOf(allPins, {}, map, gridShown) : placement::SnapTargets();
  tapeFrom_ = tapeTo_ = snapPoint(pt, alt, zoom);
  *gesture_ = TapeGesture{};
}

void PlacementAids::tapeMove(Point pt, bool alt, double zoom) {
  if (!tapeDragging()) return;
  tapeTo_ = snapPoint(pt, alt, zoom);
}

void PlacementAids::tapeUp() {
  if (!tapeDragging()) return;
  *gesture_ = NoGesture{};
  guides_ = {};
  // The ends stay set after release, so draw keeps showing the tape until clearTape.
  if (tapeFrom_ && tapeTo_ && onMeasured) onMeasured(placement::measureTape(*tapeFrom_, *tapeTo_, metresPerUnit));
}

void PlacementAids::clearTape() {
  tapeFrom_.reset();
  tapeTo_.reset();
  if (tapeDragging()) *gesture_ = NoGesture{};
  guides_ = {};
}

// ---- drawing --------------------------------------------------------------------------------

void PlacementAids::draw(QPainter& canvas, const Maper& maper, bool editing) const {
  const double zoom = maper.zoom;
  if (!(zoom > 0.0) || !std::isfinite(zoom)) return;
  canvas.save();
  QPen pen(kGuideColor);
  // A cosmetic pen keeps guides one display pixel wide at any zoom.
  pen.setCosmetic(true);
  pen.setWidthF(1.0);
  canvas.setPen(pen);
  canvas.setBrush(Qt::NoBrush);
  canvas.setRenderHint(QPainter::Antialiasing, false);

  // Guides run across the whole canvas.
  const Point a = maper.dpToLp({0.0, 0.0});
  // a and b are the view's corners in map units, so the straight guides span the whole view.
  const Point b = maper.dpToLp({maper.viewSize.width, maper.viewSize.height});
  if (editing || tapeDragging()) {
    if (guides_.x) canvas.drawLine(QPointF(*guides_.x, a.y), QPointF(*guides_.x, b.y));
    if (guides_.y) canvas.drawLine(QPointF(a.x, *guides_.y), QPointF(b.x, *guides_.y));
    if (guides_.angled) {
      const auto& [c, degrees] = *guides_.angled;
      // This is the half length drawn both ways from c: the view's diagonal plus c's distance from
      // maper.orgPt.
      const double reach = std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - maper.orgPt.x, c.y - maper.orgPt.y);
      const Point dir{std::cos(radians(degrees)), std::sin(radians(degrees))};
      canvas.drawLine(QPointF(c.x - dir.x * reach, c.y - dir.y * reach),
                      QPointF(c.x + dir.x * reach, c.y + dir.y * reach));
    }
  }

  if (tapeFrom_ && tapeTo_) {
    pen.setWidthF(2.0);
    canvas.setPen(pen);
    canvas.setRenderHint(QPainter::Antialiasing, true);
    const QPointF from(tapeFrom_->x, tapeFrom_->y), to(tapeTo_->x, tapeTo_->y);
    canvas.drawLine(from, to);
    const double tick = 4.0 / zoom;
    canvas.drawEllipse(from, tick, tick);
    canvas.drawEllipse(to, tick, tick);
    // The label at its display size next to the far end, on white so it reads over any map.
    const QString text =
        QString::fromStdString(placement::tapeText(placement::measureTape(*tapeFrom_, *tapeTo_, metresPerUnit)));
    canvas.translate(to);
    // After this, one unit is one display pixel placed at the tape's far end, so the 14-pixel font
    // and the 8-pixel offset keep their size at any zoom.
    canvas.scale(1.0 / zoom, 1.0 / zoom);
    QFont font = canvas.font();
    font.setPixelSize(14);
    canvas.setFont(font);
    const QFontMetricsF metrics(font);
    // The box adds 4 pixels of padding on each side of the text and 2 above and below; the
    // baseline sits ascent below the padded top.
    const QRectF box(8.0, 8.0, metrics.horizontalAdvance(text) + 8.0, metrics.height() + 4.0);
    canvas.fillRect(box, Qt::white);
    canvas.setPen(QPen(kGuideColor));
    canvas.drawRect(box);
    canvas.setPen(QPen(Qt::black));
    canvas.drawText(QPointF(box.left() + 4.0, box.top() + 2.0 + metrics.ascent()), text);
  }
  canvas.restore();
}
