// Panning with the secondary button and zooming with the wheel.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>

#include "canvas/maper.h"
#include "canvas/maper_navigate.h"
#include "canvas/obj_edit.h"
#include "core/main_cubit.h"

namespace maper_navigate_test {

// Builds a non-scroll event; buttons is a bitmask such as kSecondaryButton.
PointerEvent at(Point p, int buttons = 0) {
  PointerEvent e;
  e.position = p;
  e.buttons = buttons;
  return e;
}

PointerEvent scroll(Point p, Point delta, bool shift = false) {
  PointerEvent e = at(p);
  e.shift = shift;
  // Only the scroll flag and delta make the event a wheel step; the position still travels with
  // it.
  e.isScroll = true;
  e.scrollDelta = delta;
  return e;
}

class NavigatorTest : public ::testing::Test {
 protected:
  NavigatorTest() {
    // The origin at (500, 500) is the map point drawn at the centre of the 800 x 600 view.
    maper.orgPt = {500, 500};
    maper.viewSize = {800, 600};
    // Counts each state emission, to tell whether a commit reached the cubit.
    cubit.subscribe([this](const MainState&) { ++emitted; });
  }

  // Paints the pan preview with the map-to-display transformation and counts the pixels
  // that are clearly cyan-ish (the arrow is smoothed) and clearly dark (the label).
  struct Drawn {
    int cyan = 0;
    int dark = 0;
    QImage image;
  };
  Drawn paint() const {
    Drawn d;
    d.image = QImage(800, 600, QImage::Format_ARGB32);
    d.image.fill(Qt::white);
    QPainter p(&d.image);
    // display = (map - orgPt) * zoom + (400, 300). At zoom 2 the map point (550, 500) lands on
    // display (500, 300).
    p.translate(400, 300);
    p.scale(maper.zoom, maper.zoom);
    p.translate(-maper.orgPt.x, -maper.orgPt.y);
    nav.drawMapNavigateGhostObj(p, maper);
    p.end();
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        const QColor c = d.image.pixelColor(x, y);
        if (c.red() < 60 && c.green() > 150 && c.blue() > 170) ++d.cyan;
        if (qGray(c.rgb()) < 100) ++d.dark;
      }
    return d;
  }

  MainCubit cubit;
  Maper maper;
  Gesture gesture;
  MaperNavigator nav{gesture};
  int emitted = 0;
};

TEST_F(NavigatorTest, RightDragPansOnReleaseOnly) {
  maper.zoom = 2;
  nav.onPointerDown(at({400, 300}, kSecondaryButton), maper);
  nav.onPointerMove(at({450, 300}, kSecondaryButton), maper);
  nav.onPointerMove(at({500, 300}, kSecondaryButton), maper);
  EXPECT_EQ(maper.orgPt, (Point{500, 500}));  // nothing moves while held
  EXPECT_EQ(emitted, 0);
  ASSERT_TRUE(nav.navigateDown() && nav.navigateDrag());
  // 100 display pixels at zoom 2 are 50 map units.
  EXPECT_EQ(nav.navigateDrag()->pt - nav.navigateDown()->pt, (Point{50, 0}));  // 50 map units

  const Drawn d = paint();
  // A smoothed arrow along display y 300 from x 400 to 500, and a label after its tip.
  EXPECT_GT(d.cyan, 100);
  const QColor mid = d.image.pixelColor(450, 300);
  EXPECT_TRUE(mid.red() < 60 && mid.green() > 150) << mid.name().toStdString();
  EXPECT_GT(d.dark, 20);
  for (int y = 0; y < 300; ++y)  // nothing dark above the tip's row: the label hangs below it
    for (int x = 500; x < 800; ++x) ASSERT_GE(qGray(d.image.pixel(x, y)), 100);

  nav.onPointerUp(cubit, maper);
  // Committing moves the origin against the drag, 500 - 50 = 450, so the dragged content follows
  // the pointer.
  EXPECT_EQ(maper.orgPt, (Point{450, 500}));
  EXPECT_EQ(cubit.state().mapOrgPt, (Point{450, 500}));
  EXPECT_EQ(emitted, 1);
  EXPECT_FALSE(nav.navigateDown() || nav.navigateDrag());
  EXPECT_EQ(paint().cyan, 0);
}

TEST_F(NavigatorTest, PanLabelReadsTheMapDistance) {
  // The label text itself: one decimal, a minus sign when negative.
  maper.zoom = 2;
  nav.onPointerDown(at({400, 300}, kSecondaryButton), maper);
  nav.onPointerMove(at({500, 295}, kSecondaryButton), maper);
  const Point d = nav.navigateDrag()->pt - nav.navigateDown()->pt;
  // A 5-pixel rise at zoom 2 is -2.5 map units in y.
  EXPECT_EQ(d, (Point{50, -2.5}));
  EXPECT_EQ(ObjEditFunc::deltaText(d), "(50.0, -2.5)");
  EXPECT_EQ(ObjEditFunc::deltaText({50, 0}), "(50.0, 0.0)");
}

