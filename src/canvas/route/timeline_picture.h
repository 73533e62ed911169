#pragma once
// The walk's timeline as a picture: one row per pin the robot entered, in the order it first
// entered them (number and name at the left), the content's playing time as a bar over a time
// axis in seconds, the robot's time inside the pin as a thin bar beneath, and the problems
// marked in colour and with a small mark each: content that plays on after the robot left,
// content that plays at the same time as another's, the robot coming back while it plays.
// Beneath the rows, the pins the robot never reached. A legend above the axis says which
// colour and mark is which.
//
// The same picture is painted into a window's panel (a part of it, scrolled and zoomed) and
// into an image for a file. Plain Qt Gui.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "core/route/route_walk.h"

class TimelinePicture {
 public:
  // How the picture lies in the rectangle it is painted into. The label column stays at the
  // left while the time scrolls; the legend and the axis stay at the top while the rows scroll.
  struct View {
    double pixelsPerSecond = 20.0;   // the zoom of the time axis
    double scrollX = 0.0;            // pixels of the time axis scrolled off to the left
    double scrollY = 0.0;            // pixels of the rows (and the list beneath) scrolled off at the top
    std::optional<double> playhead;  // seconds from the route's start
  };

  // `title` (one line above the legend, e.g. the walk's summary) may be empty: no title line.
  TimelinePicture(route::WalkReport report, const QFont& font, QString title = {});

  const route::WalkReport& report() const { return report_; }
  // Per row, the index in report().pins of the pin it shows.
  const std::vector<std::size_t>& rows() const { return rows_; }
  // The numbers of the pins never reached, ascending.
  const std::vector<std::size_t>& notReached() const { return notReached_; }

  // Where things lie, in pixels from the painted rectangle's top left.
  double labelWidth() const { return labelWidth_; }
  double headerHeight() const { return headerHeight_; }
  double rowHeight() const { return rowHeight_; }
  double xOf(double seconds, const View& view) const;
  double rowTop(std::size_t row, const View& view) const;
  // The time at a horizontal position (the playhead a click in the panel sets).
  double secondsAt(double x, const View& view) const;

  // The whole picture's size at a zoom: what a panel scrolls over.
  QSizeF contentSize(double pixelsPerSecond) const;
  // Seconds the axis runs to: the route's end, or the end of content still playing after it.
  double timeExtent() const { return extent_; }
  // The zoom at which the whole time fits into `axisWidth` pixels.
  double fitZoom(double axisWidth) const;

  // Paints into `rect` on white, clipped to it.
  void paint(QPainter& painter, const QRectF& rect, const View& view) const;
  // The whole picture at a zoom; null when an image that large cannot be made.
  QImage image(double pixelsPerSecond, std::optional<double> playhead = std::nullopt) const;

 private:
  void paintHeader(QPainter& p, const QRectF& rect, const View& view) const;
  void paintRows(QPainter& p, const QRectF& rect, const View& view) const;
  void paintNotReached(QPainter& p, const QRectF& rect, const View& view) const;
  double tickStep(double pixelsPerSecond) const;
  double listTop(const View& view) const;

  route::WalkReport report_;
  QFont font_;
  QFont boldFont_;
  QString title_;
  std::vector<std::size_t> rows_;
  std::vector<std::size_t> notReached_;
  std::vector<QString> labels_;  // per row
  double extent_ = 0.0;
  double labelWidth_ = 0.0;
  double headerHeight_ = 0.0;
  double rowHeight_ = 0.0;
  double lineHeight_ = 0.0;
  double ascent_ = 0.0;
};
