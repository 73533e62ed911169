#pragma once
// One map of the 지도 교체 dialog: the image fitted into the view, pins drawn over it as
// outlines (turned by their angle), and the numbered points of the point pairs. A click on
// the map gives a map point; a point pressed and dragged moves to where it is released. The
// wheel zooms about the pointer (a large map fitted into the view is too coarse to click a
// place exactly) and the right button drags the map.

#include <QColor>
#include <QImage>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/geometry.h"

class RemapMapView : public QWidget {
  Q_OBJECT
 public:
  struct Outline {
    Rect bound;
    double angle = 0.0;
  };

  // `mapSize`: the map in map units, over which the image is stretched.
  RemapMapView(const QImage& image, Size mapSize, QWidget* parent = nullptr);

  void setOutlines(std::vector<Outline> outlines, const QColor& colour);
  // Pair points in pair order (numbered from 1); `worst` is drawn apart; `pending` is a point
  // still waiting for its partner on the other map.
  void setMarkers(std::vector<Point> points, int worst, std::optional<Point> pending);

  // Where a map point is shown, and back.
  QPointF viewPoint(Point mapPt) const;
  Point mapPoint(QPointF viewPt) const;

 signals:
  void clicked(Point mapPt);
  void markerMoved(int index, Point mapPt);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QRectF mapRect() const;  // where the whole map is shown
  QRectF fitRect() const;  // ... when it is fitted into the view

  QImage image_;
  QImage shown_;       // the image scaled to fitRect(), made again on resize
  double zoom_ = 1.0;  // 1: fitted
  QPointF origin_;     // where map point (0, 0) is shown while zoomed
  std::optional<QPointF> panFrom_;
  Size mapSize_;
  std::vector<Outline> outlines_;
  QColor outlineColour_{0, 0, 0};
  std::vector<Point> markers_;
  int worst_ = -1;
  std::optional<Point> pending_;
  int dragging_ = -1;
  QPointF dragAt_;
};
