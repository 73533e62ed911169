// Drawing of the pin wrappers. Hit testing lives in obj_pick.cpp.
//
// A frame may hold thousands of pins, so the line art avoids Qt's general stroker: outlines
// and handles are filled shapes (a rectangle when the pin is not turned, a polygon when it
// is), turned by mapping their corners rather than by turning the painter. Only the mini-map
// image is drawn under a turned painter.

#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QTransform>
#include <algorithm>

#include "canvas/obj.h"

namespace {

std::int64_t gMiniMapOpacity = 50;

const QColor kOutlineColor(0, 0, 0);
const QColor kSelColor(255, 82, 82);

constexpr double kOutlinePx = 2.0;
constexpr double kSelOutlinePx = 3.0;
constexpr double kHandlePx = 10.0;
constexpr double kRotateRadiusPx = 10.0;
constexpr double kRotateOffsetPx = 20.0;

QRectF toQRectF(const Rect& r) { return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)); }

// The outline of an unturned rectangle, `width` map units wide and centred on its edges, as
// filled bands: the top and bottom ones span the corners and the sides fill in between, or a
// single rectangle when the rectangle is thinner than its stroke. Returns how many.
int outlineBands(const QRectF& rect, double width, QRectF (&bands)[4]) {
  const double h = width / 2.0;
  const QRectF edges = rect.normalized();
  const QRectF outer = edges.adjusted(-h, -h, h, h);
  const QRectF inner = edges.adjusted(h, h, -h, -h);
  if (!(inner.width() > 0.0 && inner.height() > 0.0)) {
    bands[0] = outer;  // all outline
    return 1;
  }
  bands[0] = QRectF(outer.left(), outer.top(), outer.width(), width);
  bands[1] = QRectF(outer.left(), inner.bottom(), outer.width(), width);
  bands[2] = QRectF(outer.left(), inner.top(), width, inner.height());
  bands[3] = QRectF(inner.right(), inner.top(), width, inner.height());
  return 4;
}

// The pin's own frame: its unturned rectangle, turned about the rectangle's centre by the
// angle in degrees (positive = clockwise on the screen, as y grows downward).
class PinFrame {
 public:
  PinFrame(const QRectF& rect, double angle) : rect_(rect), turned_(angle != 0.0) {
    if (turned_) {
      const QPointF c = rect.center();
      turn_.translate(c.x(), c.y());
      turn_.rotate(angle);
      turn_.translate(-c.x(), -c.y());
    }
  }
  const QRectF& rect() const { return rect_; }
  bool turned() const { return turned_; }
  const QTransform& transform() const { return turn_; }
  QPointF map(QPointF p) const { return turned_ ? turn_.map(p) : p; }

  // Fills an axis-parallel rectangle of the pin's frame.
  void fill(QPainter& canvas, const QRectF& r, const QColor& color) const {
    if (!turned_) {
      canvas.fillRect(r, color);
      return;
    }
    QPainterPath path;
    path.addPolygon(turn_.map(QPolygonF(r)));
    canvas.fillPath(path, color);
  }

  // The rectangle's outline, `width` map units wide and centred on its edges, with square
  // corners. A rectangle typed in with a negative width or height has the same four edges.
  void fillOutline(QPainter& canvas, double width, const QColor& color) const {
    if (!turned_) {
      QRectF bands[4];
      const int count = outlineBands(rect_, width, bands);
      for (int i = 0; i < count; ++i) canvas.fillRect(bands[i], color);
      return;
    }
    const double h = width / 2.0;
    const QRectF edges = rect_.normalized();
    const QRectF outer = edges.adjusted(-h, -h, h, h);
    const QRectF inner = edges.adjusted(h, h, -h, -h);
    if (!(inner.width() > 0.0 && inner.height() > 0.0)) {
      fill(canvas, outer, color);  // thinner than its stroke: all outline
      return;
    }
    QPainterPath path;  // odd-even: the inner rectangle is a hole
    path.addPolygon(turn_.map(QPolygonF(outer)));
    path.addPolygon(turn_.map(QPolygonF(inner)));
    canvas.fillPath(path, color);
  }

