/*
 * Draws one map, fitted or zoomed, in a widget and turns mouse input into map points. Every
 * coordinate passes through mapRect(): at zoom 1 it is the letterboxed fitRect(), otherwise a
 * rectangle of fit size times zoom_ placed at origin_, which the wheel and the right-button pan
 * move. viewPoint and mapPoint map linearly between map units and that rectangle. The markers are
 * a local copy of the dialog's pair points: a drag moves the copy and reports it only on release,
 * and the dialog sends fresh markers back through setMarkers.
 */
#include "ui/remap_dialog/remap_map_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// A pair's point is picked within this many display pixels.
constexpr double kMarkerReach = 8.0;
constexpr double kMarkerRadius = 5.0;
// The wheel zoom is clamped between fitted (1) and this factor.
constexpr double kMaxZoom = 64.0;

}  // namespace

RemapMapView::RemapMapView(const QImage& image, Size mapSize, QWidget* parent)
    : QWidget(parent), image_(image), mapSize_(mapSize) {
  setMinimumSize(320, 320);
  setMouseTracking(false);
}

void RemapMapView::setOutlines(std::vector<Outline> outlines, const QColor& colour) {
  outlines_ = std::move(outlines);
  outlineColour_ = colour;
  update();
}

void RemapMapView::setMarkers(std::vector<Point> points, int worst, std::optional<Point> pending) {
  markers_ = std::move(points);
  worst_ = worst;
  pending_ = pending;
  update();
}

QRectF RemapMapView::mapRect() const {
  const QRectF fit = fitRect();
  if (zoom_ == 1.0) return fit;
  return QRectF(origin_, fit.size() * zoom_);
}

// The map is letterboxed. Example: a 400x300 view and a 200x200 map give scale min(2, 1.5) = 1.5,
// so a 300x300 rectangle at (50, 0). A map size that is not positive falls back to the whole
// widget.
QRectF RemapMapView::fitRect() const {
  if (mapSize_.width <= 0.0 || mapSize_.height <= 0.0) return QRectF(rect());
  const double scale = std::min(width() / mapSize_.width, height() / mapSize_.height);
  const double w = mapSize_.width * scale, h = mapSize_.height * scale;
  return QRectF((width() - w) / 2.0, (height() - h) / 2.0, w, h);
}

QPointF RemapMapView::viewPoint(Point mapPt) const {
  const QRectF r = mapRect();
  return {r.left() + mapPt.x * r.width() / mapSize_.width, r.top() + mapPt.y * r.height() / mapSize_.height};
}

Point RemapMapView::mapPoint(QPointF viewPt) const {
  const QRectF r = mapRect();
  return {(viewPt.x() - r.left()) * mapSize_.width / r.width(), (viewPt.y() - r.top()) * mapSize_.height / r.height()};
}

