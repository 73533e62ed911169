// The walk's timeline picture, painted into images: rows in the order the pins were first
// entered, bars where the times say at any zoom and scroll, the problem colours, the label
// column and the axis that stay put while the picture scrolls, the playhead, the pins never
// reached.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "canvas/route/timeline_picture.h"

namespace timeline_picture_test {

using route::Entry;
using route::PinReport;
using route::WalkReport;

Entry entry(double enter, double leave, double playsUntil, bool fires = true) {
  Entry e;
  e.enter = enter;
  e.leave = leave;
  e.playsUntil = playsUntil;
  e.fires = fires;
  e.shortStay = leave < playsUntil;
  return e;
}

// Pin 1 entered second and left early; pin 2 entered first, its content overlapping pin 3's;
// pin 3 entered last, left and re-entered while its content still played; pin 4 never reached.
WalkReport report() {
  WalkReport r;
  r.duration = 60.0;
  r.pins.resize(4);
  for (std::size_t i = 0; i < 4; ++i) r.pins[i].number = i + 1;
  r.pins[0].name = "입구";
  r.pins[0].entries = {entry(20.0, 22.0, 30.0)};
  r.pins[1].name = "로비";
  r.pins[1].entries = {entry(5.0, 45.0, 41.0)};
  r.pins[1].entries[0].playsWith = {3};
  r.pins[2].entries = {entry(40.0, 42.0, 50.0), entry(44.0, 55.0, 50.0, false)};
  r.pins[2].entries[0].playsWith = {2};
  r.pins[3].name = "창고";
  return r;
}

QFont font() { return QGuiApplication::font(); }

QImage painted(const TimelinePicture& picture, QSize size, const TimelinePicture::View& view) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  picture.paint(p, QRectF(QPointF(0, 0), QSizeF(size)), view);
  p.end();
  return image;
}

QColor at(const QImage& image, double x, double y) { return image.pixelColor(int(x), int(y)); }

const QColor kPlay(66, 133, 244);
const QColor kInside(120, 144, 156);
const QColor kShortStay(229, 57, 53);
const QColor kOverlap(142, 36, 170);
const QColor kReentry(255, 143, 0);

TEST(TimelinePicture, RowsFollowTheFirstEntryAndTheUnreachedAreListed) {
  const TimelinePicture picture(report(), font());
  EXPECT_EQ(picture.rows(), (std::vector<std::size_t>{1, 0, 2}));
  EXPECT_EQ(picture.notReached(), (std::vector<std::size_t>{4}));
  // The list beneath the rows: heading and one line per pin.
  const QSizeF size = picture.contentSize(10.0);
  EXPECT_GT(size.height(), picture.rowTop(3, {}) + 2 * 13);
  EXPECT_GE(size.width(), picture.labelWidth() + 600.0);

  // Content still playing when the route ends widens the axis to its end.
  WalkReport longer = report();
  longer.pins[0].entries[0].playsUntil = 90.0;
  const TimelinePicture wide(longer, font());
  EXPECT_DOUBLE_EQ(wide.fitZoom(900.0), 10.0);
  const QImage image = wide.image(10.0);
  const TimelinePicture::View view{10.0, 0.0, 0.0, std::nullopt};
  EXPECT_EQ(at(image, wide.xOf(88.0, view), wide.rowTop(1, view) + wide.rowHeight() * 0.25), kShortStay);
}

// Where each bar lies and what colour it has, at two zooms and scrolled both ways: the colours
// at times inside each span, nothing just outside it.
TEST(TimelinePicture, BarsLieWhereTheTimesSayAtAnyZoomAndScroll) {
  const TimelinePicture picture(report(), font());
  const struct { double pps, scrollX, scrollY; } views[] = {{10.0, 0.0, 0.0}, {25.0, 300.0, 0.0}, {25.0, 450.0, 22.0}};
  for (const auto& v : views) {
    SCOPED_TRACE(v.pps + v.scrollX + v.scrollY);
    const TimelinePicture::View view{v.pps, v.scrollX, v.scrollY, std::nullopt};
    const QImage image = painted(picture, QSize(1200, 400), view);
    const double rh = picture.rowHeight();
    const auto play = [&](std::size_t row) { return picture.rowTop(row, view) + rh * 0.25; };
    const auto inside = [&](std::size_t row) { return picture.rowTop(row, view) + rh - 5.0; };
    const auto x = [&](double t) { return picture.xOf(t, view); };
    const auto check = [&](double t, double y, const QColor& want, bool is) {
      if (x(t) < picture.labelWidth() + 2 || x(t) >= 1200 || y < picture.headerHeight() + 1) return;
      EXPECT_EQ(at(image, x(t), y) == want, is) << "t=" << t << " y=" << y;
    };
    // Row 1 is pin 1: plays 20 to 30 and is left at 22.
    if (v.scrollY == 0.0) {
      check(21.0, play(1), kPlay, true);
      check(19.5, play(1), kPlay, false);
      check(22.0 - 3.0 / v.pps, play(1), kPlay, true);  // red from the very moment it is left
      check(22.0 + 3.0 / v.pps, play(1), kShortStay, true);
      check(26.0, play(1), kShortStay, true);
      check(30.5, play(1), kShortStay, false);
      check(21.0, inside(1), kInside, true);
      check(23.0, inside(1), kInside, false);
    }
    // Row 0 is pin 2: overlapping content from 5 to 41, inside until 45.
    check(20.0, play(0), kOverlap, true);
    check(42.0, play(0), kOverlap, false);
    check(43.0, inside(0), kInside, true);
    // Row 2 is pin 3: left at 42 while playing until 50, back at 44 (a re-entry) until 55.
    check(46.0, play(2), kShortStay, true);
    check(50.0 + 10.0 / v.pps, play(2), kShortStay, false);
    check(52.0, inside(2), kReentry, true);
    check(43.0, inside(2), kReentry, false);
  }
}

