/*
 * Draws a route walk report as a timeline picture. There is one row per pin the robot reached,
 * with a thin bar while the robot was inside and a thicker bar while content played, and marks
 * where something went wrong. A header holds the title, a legend and the time axis, and a list of
 * the pins never reached follows the rows. The constructor measures the font, orders the rows, and
 * fixes the time extent and the label column once. paint then maps seconds to x through
 * labelWidth_, the zoom and the scroll; image renders the whole content at one zoom into a bitmap.
 */
#include "canvas/route/timeline_picture.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kFontPixels = 13;
constexpr double kPad = 8.0;
// A longer label is cut with an ellipsis, and the label column does not grow any wider for it.
constexpr double kMaxLabelWidth = 240.0;
constexpr double kRightMargin = 48.0;  // room for the last tick's number
constexpr double kMinTickGap = 64.0;   // pixels between two numbered ticks at least
constexpr double kTickLength = 6.0;
constexpr double kMarkSize = 7.0;
// A picture larger than this is no picture anyone opens; the image is not made.
constexpr double kMaxImageSide = 1 << 20;
// A quarter of a gigabit of pixels, which at the four bytes a pixel of Format_RGB32 comes to one
// gigabyte.
constexpr double kMaxImagePixels = 256.0 * 1024 * 1024;

const QColor kBackground(255, 255, 255);
const QColor kStripe(246, 247, 249);
const QColor kGridLine(225, 228, 232);
const QColor kText(33, 33, 33);
const QColor kMutedText(97, 97, 97);
const QColor kAxis(117, 117, 117);
const QColor kPlay(66, 133, 244);      // the content playing
const QColor kInside(120, 144, 156);   // the robot inside the pin
const QColor kShortStay(229, 57, 53);  // playing on after the robot left
const QColor kOverlap(142, 36, 170);   // playing while another pin's content plays
const QColor kReentry(255, 143, 0);    // the robot back while the content still plays
const QColor kPlayhead(33, 33, 33);

const char* const kPlayText = "재생";
const char* const kInsideText = "안에 있음";
const char* const kAxisText = "시간(초)";

// A string_view need not end in a null, so its length is passed along with its data.
QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

enum class Mark { shortStay, overlap, reentry };

// A small shape centred on `at`: a triangle pointing down where the robot left too early, a
// diamond where content started over another's, a circle where the robot came back.
void drawMark(QPainter& p, Mark mark, QPointF at) {
  // Half the mark's size: every shape fits in a square seven pixels wide around its centre.
  const double s = kMarkSize / 2.0;
  QPainterPath path;
  switch (mark) {
    case Mark::shortStay:
      path.moveTo(at.x() - s, at.y() - s);
      path.lineTo(at.x() + s, at.y() - s);
      path.lineTo(at.x(), at.y() + s);
      path.closeSubpath();
      break;
    case Mark::overlap:
      path.moveTo(at.x(), at.y() - s);
      path.lineTo(at.x() + s, at.y());
      path.lineTo(at.x(), at.y() + s);
      path.lineTo(at.x() - s, at.y());
      path.closeSubpath();
      break;
    case Mark::reentry: path.addEllipse(at, s, s); break;
  }
  const QColor colour = mark == Mark::shortStay ? kShortStay : mark == Mark::overlap ? kOverlap : kReentry;
  // The outline takes the background colour, which sets the mark off from a bar of the same colour
  // under it.
  p.setPen(QPen(kBackground, 1.0));
  p.setBrush(colour);
  p.drawPath(path);
}

// A zoom that is zero, negative, infinite or NaN becomes one pixel a second, so divisions by it
// and lengths scaled by it stay finite.
double sanePixelsPerSecond(double pps) { return std::isfinite(pps) && pps > 0.0 ? pps : 1.0; }

}  // namespace