 private:
  QRectF rect_;
  bool turned_;
  QTransform turn_;
};

// Line art is never smoothed, whatever the canvas was set to; the setting is put back after.
class NoAntialiasing {
 public:
  explicit NoAntialiasing(QPainter& canvas) : canvas_(canvas), was_(canvas.testRenderHint(QPainter::Antialiasing)) {
    if (was_) canvas_.setRenderHint(QPainter::Antialiasing, false);
  }
  ~NoAntialiasing() {
    if (was_) canvas_.setRenderHint(QPainter::Antialiasing, true);
  }
  NoAntialiasing(const NoAntialiasing&) = delete;
  NoAntialiasing& operator=(const NoAntialiasing&) = delete;

 private:
  QPainter& canvas_;
  bool was_;
};

// The two diagonals, top-left to bottom-right then top-right to bottom-left, with flat ends.
void strokeDiagonals(QPainter& canvas, const PinFrame& frame, const QColor& color, double width) {
  const QPen previous = canvas.pen();
  canvas.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  const QRectF& r = frame.rect();
  canvas.drawLine(frame.map(r.topLeft()), frame.map(r.bottomRight()));
  canvas.drawLine(frame.map(r.topRight()), frame.map(r.bottomLeft()));
  canvas.setPen(previous);
}

// The nine handles, each a square of `size` map units: corners, edge middles, centre.
void fillHandles(QPainter& canvas, const PinFrame& frame, const QColor& color, double size) {
  const QRectF& r = frame.rect();
  const double h = size / 2.0;
  const double cx = r.center().x();
  const double cy = r.center().y();
  const QPointF points[9] = {
      r.topLeft(),           r.topRight(),           r.bottomLeft(),
      r.bottomRight(),       QPointF(cx, r.top()),   QPointF(cx, r.bottom()),
      QPointF(r.left(), cy), QPointF(r.right(), cy), QPointF(cx, cy),
  };
  if (!frame.turned()) {
    for (const QPointF& p : points) canvas.fillRect(QRectF(p.x() - h, p.y() - h, size, size), color);
    return;
  }
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);  // squares overlapping on a small pin stay filled
  for (const QPointF& p : points)
    path.addPolygon(frame.transform().map(QPolygonF(QRectF(p.x() - h, p.y() - h, size, size))));
  canvas.fillPath(path, color);
}

// A filled circle 20 display px beyond the middle of the right edge, along the pin's own x
// axis; a circle looks the same turned, so only its centre is turned.
void fillRotateCircle(QPainter& canvas, const PinFrame& frame, const QColor& color, double zoom) {
  const QRectF& r = frame.rect();
  const double radius = kRotateRadiusPx / zoom;
  const QPointF centre = frame.map(QPointF(r.right() + kRotateOffsetPx / zoom, r.center().y()));
  QPainterPath path;
  path.addEllipse(centre, radius, radius);
  canvas.fillPath(path, color);
}

// Unselected contents pin: black outline (amber when found).
void _drawContents(QPainter& canvas, const PinFrame& frame, double zoom, bool found = false) {
  NoAntialiasing lineArt(canvas);
  frame.fillOutline(canvas, kOutlinePx / zoom, found ? kFoundColor : kOutlineColor);
}

// Selected and ghost contents pin: outline and handles in one colour.
void _drawSelContents(QPainter& canvas, const PinFrame& frame, const QColor& color, double zoom) {
  NoAntialiasing lineArt(canvas);
  frame.fillOutline(canvas, kSelOutlinePx / zoom, color);
  fillHandles(canvas, frame, color, kHandlePx / zoom);
}

