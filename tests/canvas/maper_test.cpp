/*
 * Tests Maper, which turns display points into map points and back from its view size, origin and
 * zoom, and moves the origin and zoom to fit a rectangle. The checks cover the conversion about
 * the view centre, fit() choosing a whole-percent zoom no lower than the minimum, fit() doing
 * nothing while the view has no size, and the zoom steps with their floor.
 */
#include <gtest/gtest.h>

#include <QString>
#include <cmath>

#include "canvas/maper.h"

namespace maper_test {

// Only these three fields vary between tests. Left at their defaults, they give the origin (500,
// 500) and the zoom that a fresh Maper starts with.
Maper maperWith(Size view, Point org = {500, 500}, double zoom = 1.0) {
  Maper m;
  m.viewSize = view;
  m.orgPt = org;
  m.zoom = zoom;
  return m;
}

TEST(MaperTest, DisplayPointsMapToMapPointsAroundTheViewCentre) {
  const Maper m = maperWith({800, 600}, {500, 500}, 2.0);
  EXPECT_EQ(m.dpToLp({400, 300}), (Point{500, 500}));
  // Worked: 500 + (0 − 400) / 2 = 300 and 500 + (0 − 300) / 2 = 350, so the offset from the view
  // centre is divided by the zoom.
  EXPECT_EQ(m.dpToLp({0, 0}), (Point{300, 350}));
  EXPECT_EQ(m.dpToLp({401, 299}), (Point{500.5, 499.5}));  // no rounding
  // The two directions undo each other.
  const Point dp{123.25, 77.5};
  const Point back = m.lpToDp(m.dpToLp(dp));
  EXPECT_DOUBLE_EQ(back.x, dp.x);
  EXPECT_DOUBLE_EQ(back.y, dp.y);
}

struct FitCase {
  const char* name;
  Size view;
  Rect rect;
  Point wantOrg;
  double wantZoom;
};

class MaperFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(MaperFitTest, CentresAndPicksWholePercentZoom) {
  const FitCase& c = GetParam();
  // The starting origin and zoom match no case's result, so the point case proves that fit() left
  // the zoom at 3.0 rather than recomputing it.
  Maper m = maperWith(c.view, {1, 2}, 3.0);
  m.fit(c.rect);
  EXPECT_EQ(m.orgPt, c.wantOrg);
  EXPECT_DOUBLE_EQ(m.zoom, c.wantZoom);
  EXPECT_TRUE(std::isfinite(m.zoom) && m.zoom >= Maper::kMinZoom);
}

// The expected values fit a 50 px total margin and the smaller of the two ratios. For example,
// (650 − 50) / 1000 = 0.6 beats (1050 − 50) / 1000 = 1.0, and (1050 − 50) / 3000 = 0.333… floors
// to 0.33.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaperFitTest,
    ::testing::Values(FitCase{"SquareMapInWideView", {1050, 650}, {0, 0, 1000, 1000}, {500, 500}, 0.6},
                      FitCase{"ExactFitWithMargin", {1250, 850}, {0, 0, 1000, 800}, {500, 400}, 1.0},
                      FitCase{"RoundsDownToWholePercent", {1050, 1050}, {0, 0, 3000, 3000}, {1500, 1500}, 0.33},
                      FitCase{"ViewNarrowerThanMargin", {40, 600}, {0, 0, 1000, 1000}, {500, 500}, 0.01},
                      FitCase{"TinyZoomHeldAtMinimum", {1050, 650}, {0, 0, 1e7, 1e7}, {5e6, 5e6}, 0.01},
                      // A rectangle of no width fits on its height alone, and the other way round.
                      FitCase{"ZeroWidthFitsOnHeight", {1050, 650}, {100, 0, 100, 1000}, {100, 500}, 0.6},
                      FitCase{"ZeroHeightFitsOnWidth", {1050, 650}, {0, 40, 2000, 40}, {1000, 40}, 0.5},
                      // A single point: only centred, the zoom stays as it was.
                      FitCase{"PointKeepsZoom", {1050, 650}, {70, 80, 70, 80}, {70, 80}, 3.0}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(MaperTest, FitBeforeFirstPaintChangesNothing) {
  for (const Size view : {Size{0, 0}, Size{800, 0}, Size{0, 600}}) {
    Maper m = maperWith(view, {1, 2}, 3.0);
    m.fit({0, 0, 1000, 1000});
    EXPECT_EQ(m.orgPt, (Point{1, 2}));
    EXPECT_EQ(m.zoom, 3.0);
  }
}

TEST(MaperTest, ZoomStepsAddAndSubtractWithFloorButNoCeiling) {
  Maper m;
  for (int i = 0; i < 10; ++i) m.zoomIn(0.1);
  // Ten additions of 0.1 are not exactly 1.0 in binary, so the sum is compared as a percentage
  // printed to two decimals.
  EXPECT_EQ(QString::number(m.zoom * 100, 'f', 2), QStringLiteral("200.00"));
  m.zoomIn(100.0);
  EXPECT_NEAR(m.zoom, 102.0, 1e-9);
  EXPECT_EQ(m.orgPt, (Point{500, 500}));  // zooming keeps the centre

  // 0.05 − 0.1 would go negative and is held at the floor of 0.01.
  m.zoom = 0.05;
  m.zoomOut(0.1);
  EXPECT_EQ(m.zoom, 0.01);
  m.zoomOut(0.01);
  EXPECT_EQ(m.zoom, 0.01);
  m.zoom = 0.5;
  m.zoomOut(0.01);
  EXPECT_DOUBLE_EQ(m.zoom, 0.49);
}

}  // namespace maper_test
