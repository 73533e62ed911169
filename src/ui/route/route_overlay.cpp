/*
 * Draws the shown route, the route being drawn, the pins lit at the playhead and the robot over
 * the map, and turns pointer events into route edits. Every route, the draft, the report and the
 * playhead live in RouteTools; the overlay keeps only the pointer position while drawing and the
 * index and position of a point being dragged. While drawing, every event goes to drawingEvent;
 * otherwise a left press on a point starts a drag, moves update only the painted position, and the
 * release writes a copy of the route back through replaceCurrent. paint substitutes the dragged
 * position for that point, so the line follows the drag before anything is written.
 */
#include "ui/route/route_overlay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QTimer>
#include <cmath>
#include <variant>

#include "canvas/maper.h"
#include "ui/route/route_tools.h"

namespace {

const QColor kRouteLine(0x29, 0x79, 0xff);
const QColor kDraftLine(0xff, 0x40, 0x81);
const QColor kStop(0xff, 0x98, 0x00);
const QColor kRobot(0xff, 0x57, 0x22);
const QColor kLitFill(255, 235, 59, 110);
const QColor kLitEdge(0xf9, 0xa8, 0x25);

// Converts map pixels to display pixels through the Maper; toLp below goes the other way.
QPointF toDp(const Maper& maper, Point mapPt) {
  const Point d = maper.lpToDp(mapPt);
  return {d.x, d.y};
}

Point toLp(const Maper& maper, QPointF dp) { return maper.dpToLp({dp.x(), dp.y()}); }

void drawPoint(QPainter& p, QPointF at, const QColor& colour, double radius) {
  p.setPen(QPen(Qt::white, 1.5));
  p.setBrush(colour);
  p.drawEllipse(at, radius, radius);
}

}  // namespace