// Unselected mini-map pin: its image (if any) at the shared opacity, then the black outline
// and diagonals over it (amber when found).
void _drawMiniMap(QPainter& canvas, const PinFrame& frame, const QImage* image, double zoom, bool found = false) {
  if (image != nullptr && !image->isNull()) {
    // Out-of-range settings are held to the range rather than wrapped: 150 % is opaque.
    const int alpha = static_cast<int>(std::clamp<std::int64_t>(miniMapOpacity(), 0, 100) * 255 / 100);
    if (alpha > 0) {
      canvas.save();
      if (frame.turned()) canvas.setTransform(frame.transform(), true);
      // Smoothly resampled, with smoothed edges where the image is turned; only the line art
      // that follows is drawn without antialiasing.
      canvas.setRenderHint(QPainter::Antialiasing, true);
      canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
      canvas.setOpacity(canvas.opacity() * (alpha / 255.0));
      canvas.drawImage(frame.rect(), *image, QRectF(image->rect()));
      canvas.restore();
    }
  }
  NoAntialiasing lineArt(canvas);
  const double width = kOutlinePx / zoom;
  const QColor& color = found ? kFoundColor : kOutlineColor;
  frame.fillOutline(canvas, width, color);
  strokeDiagonals(canvas, frame, color, width);
}

// Selected and ghost mini-map pin: outline, diagonals, handles and the rotation circle.
void _drawSelMiniMap(QPainter& canvas, const PinFrame& frame, const QColor& color, double zoom) {
  NoAntialiasing lineArt(canvas);
  frame.fillOutline(canvas, kSelOutlinePx / zoom, color);
  strokeDiagonals(canvas, frame, color, kSelOutlinePx / zoom);
  fillHandles(canvas, frame, color, kHandlePx / zoom);
  fillRotateCircle(canvas, frame, color, zoom);
}

}  // namespace

std::int64_t miniMapOpacity() { return gMiniMapOpacity; }
QColor Obj::outlineColor() { return kOutlineColor; }
void setMiniMapOpacity(std::int64_t percent) { gMiniMapOpacity = percent; }

void ContentsObj::draw(QPainter& canvas, CenterResource&, const Maper& maper) const {
  _drawContents(canvas, PinFrame(toQRectF(pin->bound), pin->angle), maper.zoom);
}

int ContentsObj::plainOutline(const Maper& maper, QRectF (&bands)[4]) const {
  if (pin->angle != 0.0) return 0;
  return outlineBands(toQRectF(pin->bound), kOutlinePx / maper.zoom, bands);
}

void ContentsObj::drawFound(QPainter& canvas, CenterResource&, const Maper& maper) const {
  _drawContents(canvas, PinFrame(toQRectF(pin->bound), pin->angle), maper.zoom, true);
}

void ContentsObj::drawSel(QPainter& canvas, const Maper& maper) const {
  _drawSelContents(canvas, PinFrame(toQRectF(pin->bound), pin->angle), kSelColor, maper.zoom);
}

void ContentsObj::drawGhost(QPainter& canvas, const Rect& rect, double angle, const Maper& maper) const {
  _drawSelContents(canvas, PinFrame(toQRectF(rect), angle), kGhostColor, maper.zoom);
}

void MiniMapObj::draw(QPainter& canvas, CenterResource& resource, const Maper& maper) const {
  const QImage* image = resource.getImage(pin->imagePath);
  _drawMiniMap(canvas, PinFrame(toQRectF(pin->bound), pin->angle), image, maper.zoom);
}

void MiniMapObj::drawFound(QPainter& canvas, CenterResource& resource, const Maper& maper) const {
  const QImage* image = resource.getImage(pin->imagePath);
  _drawMiniMap(canvas, PinFrame(toQRectF(pin->bound), pin->angle), image, maper.zoom, true);
}

void MiniMapObj::drawSel(QPainter& canvas, const Maper& maper) const {
  _drawSelMiniMap(canvas, PinFrame(toQRectF(pin->bound), pin->angle), kSelColor, maper.zoom);
}

void MiniMapObj::drawGhost(QPainter& canvas, const Rect& rect, double angle, const Maper& maper) const {
  _drawSelMiniMap(canvas, PinFrame(toQRectF(rect), angle), kGhostColor, maper.zoom);
}
