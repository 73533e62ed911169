// Drawing of the pin wrappers. Hit testing lives in obj_pick.cpp.

#include <QPen>
#include <QRectF>
#include <algorithm>

#include "canvas/obj.h"

namespace {

int gMiniMapOpacity = 50;

const QColor kOutlineColor(0, 0, 0);
const QColor kSelColor(255, 82, 82);
const QColor kGhostColor(0, 188, 212);

constexpr double kOutlinePx = 2.0;
constexpr double kSelOutlinePx = 3.0;
constexpr double kHandlePx = 10.0;
constexpr double kRotateRadiusPx = 10.0;
constexpr double kRotateOffsetPx = 20.0;

QRectF toQRectF(const Rect& r) { return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)); }

// Everything of one pin is drawn in the pin's own, unrotated frame; the canvas is turned
// about the rectangle's centre (positive = clockwise, as y grows downward) and put back
// afterwards, together with pen, brush, opacity and hints.
class PinFrame {
 public:
  PinFrame(QPainter& canvas, const QRectF& rect, double angle) : canvas_(canvas) {
    canvas_.save();
    if (angle != 0.0) {
      const QPointF c = rect.center();
      canvas_.translate(c);
      canvas_.rotate(angle);
      canvas_.translate(-c);
    }
    canvas_.setRenderHint(QPainter::Antialiasing, false);
  }
  ~PinFrame() { canvas_.restore(); }
  PinFrame(const PinFrame&) = delete;
  PinFrame& operator=(const PinFrame&) = delete;

 private:
  QPainter& canvas_;
};

// A stroke whose width is given in display pixels; square corners on the outline and flat
// ends on the diagonals.
QPen strokePen(const QColor& color, double displayPx, double zoom) {
  QPen pen(color, displayPx / zoom, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  return pen;
}

void strokeOutline(QPainter& canvas, const QRectF& rect) {
  canvas.setBrush(Qt::NoBrush);
  canvas.drawRect(rect);
}

void strokeDiagonals(QPainter& canvas, const QRectF& rect) {
  canvas.drawLine(rect.topLeft(), rect.bottomRight());
  canvas.drawLine(rect.topRight(), rect.bottomLeft());
}

// The nine handles, in the order the hit test also knows them by position.
void fillHandles(QPainter& canvas, const QRectF& rect, const QColor& color, double zoom) {
  const double s = kHandlePx / zoom;
  const double h = s / 2.0;
  const double cx = rect.center().x();
  const double cy = rect.center().y();
  const QPointF points[9] = {
      rect.topLeft(),           rect.topRight(),           rect.bottomLeft(),
      rect.bottomRight(),       QPointF(cx, rect.top()),   QPointF(cx, rect.bottom()),
      QPointF(rect.left(), cy), QPointF(rect.right(), cy), QPointF(cx, cy),
  };
  for (const QPointF& p : points) canvas.fillRect(QRectF(p.x() - h, p.y() - h, s, s), color);
}

void fillRotateCircle(QPainter& canvas, const QRectF& rect, const QColor& color, double zoom) {
  const double r = kRotateRadiusPx / zoom;
  const QPointF centre(rect.right() + kRotateOffsetPx / zoom, rect.center().y());
  canvas.setPen(Qt::NoPen);
  canvas.setBrush(color);
  canvas.drawEllipse(centre, r, r);
}

// Unselected contents pin: black outline.
void _drawContents(QPainter& canvas, const QRectF& rect, double angle, double zoom) {
  PinFrame frame(canvas, rect, angle);
  canvas.setPen(strokePen(kOutlineColor, kOutlinePx, zoom));
  strokeOutline(canvas, rect);
}

// Selected and ghost contents pin: outline and handles in one colour.
void _drawSelContents(QPainter& canvas, const QRectF& rect, double angle, const QColor& color, double zoom) {
  PinFrame frame(canvas, rect, angle);
  canvas.setPen(strokePen(color, kSelOutlinePx, zoom));
  strokeOutline(canvas, rect);
  fillHandles(canvas, rect, color, zoom);
}

// Unselected mini-map pin: its image (if any) at the shared opacity, then the black outline
// and diagonals over it.
void _drawMiniMap(QPainter& canvas, const QRectF& rect, double angle, const QImage* image, double zoom) {
  PinFrame frame(canvas, rect, angle);
  if (image != nullptr && !image->isNull()) {
    // Out-of-range settings are held to the range rather than wrapped: 150 % is opaque.
    const int alpha = std::clamp(miniMapOpacity(), 0, 100) * 255 / 100;
    if (alpha > 0) {
      canvas.setRenderHint(QPainter::Antialiasing, true);
      canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
      canvas.setOpacity(alpha / 255.0);
      canvas.drawImage(rect, *image, QRectF(image->rect()));
      canvas.setOpacity(1.0);
      canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
      canvas.setRenderHint(QPainter::Antialiasing, false);
    }
  }
  canvas.setPen(strokePen(kOutlineColor, kOutlinePx, zoom));
  strokeOutline(canvas, rect);
  strokeDiagonals(canvas, rect);
}

// Selected and ghost mini-map pin: outline, diagonals, handles and the rotation circle.
void _drawSelMiniMap(QPainter& canvas, const QRectF& rect, double angle, const QColor& color, double zoom) {
  PinFrame frame(canvas, rect, angle);
  canvas.setPen(strokePen(color, kSelOutlinePx, zoom));
  strokeOutline(canvas, rect);
  strokeDiagonals(canvas, rect);
  fillHandles(canvas, rect, color, zoom);
  fillRotateCircle(canvas, rect, color, zoom);
}

}  // namespace

int miniMapOpacity() { return gMiniMapOpacity; }
void setMiniMapOpacity(int percent) { gMiniMapOpacity = percent; }

void ContentsObj::draw(QPainter& canvas, CenterResource&, const Maper& maper) const {
  _drawContents(canvas, toQRectF(pin->bound), pin->angle, maper.zoom);
}

void ContentsObj::drawSel(QPainter& canvas, const Maper& maper) const {
  _drawSelContents(canvas, toQRectF(pin->bound), pin->angle, kSelColor, maper.zoom);
}

void ContentsObj::drawGhost(QPainter& canvas, const Rect& rect, double angle, const Maper& maper) const {
  _drawSelContents(canvas, toQRectF(rect), angle, kGhostColor, maper.zoom);
}

void MiniMapObj::draw(QPainter& canvas, CenterResource& resource, const Maper& maper) const {
  const QImage* image = resource.getImage(pin->imagePath);
  _drawMiniMap(canvas, toQRectF(pin->bound), pin->angle, image, maper.zoom);
}

void MiniMapObj::drawSel(QPainter& canvas, const Maper& maper) const {
  _drawSelMiniMap(canvas, toQRectF(pin->bound), pin->angle, kSelColor, maper.zoom);
}

void MiniMapObj::drawGhost(QPainter& canvas, const Rect& rect, double angle, const Maper& maper) const {
  _drawSelMiniMap(canvas, toQRectF(rect), angle, kGhostColor, maper.zoom);
}