TimelinePicture::TimelinePicture(route::WalkReport report, const QFont& font, QString title)
    : report_(std::move(report)), font_(font), title_(std::move(title)) {
  // Both fonts are set to 13 pixels whatever size the given font had, so every measure below is
  // taken at that size.
  font_.setPixelSize(kFontPixels);
  boldFont_ = font_;
  boldFont_.setBold(true);
  const QFontMetricsF metrics(font_);
  lineHeight_ = std::ceil(metrics.height());
  ascent_ = metrics.ascent();
  // Rows are at least 22 pixels high, or the line height plus four pixels above and below when the
  // font is taller.
  rowHeight_ = std::max(22.0, lineHeight_ + 8.0);

  // Rows in the order the robot first entered the pins; pins entered at the same moment by
  // their numbers.
  for (std::size_t i = 0; i < report_.pins.size(); ++i) {
    // Pins that were not reached keep only their number; paintNotReached looks each one up again
    // as pins[number - 1].
    if (report_.pins[i].reached())
      rows_.push_back(i);
    else
      notReached_.push_back(report_.pins[i].number);
  }
  // stable_sort keeps pins with equal first-entry times in the order they have in the report.
  std::stable_sort(rows_.begin(), rows_.end(), [this](std::size_t a, std::size_t b) {
    return report_.pins[a].entries.front().enter < report_.pins[b].entries.front().enter;
  });

  // The extent runs to the end of the route or to the latest moment any content plays, whichever
  // is later; a negative duration counts as zero.
  extent_ = std::max(0.0, report_.duration);
  for (const route::PinReport& pin : report_.pins)
    for (const route::Entry& e : pin.entries) extent_ = std::max(extent_, e.playsUntil);

  // The axis unit starts the widest measure, because paintHeader draws it right-aligned inside the
  // label column.
  double widest = metrics.horizontalAdvance(QString::fromUtf8(kAxisText));
  labels_.reserve(rows_.size());
  for (std::size_t row : rows_) {
    const route::PinReport& pin = report_.pins[row];
    QString label = QString::number(pin.number);
    if (!pin.name.empty()) label += ' ' + text(pin.name);
    // Each width is capped at 240 before the comparison, to match the elided text that is stored
    // next.
    widest = std::max(widest, std::min(kMaxLabelWidth, metrics.horizontalAdvance(label)));
    labels_.push_back(metrics.elidedText(label, Qt::ElideRight, kMaxLabelWidth));
  }
  // A pad on either side of the widest label, rounded up: a widest label of 100.4 gives
  // ceil(116.4) = 117.
  labelWidth_ = std::ceil(kPad + widest + kPad);
  // Title, legend, the ticks' numbers and the ticks.
  headerHeight_ = kPad + (title_.isEmpty() ? 0.0 : lineHeight_ + 4.0) + lineHeight_ + 6.0 + lineHeight_ + kTickLength;
}

// Zero seconds sits at the edge of the label column. For example, with labelWidth_ 117, 20 pixels
// a second and scrollX 50, ten seconds lands at 117 + 200 - 50 = 267.
double TimelinePicture::xOf(double seconds, const View& view) const {
  return labelWidth_ + seconds * sanePixelsPerSecond(view.pixelsPerSecond) - view.scrollX;
}

// Rows begin under the header and move up as scrollY grows. A row equal to rows_.size() gives the
// bottom of the last row.
double TimelinePicture::rowTop(std::size_t row, const View& view) const {
  return headerHeight_ + double(row) * rowHeight_ - view.scrollY;
}

// The inverse of xOf: with the same numbers, x 267 gives (267 - 117 + 50) / 20 = 10 seconds.
double TimelinePicture::secondsAt(double x, const View& view) const {
  return (x - labelWidth_ + view.scrollX) / sanePixelsPerSecond(view.pixelsPerSecond);
}

double TimelinePicture::listTop(const View& view) const { return rowTop(rows_.size(), view) + kPad; }