// The names and the axis stay where they are: the label column over the scrolled bars, the
// header over the scrolled rows.
TEST(TimelinePicture, LabelsAndAxisStayWhileThePictureScrolls) {
  const TimelinePicture picture(report(), font());
  const auto barColour = [](const QColor& c) { return c == kOverlap || c == kInside || c == kPlay; };
  // Pin 2's bars run from 5 s, scrolled off to the left under the labels: none shows there.
  const TimelinePicture::View left{10.0, 400.0, 0.0, std::nullopt};
  const QImage scrolledLeft = painted(picture, QSize(600, 300), left);
  ASSERT_TRUE(barColour(at(scrolledLeft, picture.xOf(44.0, left), picture.rowTop(0, left) + picture.rowHeight() - 5)));
  for (int x = 0; x < int(picture.labelWidth()); ++x)
    for (int y = int(picture.headerHeight()); y < scrolledLeft.height(); ++y)
      ASSERT_FALSE(barColour(scrolledLeft.pixelColor(x, y))) << x << "," << y;
  // Row 0 scrolled up under the header, below the legend: the header hides it.
  const TimelinePicture::View up{10.0, 0.0, 30.0, std::nullopt};
  const QImage scrolledUp = painted(picture, QSize(600, 300), up);
  ASSERT_LT(picture.rowTop(0, up) + 3.0, picture.headerHeight());
  const double x = picture.xOf(40.5, up);  // pin 2 plays and pin 3 is entered
  ASSERT_TRUE(barColour(at(scrolledUp, x, picture.rowTop(2, up) + picture.rowHeight() - 5)));
  for (int y = int(picture.headerHeight() - 26.0); y < int(picture.headerHeight()); ++y)
    EXPECT_FALSE(barColour(at(scrolledUp, x, y))) << y;
}

TEST(TimelinePicture, PlayheadIsALineAtItsTimeAndTheImageIsTheWholePicture) {
  const TimelinePicture picture(report(), font());
  const double pps = picture.fitZoom(600.0);
  EXPECT_DOUBLE_EQ(pps, 10.0);
  const QImage image = picture.image(pps, 33.0);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), picture.contentSize(pps).toSize());
  const TimelinePicture::View view{pps, 0.0, 0.0, 33.0};
  const double x = picture.xOf(33.0, view);
  EXPECT_EQ(x, picture.labelWidth() + 330.0);
  // Across every row, even over pin 2's bar.
  for (std::size_t row = 0; row < 3; ++row)
    EXPECT_EQ(at(image, x, picture.rowTop(row, view) + picture.rowHeight() * 0.25), QColor(33, 33, 33)) << row;
  EXPECT_EQ(at(image, x + 4.0, picture.rowTop(0, view) + picture.rowHeight() * 0.25), kOverlap);
  // The same picture painted with the view scrolled is the image moved.
  const TimelinePicture::View scrolled{pps, 100.0, 0.0, 33.0};
  const QImage part = painted(picture, QSize(500, image.height()), scrolled);
  EXPECT_EQ(at(part, x - 100.0, picture.rowTop(1, scrolled) + 2.0), at(image, x, picture.rowTop(1, view) + 2.0));
}

// A walk that reached nothing, and one of no time: a picture all the same, never a division
// by zero or a null image.
TEST(TimelinePicture, EmptyAndTimelessWalksStillPaint) {
  WalkReport none;
  none.duration = 0.0;
  none.pins.resize(2);
  none.pins[0].number = 1;
  none.pins[1].number = 2;
  const TimelinePicture picture(none, font(), QStringLiteral("제목"));
  EXPECT_TRUE(picture.rows().empty());
  EXPECT_EQ(picture.notReached(), (std::vector<std::size_t>{1, 2}));
  const QImage image = picture.image(picture.fitZoom(1200.0));
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 100);
}

}  // namespace timeline_picture_test