// Picks the nearest point within kPointReach display pixels; with "<=" a later point wins a tie,
// so two points both 5 px away give the second one.
std::optional<std::size_t> RouteOverlay::pointAt(QPointF dp, const Maper& maper) const {
  const route::Route* shown = tools_.current();
  if (shown == nullptr || !std::holds_alternative<route::DrawnPath>(shown->path)) return std::nullopt;
  const auto& points = std::get<route::DrawnPath>(shown->path).points;
  std::optional<std::size_t> best;
  double bestDistance = kPointReach;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto mapPt = tools_.toMap(*shown, points[i].pt);
    // If any point cannot be placed on the map, no point is taken at all, even one already found
    // nearer.
    if (!mapPt) return std::nullopt;
    const QPointF at = toDp(maper, *mapPt);
    const double distance = std::hypot(at.x() - dp.x(), at.y() - dp.y());
    if (distance <= bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

bool RouteOverlay::drawingEvent(const QMouseEvent& event, const Maper& maper) {
  const QPointF dp = event.position();
  switch (event.type()) {
    case QEvent::MouseMove:
      // hover_ feeds the dashed line to the pointer in paint; only left-button moves are consumed,
      // so a right-button drag still reaches the map and pans it.
      hover_ = toLp(maper, dp);
      // The map pans with the right button while a route is drawn.
      return event.buttons() & Qt::LeftButton;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      if (event.button() != Qt::LeftButton) return false;
      // The presses of a double click land on one spot: one point there.
      const auto& draft = tools_.draft();
      // A press within 3 display pixels of the last draft point adds nothing: a double click's
      // first press adds the point, and the double-click event that follows finds it 0 px away,
      // adds none and finishes drawing.
      const bool again = !draft.empty() && std::hypot(toDp(maper, draft.back()).x() - dp.x(),
                                                      toDp(maper, draft.back()).y() - dp.y()) < 3.0;
      if (!again) tools_.addDraftPoint(toLp(maper, dp));
      // finishDrawing runs after any point of this press was added, so the last point belongs to
      // the finished route.
      if (event.type() == QEvent::MouseButtonDblClick) tools_.finishDrawing();
      return true;
    }
    case QEvent::MouseButtonRelease: return event.button() == Qt::LeftButton;
    default: return false;
  }
}

bool RouteOverlay::mouseEvent(const QMouseEvent& event, const Maper& maper) {
  // Outside drawing the hover is dropped, so paint draws no line to the pointer.
  if (tools_.drawing()) return drawingEvent(event, maper);
  hover_.reset();
  const QPointF dp = event.position();
  switch (event.type()) {
    case QEvent::MouseButtonPress:
      // buttons() includes the button just pressed, so equality means it is the only one held; a
      // press while another button is down is left to the map.
      if (event.buttons() != event.button()) return false;
      if (const auto index = pointAt(dp, maper)) {
        if (event.button() == Qt::LeftButton) {
          dragIndex_ = index;
          dragAt_ = toLp(maper, dp);
          return true;
        }
        if (event.button() == Qt::RightButton) {
          // current() is non-null and drawn here, since pointAt returns an index only for a shown
          // DrawnPath.
          route::Route next = *tools_.current();
          auto& points = std::get<route::DrawnPath>(next.path).points;
          // A route keeps one point at least.
          if (points.size() > 1) {
            points.erase(points.begin() + std::ptrdiff_t(*index));
            tools_.replaceCurrent(std::move(next));
          }
          return true;
        }
      }
      return false;
    case QEvent::MouseMove:
      // Moves without a drag in progress are not consumed.
      if (!dragIndex_) return false;
      if (!(event.buttons() & Qt::LeftButton)) {
        // The release went elsewhere: the drag ends where it is, unwritten.
        dragIndex_.reset();
        return false;
      }
      // Only the painted position changes; the route is written on release.
      dragAt_ = toLp(maper, dp);
      return true;
    case QEvent::MouseButtonRelease: {
      if (!dragIndex_ || event.button() != Qt::LeftButton) return false;
      // The drag is cleared before any early return, so a release that writes nothing still ends
      // it.
      const std::size_t index = *dragIndex_;
      dragIndex_.reset();
      const route::Route* shown = tools_.current();
      // The route may have changed since the press; the drag is then dropped but the release is
      // still consumed.
      if (shown == nullptr || !std::holds_alternative<route::DrawnPath>(shown->path)) return true;
      route::Route next = *shown;
      auto& points = std::get<route::DrawnPath>(next.path).points;
      // The index is checked again because the point count may have shrunk; if fromMap fails the
      // point keeps its old place.
      if (index < points.size())
        if (const auto at = tools_.fromMap(next, toLp(maper, dp))) {
          points[index].pt = *at;
          tools_.replaceCurrent(std::move(next));
        }
      return true;
    }
    case QEvent::MouseButtonDblClick:
      if (event.button() != Qt::LeftButton) return false;
      if (const auto index = pointAt(dp, maper)) {
        // The press of this double click may have started a drag; clearing it keeps the release
        // from moving the point.
        dragIndex_.reset();
        // The dialog runs once the mouse event is done.
        RouteTools* tools = &tools_;
        const std::size_t point = *index;
        // RouteTools is the timer's context object, so the call is dropped if it is destroyed
        // first; only the index is captured, not the overlay.
        QTimer::singleShot(0, tools, [tools, point] { tools->askStop(point); });
        return true;
      }
      return false;
    default: return false;
  }
}

// Layers are painted lit pins, route, draft, robot, so each later one lies on top.
void RouteOverlay::paint(QPainter& p, const Maper& maper) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);

  // The pins whose content plays at the playhead.
  if (const ContentsPinList* pins = tools_.pins(); pins && tools_.report() && tools_.playhead() > 0.0) {
    for (std::size_t i : tools_.playingPins()) {
      // Indices past the current pin list are skipped.
      if (i >= pins->size()) continue;
      const Pin& pin = *(*pins)[i];
      const QPointF c = toDp(maper, pin.bound.center());
      p.save();
      p.translate(c);
      p.rotate(pin.angle);
      // The rectangle is scaled from map pixels by the zoom and rotated about the pin's centre: a
      // 40×20 bound at zoom 1.5 becomes a 60×30 rectangle centred on the pin.
      const double w = pin.bound.width() * maper.zoom, h = pin.bound.height() * maper.zoom;
      p.setPen(QPen(kLitEdge, 3.0));
      p.setBrush(kLitFill);
      p.drawRect(QRectF(-w / 2.0, -h / 2.0, w, h));
      p.restore();
    }
  }

  // The shown route.
  if (const route::Route* shown = tools_.current()) {
    if (const auto* drawn = std::get_if<route::DrawnPath>(&shown->path)) {
      QPolygonF line;
      std::vector<std::pair<QPointF, double>> marks;
      for (std::size_t i = 0; i < drawn->points.size(); ++i) {
        std::optional<Point> at = tools_.toMap(*shown, drawn->points[i].pt);
        if (dragIndex_ && *dragIndex_ == i) at = dragAt_;
        // The line stops at the first point that cannot be mapped; later points and their marks
        // are not drawn.
        if (!at) break;
        line << toDp(maper, *at);
        marks.emplace_back(line.back(), drawn->points[i].stopSeconds);
      }
      p.setPen(QPen(kRouteLine, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(line);
      for (const auto& [at, stop] : marks) {
        // A point with a stop gets a larger marker in the stop colour and a label with its
        // seconds.
        drawPoint(p, at, stop > 0.0 ? kStop : kRouteLine, stop > 0.0 ? 6.0 : 4.5);
        if (stop > 0.0) {
          p.setPen(Qt::black);
          p.drawText(at + QPointF(8.0, -6.0), QStringLiteral("멈춤 %1초").arg(stop));
        }
      }
    } else if (const auto& path = tools_.mapPath()) {
      QPolygonF line;
      line.reserve(qsizetype(path->samples().size()));
      for (const route::TimedPoint& s : path->samples()) line << toDp(maper, s.pt);
      p.setPen(QPen(kRouteLine, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(line);
    }
  }

  // The route being drawn, with a line on to the pointer.
  if (tools_.drawing() && !tools_.draft().empty()) {
    QPolygonF line;
    for (const Point& pt : tools_.draft()) line << toDp(maper, pt);
    // The pointer position closes the line, so the next segment previews before the click.
    if (hover_) line << toDp(maper, *hover_);
    p.setPen(QPen(kDraftLine, 2.5, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
    for (const Point& pt : tools_.draft()) drawPoint(p, toDp(maper, pt), kDraftLine, 4.5);
  }

  // The robot.
  if (const auto robot = tools_.robotPosition(); robot && (tools_.playing() || tools_.playhead() > 0.0)) {
    drawPoint(p, toDp(maper, *robot), kRobot, 9.0);
  }
  p.restore();
}