// The whole picture at one zoom. It is as wide as the time area plus the label column and margin,
// or wider when the title or legend needs it. It is as tall as the header, all rows, and the
// unreached list with its heading.
QSizeF TimelinePicture::contentSize(double pixelsPerSecond) const {
  const QFontMetricsF metrics(font_);
  const QFontMetricsF bold(boldFont_);
  double width = labelWidth_ + extent_ * sanePixelsPerSecond(pixelsPerSecond) + kRightMargin;
  width = std::max(width, kPad + bold.horizontalAdvance(title_) + kPad);
  // The legend: five entries of a swatch, a mark and a word.
  double legend = kPad;
  // Each width here must match what paintHeader's swatch advances for an entry: 18 + 2, the mark
  // plus 2, then the word plus 16.
  for (const QString& word : {QString::fromUtf8(kPlayText), QString::fromUtf8(kInsideText), text(route::kShortStayText),
                              text(route::kOverlapText), text(route::kReentryText)})
    legend += 18.0 + kMarkSize + 4.0 + metrics.horizontalAdvance(word) + 16.0;
  width = std::max(width, legend);
  // One line for the heading, and one for each unreached pin.
  const double listLines = 1.0 + double(notReached_.size());
  const double height = headerHeight_ + double(rows_.size()) * rowHeight_ + kPad + listLines * lineHeight_ + kPad;
  // A zoom that fits the time to a width gives that width back within rounding.
  return {std::ceil(width - 1e-6), std::ceil(height - 1e-6)};
}

double TimelinePicture::fitZoom(double axisWidth) const {
  // With no time to show, the zoom is a fixed 20 pixels a second; the negated test also catches
  // NaN.
  if (!(extent_ > 0.0)) return 20.0;
  // For example, 600 pixels over 30 seconds gives 20 pixels a second; the clamp keeps the zoom
  // above zero and at most 1000.
  return std::clamp(axisWidth / extent_, 1e-9, 1000.0);
}

double TimelinePicture::tickStep(double pixelsPerSecond) const {
  // 1, 2, 5 times a power of ten: the first that leaves room for the numbers.
  const double least = kMinTickGap / pixelsPerSecond;
  double power = std::pow(10.0, std::floor(std::log10(least)));
  // The guard bounds the search to eight powers of ten; past that, the bare least gap is used as
  // the step.
  for (int guard = 0; guard < 8; ++guard, power *= 10.0)
    for (double m : {1.0, 2.0, 5.0})
      if (m * power >= least) return m * power;
  return least;
}

void TimelinePicture::paint(QPainter& p, const QRectF& rect, const View& given) const {
  View view = given;
  // The zoom is made sane once here, so every helper below sees the same value.
  view.pixelsPerSecond = sanePixelsPerSecond(view.pixelsPerSecond);
  p.save();
  // Clipped and translated, so the helpers draw in an area whose origin is the rect's top-left
  // corner.
  p.setClipRect(rect);
  p.translate(rect.topLeft());
  const QRectF area(0.0, 0.0, rect.width(), rect.height());
  p.fillRect(area, kBackground);
  p.setFont(font_);
  // The header is painted last, over its own background, so rows scrolled up under it are hidden.
  paintRows(p, area, view);
  paintNotReached(p, area, view);
  paintHeader(p, area, view);
  if (view.playhead) {
    const double x = xOf(*view.playhead, view);
    // The playhead is drawn only between the edge of the label column and the right side, with a
    // pixel of slack on each side.
    if (x >= labelWidth_ - 1.0 && x <= area.width() + 1.0) {
      const double axisY = headerHeight_ - kTickLength;
      p.setPen(QPen(kPlayhead, 2.0));
      // The line runs from the axis down to the bottom of the last row, or to the area's bottom if
      // that comes first; a downward triangle above the axis marks its head.
      p.drawLine(QPointF(x, axisY), QPointF(x, std::min(area.height(), rowTop(rows_.size(), view))));
      QPainterPath head;
      head.moveTo(x - 5.0, axisY - 8.0);
      head.lineTo(x + 5.0, axisY - 8.0);
      head.lineTo(x, axisY);
      head.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(kPlayhead);
      p.drawPath(head);
    }
  }
  p.restore();
}

