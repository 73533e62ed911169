/*
 * Tests the placement tools: snapping a moved or resized selection onto pin lines, map edges and
 * an optional grid, a turned pin's outline box, angle snapping, align/distribute/match-size
 * arrangements, their use through MainCubit, and the tape measure. Most tests are tables of
 * hand-worked cases run through one free function and compared field by field. SnapTargets is
 * built once per case from the fixed pins, the map size and the grid flag, and snapMove, snapEdges
 * and nearest all query it. Arrangement results are compared through hundredths, so two values
 * that the file would store identically count as equal.
 */
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "core/placement/arrange.h"
#include "core/placement/snap.h"
#include "core/placement/tape.h"
#include "support/fake_host.h"
#include "support/pin_fixtures.h"

using namespace placement;

namespace placement_test {

// Hundredths, as the project file keeps them: equal edges in the file are equal here.
long long hundredths(double v) { return std::llround(Pin::toFixedDouble(v, 2) * 100.0); }

// ---- snapping ------------------------------------------------------------------------------

struct SnapCase {
  const char* what;
  std::vector<Rect> fixed;  // pins that stay
  // When true, fine grid lines join the targets; the expectations put them at multiples of 10,
  // such as 270, 300 and 310.
  bool grid;
  Rect box;     // the selection's box
  Point delta;  // the pointer delta
  // Pull distance in map units; the zoom-2 case passes 4 for 8 display pixels, so an edge 5 from a
  // line stays where it is.
  double reach;
  Point expected;
  // The line that pulled on each axis, empty where that axis kept the pointer delta.
  std::optional<double> guideX, guideY;
};

TEST(SnapTest, MovePullsTheNearestEdgeOrCentreOntoATarget) {
  const Rect fixedPin{100, 100, 200, 150};  // lines x 100 150 200, y 100 125 150
  const Rect box{300, 300, 350, 330};       // 50 wide, 30 high
  const std::vector<SnapCase> cases = {
      {"left edge to the other's right edge", {fixedPin}, false, box, {-93, 0}, 8, {-100, 0}, 200.0, {}},
      {"centre to centre, middle to middle", {fixedPin}, false, box, {-172, -192}, 8, {-175, -190}, 150.0, 125.0},
      {"the map's left edge", {fixedPin}, false, box, {-296, 0}, 8, {-300, 0}, 0.0, {}},
      {"the map's far edges", {}, false, box, {645, 466}, 8, {650, 470}, 1000.0, 800.0},
      {"grid off: fine lines are no targets", {fixedPin}, false, box, {-33, 0}, 8, {-33, 0}, {}, {}},
      // Moved 33 left the box spans 267..317 with its centre at 292: the edges go onto the
      // grid (the left one on the tie), not the centre though it sits nearer to a line.
      {"grid on: an edge onto the nearest fine line", {fixedPin}, true, box, {-33, 0}, 8, {-30, 0}, 270.0, 300.0},
      {"grid on: the centre only when neither edge reaches a line (13 wide, 303.5..316.5)",
       {},
       true,
       {300, 300, 313, 330},
       {3.5, 0},
       2,
       {3.5, 0},
       310.0,
       300.0},
      {"grid on: a pin's line nearer than any fine line wins",
       {{0, 600, 266, 700}},
       true,
       box,
       {-33, 0},
       8,
       {-34, 0},
       266.0,
       300.0},
      {"just beyond reach", {fixedPin}, false, box, {-91, 0}, 8, {-91, 0}, {}, {}},
      {"reach is in display pixels: zoom 2 halves it", {fixedPin}, false, box, {-95, 0}, 4, {-95, 0}, {}, {}},
      {"tie between two lines: the smaller wins",
       {{100, 600, 200, 700}, {210, 600, 260, 700}},
       false,
       {300, 300, 350, 330},
       {-95, 0},
       8,
       {-100, 0},
       200.0,
       {}},
      {"tie between two edges: the left edge wins",
       {{0, 600, 296, 700}, {404, 600, 500, 700}},
       false,
       {300, 300, 400, 330},
       {0, 0},
       8,
       {-4, 0},
       296.0,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SnapTargets targets(c.fixed, Size{1000, 800}, c.grid);
    // The box is passed at its start position and the delta is passed separately; the returned
    // delta is the shift to apply to that box.
    const SnapResult r = snapMove(targets, c.box, c.delta, c.reach);
    EXPECT_EQ(r.delta, c.expected);
    EXPECT_EQ(r.guideX, c.guideX);
    EXPECT_EQ(r.guideY, c.guideY);
  }
}

TEST(SnapTest, ResizeSnapsOnlyTheMovingEdgesAndGridStopsAtTheMap) {
  const SnapTargets targets({{100, 100, 200, 150}}, Size{1000, 800}, true);
  // The right edge of a pin dragged to 203.5: pulled to the other's right edge 200, even
  // though its left edge (not moving) sits off any line.
  SnapResult r = snapEdges(targets, {203.5}, {}, {53.5, 7}, 8);
  EXPECT_EQ(r.delta, (Point{50, 7}));
  EXPECT_EQ(r.guideX, 200.0);
  EXPECT_FALSE(r.guideY);
  // Beyond the map there are no fine lines, only the map's edge.
  EXPECT_EQ(targets.nearest(Axis::x, 1006, 8), 1000.0);
  EXPECT_EQ(targets.nearest(Axis::y, 813, 8), std::nullopt);
  EXPECT_EQ(targets.nearest(Axis::x, -3, 8), 0.0);
}

TEST(SnapTest, OutlineBoxOfATurnedPin) {
  EXPECT_EQ(outlineBox({0, 0, 100, 50}, 0), (Rect{0, 0, 100, 50}));
  // Turned 90 degrees about its centre (50, 25), the 100 by 50 rectangle becomes 50 wide and 100
  // high around that centre; the checks allow 1e-9 for the turned corners.
  const Rect turned = outlineBox({0, 0, 100, 50}, 90);
  EXPECT_NEAR(turned.left, 25, 1e-9);
  EXPECT_NEAR(turned.top, -25, 1e-9);
  EXPECT_NEAR(turned.right, 75, 1e-9);
  EXPECT_NEAR(turned.bottom, 75, 1e-9);
}

TEST(SnapTest, AnglesSnapToMultiplesOf15Within3Degrees) {
  // Both ends of the 3-degree window are covered: 42 is pulled to 45 and 41.9 is not; 7.5 lies 7.5
  // from both 0 and 15 and stays unsnapped; -178.5 comes back as 180, not -180.
  const std::vector<std::pair<double, std::optional<double>>> cases = {
      {44.0, 45.0},   {42.0, 45.0},    {41.9, std::nullopt}, {-2.0, 0.0},        {7.5, std::nullopt},
      {179.0, 180.0}, {-178.5, 180.0}, {-91.0, -90.0},       {NAN, std::nullopt}};
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    const auto got = snapAngle(in);
    EXPECT_EQ(got, out);
    if (got) {
      // -2 must come back as +0; EXPECT_EQ cannot tell 0 from -0, so the sign bit is checked here.
      EXPECT_FALSE(std::signbit(*got) && *got == 0.0);
    }
  }
}

// 20,000 pins' lines: a lookup finds the same line as a plain scan.
TEST(SnapTest, SortedLookupAgreesWithAScanOverAllLines) {
  std::vector<Rect> boxes;
  // The map's edges 0 and 5000 are targets too, so the scan list starts with them.
  std::vector<double> xs = {0.0, 5000.0};
  for (int i = 0; i < 2000; ++i) {
    // Left edges are spread by a multiply-and-remainder plus 0.37 per index, and widths run from
    // 10 to 46, so many lines lie close together and ties occur.
    const double l = (i * 7919 % 4999) + 0.37 * i, w = 10 + i % 37;
    const Rect b{l, 0, l + w, 10};
    boxes.push_back(b);
    xs.insert(xs.end(), {b.left, b.center().x, b.right});
  }
  const SnapTargets targets(boxes, Size{5000, 5000}, false);
  for (double v = -20; v < 5020; v += 3.3) {
    std::optional<double> best;
    // The reference rule: a line within reach, inclusive, wins when it is nearer, and on an equal
    // distance the smaller line wins.
    for (double x : xs)
      if (std::abs(x - v) <= 8 &&
          (!best || std::abs(x - v) < std::abs(*best - v) || (std::abs(x - v) == std::abs(*best - v) && x < *best)))
        best = x;
    ASSERT_EQ(targets.nearest(Axis::x, v, 8), best) << v;
  }
}

// ---- align, distribute, match size ---------------------------------------------------------

struct ArrangeCase {
  const char* what;
  Arrange command;
  std::vector<ArrangePin> pins;
  std::vector<Rect> expected;
};

TEST(ArrangeTest, AlignDistributeAndMatchSize) {
  const ArrangePin a{{10, 10, 60, 40}};
  const ArrangePin b{{30.004, 50, 80.004, 70}};    // kept as 30.00 + 50.00 in the file
  const ArrangePin turned{{100, 0, 200, 20}, 90};  // outline box (140, -40, 160, 60)
  // Worked examples: for left, the box's left is min(10, 30.004, 140) = 10, so the turned pin's
  // outline moves by -130 and its bound becomes -30..70; for distribute, sorted by position the
  // pins span 0..110 and hold 40 wide in total, so each gap is 35 and the middle pin lands at
  // 45..65 whatever the selection order; for the rounded case the gaps are 70/3, giving tops of
  // 33.33 and 66.67.
  const std::vector<ArrangeCase> cases = {
      {"left: to the box's left; a turned pin by its outline",
       Arrange::alignLeft,
       {a, b, turned},
       {{10, 10, 60, 40}, {10, 50, 60, 70}, {-30, 0, 70, 20}}},
      {"right", Arrange::alignRight, {a, b, turned}, {{110, 10, 160, 40}, {110, 50, 160, 70}, {100, 0, 200, 20}}},
      {"centre", Arrange::alignCenterX, {a, b}, {{20, 10, 70, 40}, {20, 50, 70, 70}}},
      {"top", Arrange::alignTop, {a, b, turned}, {{10, -40, 60, -10}, {30, -40, 80, -20}, {100, 0, 200, 20}}},
      {"bottom", Arrange::alignBottom, {a, b}, {{10, 40, 60, 70}, {30, 50, 80, 70}}},
      {"middle", Arrange::alignMiddleY, {a, b}, {{10, 25, 60, 55}, {30, 30, 80, 50}}},
      {"one pin aligns to the map", Arrange::alignRight, {a}, {{950, 10, 1000, 40}}},
      {"one pin, middle of the map", Arrange::alignMiddleY, {a}, {{10, 385, 60, 415}}},
      {"distribute: equal gaps, outer two stay, any selection order",
       Arrange::distributeX,
       {{{100, 0, 110, 10}}, {{0, 0, 10, 10}}, {{12, 5, 32, 15}}},
       {{100, 0, 110, 10}, {0, 0, 10, 10}, {45, 5, 65, 15}}},
      {"distribute with rounding to hundredths",
       Arrange::distributeY,
       {{{0, 0, 10, 10}}, {{0, 11, 10, 21}}, {{0, 40, 10, 50}}, {{0, 100, 10, 110}}},
       {{0, 0, 10, 10}, {0, 33.33, 10, 43.33}, {0, 66.67, 10, 76.67}, {0, 100, 10, 110}}},
      {"same width: the first pin's; an upright pin keeps its left, a turned one its centre",
       Arrange::sameWidth,
       {{{0, 0, 40, 10}}, {{100, 0, 110, 10}}, turned},
       {{0, 0, 40, 10}, {100, 0, 140, 10}, {130, 0, 170, 20}}},
      {"same height",
       Arrange::sameHeight,
       {{{0, 0, 40, 10}}, {{100, 5, 110, 40}}},
       {{0, 0, 40, 10}, {100, 5, 110, 15}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // With a single pin, the map of 1000 by 800 is the box: alignRight puts a at 950..1000, and
    // alignMiddleY centres its 30 height on 400, giving 385..415.
    const std::vector<Rect> got = arrange(c.command, c.pins, Size{1000, 800});
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      // Each result is checked as left, top, width and height, the four numbers the file stores as
      // x, y, w and h.
      EXPECT_EQ(hundredths(got[i].left), hundredths(c.expected[i].left));
      EXPECT_EQ(hundredths(got[i].top), hundredths(c.expected[i].top));
      EXPECT_EQ(hundredths(got[i].width()), hundredths(c.expected[i].width()));
      EXPECT_EQ(hundredths(got[i].height()), hundredths(c.expected[i].height()));
    }
  }
}

TEST(ArrangeTest, AlignedRightEdgesAreEqualInTheFileDespiteOddWidths) {
  const std::vector<ArrangePin> pins = {{{10.004, 0, 43.337, 5}}, {{0, 10, 66.666, 20}}, {{5.5, 30, 12.345, 40}}};
  const std::vector<Rect> got = arrange(Arrange::alignRight, pins, Size{1000, 800});
  // What the file keeps is x and w, each to two decimals; their sums must agree.
  std::vector<long long> rights;
  // Worked example: the widest right edge is 66.666, so 6667 hundredths; the first pin's width
  // 33.333 is kept as 33.33, so its left must be stored as 33.34 and not 33.33, or the stored
  // right edges would differ by one hundredth.
  for (const Rect& r : got) rights.push_back(hundredths(r.left) + hundredths(r.right - r.left));
  EXPECT_EQ(rights, (std::vector<long long>(3, 6667)));
}

TEST(ArrangeTest, TooLittleSelectedSaysWhy) {
  // A true result means the command was refused: aligning needs one pin, distributing three, and
  // matching a size two.
  EXPECT_TRUE(arrangeWhyNot(Arrange::alignLeft, 0));
  EXPECT_FALSE(arrangeWhyNot(Arrange::alignLeft, 1));
  EXPECT_TRUE(arrangeWhyNot(Arrange::distributeX, 2));
  EXPECT_FALSE(arrangeWhyNot(Arrange::distributeY, 3));
  EXPECT_TRUE(arrangeWhyNot(Arrange::sameHeight, 1));
  EXPECT_FALSE(arrangeWhyNot(Arrange::sameWidth, 2));
}

TEST(ArrangeTest, OnTheSelectionIsOneHistoryEntryOrAToast) {
  FakeHost host;
  MainCubit cubit(&host);
  auto mini = addMiniMap(cubit, {300, 300, 400, 320}, 30);
  auto contents = addContents(cubit, {10, 10, 60, 40});
  cubit.clearSelPin();
  cubit.update();
  const auto entries = cubit.undoList().size();
  // A true result here means nothing was arranged: with an empty selection a toast is shown and no
  // history entry is added.
  EXPECT_TRUE(arrangeSelection(cubit, Arrange::alignLeft));
  EXPECT_EQ(host.toasts, (std::vector<std::string>{"선택된 핀이 없습니다."}));
  EXPECT_EQ(cubit.undoList().size(), entries);

  cubit.selectAll();
  const auto before = cubit.undoList().size();
  EXPECT_FALSE(arrangeSelection(cubit, Arrange::alignTop));
  EXPECT_EQ(cubit.undoList().size(), before + 1);
  const auto& newMini = cubit.state().miniMapPinList->front();
  EXPECT_EQ(newMini->angle, 30);  // the angle is kept
  // With the mini-map pin's outline at about 276 and the contents pin at 10, the top of the box is
  // 10; the pin is moved so that its turned outline touches 10, within the file's hundredths.
  EXPECT_NEAR(outlineBox(newMini->bound, 30).top, 10, 0.01);
  EXPECT_EQ(cubit.state().contentsPinList->front()->bound.top, 10);
  // The selection follows the replaced records.
  EXPECT_EQ(cubit.state().selPinList->size(), 2u);
  // The selection must point to the new record, because the old one is replaced, not changed in
  // place.
  EXPECT_EQ(cubit.state().selPinList->front(), newMini);
  cubit.undo();
  EXPECT_EQ(cubit.state().miniMapPinList->front()->bound, mini->bound);
  EXPECT_EQ(cubit.state().contentsPinList->front()->bound, contents->bound);
}

// ---- tape ----------------------------------------------------------------------------------

TEST(TapeTest, LengthAngleAndMetres) {
  // dx 30 and dy 40 give a length of 50 and atan2(40, 30) = 53.13 degrees; the scale of 0.05
  // metres per map pixel gives 2.5 m.
  const TapeMeasure m = measureTape({10, 10}, {40, 50}, 0.05);
  EXPECT_EQ(m.length, 50);
  EXPECT_NEAR(m.angle, 53.13, 0.01);
  ASSERT_TRUE(m.metres);
  EXPECT_DOUBLE_EQ(*m.metres, 2.5);
  EXPECT_EQ(tapeText(m), "50.0 px · 2.50 m · 53.1°");
  // Without a scale: map pixels only. Straight left is 180, straight up -90.
  EXPECT_EQ(tapeText(measureTape({10, 10}, {-410, 10}, std::nullopt)), "420.0 px · 180.0°");
  EXPECT_EQ(tapeText(measureTape({0, 0}, {0, -4}, std::nullopt)), "4.0 px · -90.0°");
  // A zero-length tape still gives an angle, 0, rather than nothing.
  EXPECT_EQ(tapeText(measureTape({3, 3}, {3, 3}, 0.05)), "0.0 px · 0.00 m · 0.0°");
}

}  // namespace placement_test