void RemapMapView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Scaling a large map takes a moment: once per size, not per frame.
  zoom_ = 1.0;
  const QSize size = fitRect().size().toSize();
  shown_ = image_.isNull() || size.isEmpty() ? QImage()
                                             : image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void RemapMapView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(33, 33, 33));
  const QRectF r = mapRect();
  // The cache is only valid at zoom 1. Otherwise the part of the full image under the visible
  // rectangle is drawn. Example: a 2000-pixel-wide image shown 4000 wide gives fx 0.5, so a
  // visible edge 100 view pixels into r starts at source x 50.
  if (zoom_ == 1.0 && !shown_.isNull()) {
    p.drawImage(r.topLeft(), shown_);
  } else if (!image_.isNull()) {
    // Only the part in sight is scaled.
    const QRectF visible = r.intersected(QRectF(rect()));
    const double fx = image_.width() / r.width(), fy = image_.height() / r.height();
    const QRectF source((visible.left() - r.left()) * fx, (visible.top() - r.top()) * fy, visible.width() * fx,
                        visible.height() * fy);
    p.drawImage(visible, image_, source);
  } else {
    p.fillRect(r, QColor(255, 255, 255));
  }

  p.setRenderHint(QPainter::Antialiasing, true);
  // sx and sy are view pixels per map unit. Outlines are drawn about their centre so the rotation
  // turns them in place.
  const double sx = r.width() / mapSize_.width, sy = r.height() / mapSize_.height;
  p.setPen(QPen(outlineColour_, 2));
  p.setBrush(Qt::NoBrush);
  for (const Outline& o : outlines_) {
    const QPointF centre = viewPoint(o.bound.center());
    p.save();
    p.translate(centre);
    p.rotate(o.angle);  // clockwise on the screen, as the canvas turns pins
    p.drawRect(
        QRectF(-o.bound.width() * sx / 2.0, -o.bound.height() * sy / 2.0, o.bound.width() * sx, o.bound.height() * sy));
    p.restore();
  }

  QFont font = p.font();
  font.setPixelSize(12);
  font.setBold(true);
  p.setFont(font);
  auto drawMarker = [&](Point at, const QString& label, const QColor& colour) {
    const QPointF c = viewPoint(at);
    p.setPen(QPen(QColor(255, 255, 255), 1.5));
    p.setBrush(colour);
    p.drawEllipse(c, kMarkerRadius, kMarkerRadius);
    p.setPen(colour);
    p.drawText(c + QPointF(kMarkerRadius + 2, -kMarkerRadius - 2), label);
  };
  for (std::size_t i = 0; i < markers_.size(); ++i) {
    // The worst pair is drawn red with " !" after its number; a pending point is drawn orange and
    // labelled "?".
    const bool worst = int(i) == worst_;
    drawMarker(markers_[i], QString::number(i + 1) + (worst ? " !" : ""),
               worst ? QColor(255, 82, 82) : QColor(0, 150, 136));
  }
  if (pending_) drawMarker(*pending_, "?", QColor(255, 160, 0));
}

void RemapMapView::wheelEvent(QWheelEvent* event) {
  // One wheel notch is 120 units of delta and multiplies the zoom by 1.25.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0.0) return;
  const QPointF at = event->position();
  const Point under = mapPoint(at);
  const QRectF fit = fitRect();
  zoom_ = std::clamp(zoom_ * std::pow(1.25, steps), 1.0, kMaxZoom);
  // The map point under the pointer stays under it.
  origin_ =
      at - QPointF(under.x * fit.width() * zoom_ / mapSize_.width, under.y * fit.height() * zoom_ / mapSize_.height);
  // At zoom 1 mapRect ignores origin_, so here it is set to the fitted corner.
  if (zoom_ == 1.0) origin_ = fit.topLeft();
  update();
  event->accept();
}

void RemapMapView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    panFrom_ = event->position();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  dragging_ = -1;
  // The nearest marker within 8 view pixels is picked. The <= lets a later marker at equal
  // distance win, and dragging_ stays -1 when no marker is in reach.
  double nearest = kMarkerReach;
  for (std::size_t i = 0; i < markers_.size(); ++i) {
    const QPointF d = viewPoint(markers_[i]) - event->position();
    const double distance = std::hypot(d.x(), d.y());
    if (distance <= nearest) {
      nearest = distance;
      dragging_ = int(i);
    }
  }
  dragAt_ = event->position();
}

void RemapMapView::mouseMoveEvent(QMouseEvent* event) {
  if (panFrom_ && (event->buttons() & Qt::RightButton)) {
    // Panning moves the map only while zoomed; the fitted view stays put.
    if (zoom_ != 1.0) origin_ += event->position() - *panFrom_;
    panFrom_ = event->position();
    update();
    return;
  }
  if (dragging_ < 0 || !(event->buttons() & Qt::LeftButton)) return;
  // Only the local copy moves; the dialog hears of it on release.
  markers_[dragging_] = mapPoint(event->position());
  update();
}

void RemapMapView::mouseReleaseEvent(QMouseEvent* event) {
  // A right release ends the pan and then returns at the left-button check.
  if (event->button() == Qt::RightButton) panFrom_.reset();
  if (event->button() != Qt::LeftButton) return;
  const Point at = mapPoint(event->position());
  if (dragging_ >= 0) {
    const int index = dragging_;
    dragging_ = -1;
    // A press and release on a marker without moving emits nothing, so clicking an existing marker
    // never starts a new point.
    if (event->position() != dragAt_) emit markerMoved(index, at);
    return;
  }
  emit clicked(at);
}