void TimelinePicture::paintHeader(QPainter& p, const QRectF& area, const View& view) const {
  p.fillRect(QRectF(0.0, 0.0, area.width(), headerHeight_), kBackground);
  double y = kPad;
  if (!title_.isEmpty()) {
    p.setFont(boldFont_);
    p.setPen(kText);
    p.drawText(QPointF(kPad, y + ascent_), title_);
    p.setFont(font_);
    y += lineHeight_ + 4.0;
  }

  // The legend: what each colour and mark means.
  const QFontMetricsF metrics(font_);
  double x = kPad;
  const double middle = y + lineHeight_ / 2.0;
  // Each legend entry moves x along: a bar 18 pixels wide, a slot for the mark (left empty when
  // there is none), then the word and a gap of 16 pixels.
  const auto swatch = [&](const QColor& colour, double height, std::optional<Mark> mark, const QString& word) {
    p.fillRect(QRectF(x, middle - height / 2.0, 18.0, height), colour);
    x += 18.0 + 2.0;
    if (mark) drawMark(p, *mark, QPointF(x + kMarkSize / 2.0, middle));
    x += kMarkSize + 2.0;
    p.setPen(kText);
    p.drawText(QPointF(x, y + ascent_), word);
    x += metrics.horizontalAdvance(word) + 16.0;
  };
  // The same height as the play bars in paintRows, so the legend's bars look like the rows' bars.
  const double barHeight = std::round(rowHeight_ * 0.45);
  swatch(kPlay, barHeight, std::nullopt, QString::fromUtf8(kPlayText));
  swatch(kInside, 4.0, std::nullopt, QString::fromUtf8(kInsideText));
  swatch(kShortStay, barHeight, Mark::shortStay, text(route::kShortStayText));
  swatch(kOverlap, barHeight, Mark::overlap, text(route::kOverlapText));
  swatch(kReentry, 4.0, Mark::reentry, text(route::kReentryText));

  // The axis: a number every few ticks' worth of pixels, over the time area only.
  const double axisY = headerHeight_ - 1.0;
  const double numbersY = axisY - kTickLength - 3.0;
  p.setPen(kAxis);
  p.drawLine(QPointF(labelWidth_, axisY), QPointF(area.width(), axisY));
  p.setPen(kMutedText);
  const QString unit = QString::fromUtf8(kAxisText);
  p.drawText(QPointF(labelWidth_ - kPad - metrics.horizontalAdvance(unit), numbersY), unit);

  const double step = tickStep(view.pixelsPerSecond);
  // As many decimals as the step needs: a step of 0.5 gives one, 0.05 gives two, and whole steps
  // give none.
  const int decimals = step >= 1.0 ? 0 : int(std::ceil(-std::log10(step)));
  // The first tick is the last multiple of the step at or before the start of the time area, and
  // never before zero.
  const double first = std::max(0.0, std::floor(secondsAt(labelWidth_, view) / step)) * step;
  // Ticks stop at the extent or at the right edge, whichever comes earlier in time.
  const double last = std::min(extent_, secondsAt(area.width(), view));
  p.save();
  // The clip starts a pad left of the time area, so the number centred on the zero tick is not cut
  // in half.
  p.setClipRect(QRectF(labelWidth_ - kPad, 0.0, area.width(), headerHeight_));
  // t is recomputed from i on each pass, so rounding does not pile up. The small slack keeps a
  // tick that falls exactly on last, and 10000 bounds the loop.
  for (double t = first, i = 0; t <= last + step * 1e-9 && i < 10000; ++i, t = first + i * step) {
    const double x = xOf(t, view);
    p.setPen(kAxis);
    p.drawLine(QPointF(x, axisY - kTickLength), QPointF(x, axisY));
    const QString number = QString::number(t, 'f', decimals);
    p.setPen(kMutedText);
    p.drawText(QPointF(x - metrics.horizontalAdvance(number) / 2.0, numbersY), number);
  }
  p.restore();
}

