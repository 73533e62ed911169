#pragma once
// The route over the map: the shown route (its line, its points, its stops), the route being
// drawn with a line to the pointer, the pins whose content plays at the playhead, lit, and the
// robot's marker. It takes the pointer before the pins while a route is drawn, and on the
// shown drawn route's points (drag moves one, a right click deletes it, a double click asks
// for its stop time).

#include <QPointF>
#include <cstddef>
#include <optional>

#include "core/geometry.h"
#include "ui/center_widget/obj_widget.h"

class RouteTools;

class RouteOverlay : public CanvasOverlay {
 public:
  // Display pixels within which a press takes a route's point.
  static constexpr double kPointReach = 7.0;

  explicit RouteOverlay(RouteTools& tools) : tools_(tools) {}

  bool mouseEvent(const QMouseEvent& event, const Maper& maper) override;
  void paint(QPainter& painter, const Maper& maper) override;

  // The point of the shown drawn route being dragged, if any.
  std::optional<std::size_t> dragged() const { return dragIndex_; }

 private:
  bool drawingEvent(const QMouseEvent& event, const Maper& maper);
  // The shown drawn route's point within reach of a display position.
  std::optional<std::size_t> pointAt(QPointF dp, const Maper& maper) const;

  RouteTools& tools_;
  std::optional<Point> hover_;  // map pixels, while drawing
  std::optional<std::size_t> dragIndex_;
  Point dragAt_;  // map pixels
};