TEST_F(NavigatorTest, PressAndReleaseWithoutMovementCommitsTheSameOrigin) {
  nav.onPointerDown(at({123, 45}, kSecondaryButton), maper);
  EXPECT_EQ(paint().cyan, 0);
  nav.onPointerUp(cubit, maper);
  EXPECT_EQ(maper.orgPt, (Point{500, 500}));
  EXPECT_EQ(cubit.state().mapOrgPt, (Point{500, 500}));
  EXPECT_EQ(emitted, 1);  // updateMapOrgPt ran, with the unchanged point
}

TEST_F(NavigatorTest, MovesWithoutASecondaryPressPanNothing) {
  nav.onPointerDown(at({100, 100}, kPrimaryButton), maper);
  EXPECT_FALSE(nav.navigateDown());
  // The secondary bit in a later move is not a press, so no pan starts.
  nav.onPointerMove(at({300, 300}, kPrimaryButton | kSecondaryButton), maper);
  EXPECT_EQ(paint().cyan, 0);
  nav.onPointerUp(cubit, maper);
  EXPECT_EQ(maper.orgPt, (Point{500, 500}));
  EXPECT_EQ(emitted, 0);
  EXPECT_FALSE(nav.navigateDrag());  // no pan at any point
}

TEST_F(NavigatorTest, WheelStepsTheZoomAboutTheCentre) {
  struct Case {
    double zoom;
    Point delta;
    bool shift;
    double expected;
  };
  const Case cases[] = {
      {1.0, {0, 1}, false, 0.9},   {1.0, {0, 1}, true, 0.99},  {1.0, {0, -1}, false, 1.1},
      {1.0, {0, -1}, true, 1.01},  {1.0, {3, 0}, false, 1.1},  {0.05, {0, 1}, false, 0.01},
      {0.01, {0, 1}, false, 0.01}, {0.01, {0, 1}, true, 0.01}, {1000, {0, -1}, false, 1000.1},
  };
  for (const auto& c : cases) {
    maper.zoom = c.zoom;
    nav.onPointerSignal(scroll({10, 10}, c.delta, c.shift), cubit, maper);
    EXPECT_NEAR(maper.zoom, c.expected, 1e-12) << c.zoom << " " << c.delta.x << "," << c.delta.y << " " << c.shift;
    EXPECT_EQ(cubit.state().mapZoom, maper.zoom);
    // The origin is unchanged, so the zoom pivots about the view centre, not the pointer.
    EXPECT_EQ(maper.orgPt, (Point{500, 500}));
  }
  emitted = 0;
  nav.onPointerSignal(at({10, 10}), cubit, maper);  // not a scroll
  EXPECT_EQ(emitted, 0);
}

TEST_F(NavigatorTest, WheelDuringAPanMovesTheArrowEndOnly) {
  nav.onPointerDown(at({400, 300}, kSecondaryButton), maper);
  nav.onPointerMove(at({600, 400}, kSecondaryButton), maper);
  nav.onPointerSignal(scroll({600, 400}, {0, -1}), cubit, maper);
  // The press point stays fixed in map units. The drag end is recomputed from its display offset
  // at the new zoom: 200 pixels becomes 200 / 1.1 units.
  EXPECT_EQ(nav.navigateDown()->pt, (Point{500, 500}));
  EXPECT_NEAR(nav.navigateDrag()->pt.x, 500 + 200 / 1.1, 1e-9);
  EXPECT_NEAR(nav.navigateDrag()->pt.y, 500 + 100 / 1.1, 1e-9);
}

TEST_F(NavigatorTest, BrokenPositionsNeverReachTheView) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Point targets[] = {{nan, 0}, {0, std::numeric_limits<double>::infinity()}, {-1e12, 1e12}};
  for (const Point target : targets) {
    nav.onPointerDown(at({400, 300}, kSecondaryButton), maper);
    // NaN, infinity and huge finite targets must all be kept out of both the view and the stored
    // state.
    nav.onPointerMove(at(target, kSecondaryButton), maper);
    paint();
    nav.onPointerUp(cubit, maper);
    EXPECT_TRUE(std::isfinite(maper.orgPt.x) && std::isfinite(maper.orgPt.y));
    EXPECT_TRUE(std::isfinite(cubit.state().mapOrgPt.x) && std::isfinite(cubit.state().mapOrgPt.y));
    // Reset so that each case starts from the same origin.
    maper.orgPt = {500, 500};
  }
}

}  // namespace maper_navigate_test