void TimelinePicture::paintRows(QPainter& p, const QRectF& area, const View& view) const {
  if (rows_.empty()) return;
  const double top = headerHeight_;
  // These are the rows whose band meets the area below the header. For example, with rows 22
  // pixels high, scrollY 50, an area 400 high and a header of 80: first is floor(50/22) = 2, and
  // end is ceil(370/22) = 17.
  const std::size_t first = std::size_t(std::clamp(std::floor(view.scrollY / rowHeight_), 0.0, double(rows_.size())));
  const std::size_t end =
      std::size_t(std::clamp(std::ceil((view.scrollY + area.height() - top) / rowHeight_), 0.0, double(rows_.size())));
  if (first >= end) return;

  // The time area: stripes, the ticks' lines and the bars, clipped beside the labels.
  const double timeLeft = labelWidth_;
  const double visibleFrom = secondsAt(timeLeft, view);
  const double visibleTo = secondsAt(area.width(), view);
  // A span in pixels, cut to what is visible (times far off would overflow the painter), at
  // least one pixel wide so that a moment shows.
  const auto span = [&](double from, double to, double y, double height, const QColor& colour) {
    if (to < visibleFrom || from > visibleTo) return;
    // Each end is cut to one pixel past the visible edge, which keeps x small while the bar still
    // runs off the side.
    double left = xOf(std::max(from, visibleFrom - 1.0 / view.pixelsPerSecond), view);
    double right = xOf(std::min(to, visibleTo + 1.0 / view.pixelsPerSecond), view);
    if (right - left < 1.0) right = left + 1.0;
    p.fillRect(QRectF(left, y, right - left, height), colour);
  };
  const auto visible = [&](double t) { return t >= visibleFrom && t <= visibleTo; };

  p.save();
  // Stripes, grid lines and bars clip to the time area under the header and never reach into the
  // label column.
  p.setClipRect(QRectF(timeLeft, top, std::max(0.0, area.width() - timeLeft), area.height() - top));
  const double step = tickStep(view.pixelsPerSecond);
  const double rowsBottom = std::min(area.height(), rowTop(rows_.size(), view));
  for (std::size_t row = first; row < end; ++row)
    if (row % 2 == 1) p.fillRect(QRectF(0.0, rowTop(row, view), area.width(), rowHeight_), kStripe);
  p.setPen(kGridLine);
  // Grid lines use the header's tick step, start at the first multiple at or before the visible
  // start, and stop at the extent.
  for (double i = std::max(0.0, std::floor(visibleFrom / step)); i * step <= visibleTo && i * step <= extent_; ++i)
    p.drawLine(QPointF(xOf(i * step, view), top), QPointF(xOf(i * step, view), rowsBottom));
  // Content that plays on after the route ended: where the route ended.
  if (extent_ > report_.duration && visible(report_.duration)) {
    p.setPen(QPen(kAxis, 1.0, Qt::DashLine));
    p.drawLine(QPointF(xOf(report_.duration, view), top), QPointF(xOf(report_.duration, view), rowsBottom));
  }

  const double playHeight = std::round(rowHeight_ * 0.45);
  const double insideHeight = 4.0;
  for (std::size_t row = first; row < end; ++row) {
    const double y = rowTop(row, view);
    const double playY = y + 3.0;
    const double insideY = y + rowHeight_ - insideHeight - 3.0;
    const route::PinReport& pin = report_.pins[rows_[row]];
    for (const route::Entry& e : pin.entries) {
      // The inside bar uses kInside for an entry that fired and kReentry for one that did not.
      span(e.enter, e.leave, insideY, insideHeight, e.fires ? kInside : kReentry);
      // A play bar is drawn only when the content plays past the entry; it uses kOverlap when
      // other pins' content plays with it.
      if (e.fires && e.playsUntil > e.enter)
        span(e.enter, e.playsUntil, playY, playHeight, e.playsWith.empty() ? kPlay : kOverlap);
      // The short-stay part is drawn over the play bar, from the moment the robot left until the
      // content ends.
      if (e.shortStay) span(e.leave, e.playsUntil, playY, playHeight, kShortStay);
    }
    // Marks over the bars, so that a short bar still shows what is wrong with it.
    for (const route::Entry& e : pin.entries) {
      // Marks are drawn only at moments in view; the clip above still applies to them.
      if (e.fires && !e.playsWith.empty() && visible(e.enter))
        drawMark(p, Mark::overlap, QPointF(xOf(e.enter, view), playY + playHeight / 2.0));
      if (!e.fires && visible(e.enter))
        drawMark(p, Mark::reentry, QPointF(xOf(e.enter, view), insideY + insideHeight / 2.0));
      if (e.shortStay && visible(e.leave)) drawMark(p, Mark::shortStay, QPointF(xOf(e.leave, view), y + 1.0));
    }
  }
  p.restore();

  // The labels, over a column of their own.
  p.fillRect(QRectF(0.0, top, labelWidth_, area.height() - top), kBackground);
  p.save();
  // Labels clip to their own column, under the header.
  p.setClipRect(QRectF(0.0, top, labelWidth_, area.height() - top));
  p.setPen(kText);
  // This baseline centres one line of text within the row.
  const double baseline = (rowHeight_ - lineHeight_) / 2.0 + ascent_;
  for (std::size_t row = first; row < end; ++row) {
    if (row % 2 == 1) p.fillRect(QRectF(0.0, rowTop(row, view), labelWidth_, rowHeight_), kStripe);
    // labels_ is indexed by row because it was built in the order of rows_.
    p.drawText(QPointF(kPad, rowTop(row, view) + baseline), labels_[row]);
  }
  p.restore();
}

