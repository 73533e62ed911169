#pragma once
// "주행 미리보기": the shown route's walk as a timeline, in a window of its own beside the
// editor. One row per pin the robot fired, in the order it first entered them, bars over a
// time axis in seconds with the problems marked, a playhead, and beneath the pins never
// reached. ▶ / ❚❚ plays the walk (the robot moves on the canvas, the playing pins light up);
// a click on a bar selects its pin and centres the map on it, a click elsewhere on the time
// axis moves the playhead. Ctrl with the wheel zooms the time axis.

#include <QAbstractScrollArea>
#include <QDialog>
#include <optional>

#include "canvas/route/timeline_picture.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QToolButton;
class RouteTools;

// The timeline, painted row by row as far as it shows.
class TimelineView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  TimelineView(RouteTools& tools, QWidget* parent = nullptr);

  // Null while there is no walk.
  const TimelinePicture* picture() const { return picture_ ? &*picture_ : nullptr; }
  TimelinePicture::View view() const;
  // Takes the walk anew (the document or the route changed).
  void rebuild(bool fit);
  // The pin (its index in the contents pin list) whose bar lies at a point of the viewport.
  std::optional<std::size_t> pinAt(QPointF pos) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void updateScrollBars();
  void followPlayhead();

  RouteTools& tools_;
  std::optional<TimelinePicture> picture_;
  double zoom_ = 20.0;
  bool fitPending_ = true;
};

class RoutePreviewPanel : public QDialog {
  Q_OBJECT
 public:
  RoutePreviewPanel(RouteTools& tools, QWidget* parent = nullptr);

  TimelineView* timeline() const { return timeline_; }
  QToolButton* playButton() const { return play_; }
  QComboBox* routeChoice() const { return routes_; }
  QDoubleSpinBox* speedField() const { return speed_; }
  QLabel* problemLabel() const { return problem_; }

 private:
  void refreshRoutes();
  void refreshPlay();

  RouteTools& tools_;
  QComboBox* routes_;
  QToolButton* play_;
  QDoubleSpinBox* speed_;
  QLabel* problem_;
  TimelineView* timeline_;
  bool fitNext_ = true;  // a new route: the next timeline fits its time into the panel
};