void TimelinePicture::paintNotReached(QPainter& p, const QRectF& area, const View& view) const {
  const double top = listTop(view);
  // Nothing is drawn once the list starts below the bottom of the area.
  if (top > area.height()) return;
  p.save();
  // The list clips to the area below the header, so it scrolls under the header like the rows.
  p.setClipRect(QRectF(0.0, headerHeight_, area.width(), area.height() - headerHeight_));
  const QString heading = notReached_.empty()
                              ? text(route::kNotReachedText) + QString::fromUtf8(": 없음")
                              : text(route::kNotReachedText) + QString::fromUtf8(" %1개").arg(notReached_.size());
  // The heading is drawn only while some of it still shows below the header.
  if (top + lineHeight_ >= headerHeight_) {
    p.setFont(boldFont_);
    p.setPen(kText);
    p.drawText(QPointF(kPad, top + ascent_), heading);
    p.setFont(font_);
  }
  // Only the lines in sight: the list may hold every pin of a large project.
  const double firstLine = std::max(0.0, std::floor((headerHeight_ - top) / lineHeight_) - 1.0);
  p.setPen(kMutedText);
  for (std::size_t i = std::size_t(firstLine); i < notReached_.size(); ++i) {
    const double y = top + double(i + 1) * lineHeight_;
    if (y > area.height()) break;
    // Each pin is found again by its number to get its name for the line.
    const route::PinReport& pin = report_.pins[notReached_[i] - 1];
    QString line = QString::number(pin.number);
    if (!pin.name.empty()) line += ' ' + text(pin.name);
    p.drawText(QPointF(kPad + 12.0, y + ascent_), line);
  }
  p.restore();
}

QImage TimelinePicture::image(double pixelsPerSecond, std::optional<double> playhead) const {
  const QSizeF size = contentSize(pixelsPerSecond);
  // A picture beyond either limit gives a null image, and no allocation is tried.
  if (size.width() > kMaxImageSide || size.height() > kMaxImageSide || size.width() * size.height() > kMaxImagePixels)
    return {};
  QImage picture(size.toSize(), QImage::Format_RGB32);
  // A failed allocation also gives a null image.
  if (picture.isNull()) return {};
  QPainter p(&picture);
  // With zero scroll and a rect the size of the whole content, everything is drawn into the image.
  paint(p, QRectF(QPointF(0.0, 0.0), size), View{pixelsPerSecond, 0.0, 0.0, playhead});
  p.end();
  return picture;
}
