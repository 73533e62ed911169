// Band selection: which pins a band meets, the commit and its previews.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "canvas/maper.h"
#include "canvas/obj.h"
#include "canvas/obj_select.h"
#include "core/main_cubit.h"
#include "support/pin_fixtures.h"

namespace obj_select_test {

// The pin is 0..100 on both axes and the tolerance is 10, so each edge becomes a strip reaching 10
// to either side of it, and a band meets the pin when it overlaps a strip. Touching counts: the
// bottom strip ends at y 110, so a band starting at 110 meets and one starting at 110.001 misses.
// A band wholly inside, at least 30 from every edge, meets nothing. The point (-5, -11) lies past
// the ends of both the left and the top strips.
TEST(BandMeetTest, BandMeetsWithinToleranceOfTheOutline) {
  const Rect pin{0, 0, 100, 100};
  struct Case {
    const char* name;
    Rect band;
    bool meets;
  };
  const Case cases[] = {
      {"wholly inside, far from the edges", {30, 30, 70, 70}, false},
      {"inside but within h of the left edge", {9, 30, 70, 70}, true},
      {"encloses the pin", {-50, -50, 150, 150}, true},
      {"crosses the right edge", {80, 40, 130, 60}, true},
      {"touches the bottom strip along a line", {0, 110, 50, 120}, true},
      {"just beyond the bottom strip", {0, 110.001, 50, 120}, false},
      {"click on the left strip's outer edge", {-10, 50, -10, 50}, true},
      {"click just outside it", {-10.5, 50, -10.5, 50}, false},
      {"click beyond a corner, outside every strip", {-5, -11, -5, -11}, false},
      {"far away", {300, 300, 400, 400}, false},
  };
  // The case name is streamed with each check, so a failure names the row that broke.
  for (const auto& c : cases) EXPECT_EQ(ObjSelectFunc::isBandMeetBound(c.band, pin, 10), c.meets) << c.name;
}

// Each test uses a fresh cubit with a counter subscribed to it, so a test can require that one
// gesture emits exactly one state.
class SelectTest : public ::testing::Test {
 protected:
  SelectTest() {
    cubit.subscribe([this](const MainState&) { ++emitted; });
  }

  // The counter is reset before the call, so `emitted` counts only this gesture's states. The
  // maper keeps whatever zoom the test set, or its default.
  void band(Point a, Point b) {
    emitted = 0;
    ObjSelectFunc::selectObj(ObjSelectDown{a}, ObjSelectDrag{b}, cubit, maper);
  }

  MainCubit cubit;
  Maper maper;
  int emitted = 0;
};

// The assert shows that a newly added pin becomes the selection. A zero-size band at (300, 300)
// meets no outline, and the commit empties the selection with a single emission.
TEST_F(SelectTest, ClickOnAnEmptySpotClearsTheSelection) {
  const auto c = addContents(cubit, {0, 0, 100, 100});
  ASSERT_EQ(*cubit.state().selPinList, PinList{c});
  band({300, 300}, {300, 300});
  EXPECT_TRUE(cubit.state().selPinList->empty());
  EXPECT_EQ(emitted, 1);
}

TEST_F(SelectTest, BandReplacesTheSelectionMiniMapPinsFirst) {
  const auto c1 = addContents(cubit, {0, 0, 100, 100});
  const auto c2 = addContents(cubit, {500, 500, 600, 600});
  const auto m = addMiniMap(cubit, {150, 0, 250, 100});
  cubit.setSelPin(c2);
  // From the middle of c1 across the middle of m: crosses both outlines, not c2.
  band({50, 50}, {200, 60});
  // The new selection holds m before c1 although c1 was added first, and the previously selected
  // c2 is dropped, not kept alongside.
  EXPECT_EQ(*cubit.state().selPinList, (PinList{m, c1}));
  EXPECT_EQ(emitted, 1);
}

// The band lies 100 or more from every edge of the pin, beyond the tolerance, so membership needs
// contact with the outline; being inside the pin does not count.
TEST_F(SelectTest, BandInsideALargePinDoesNotSelectIt) {
  addContents(cubit, {0, 0, 1000, 1000});
  band({100, 100}, {400, 400});
  EXPECT_TRUE(cubit.state().selPinList->empty());
}

TEST_F(SelectTest, TurnedPinIsTestedByItsUnturnedBound) {
  // Turned by 90 degrees it is drawn over x 40..60, y -40..60, far from the point below.
  const auto m = addMiniMap(cubit, {0, 0, 100, 20}, 90);
  // The selection is cleared first, so a non-empty result can only come from the band.
  cubit.clearSelPin();
  band({95, 15}, {95, 15});  // within 10 of the unturned right edge only
  EXPECT_EQ(*cubit.state().selPinList, PinList{m});
}

// The tolerance is 10 display pixels, so in map units it is 10 / zoom: 5 at zoom 2 and 20 at zoom
// 0.5. Points at 6 and 21 fall one unit past the limit and miss.
TEST_F(SelectTest, ToleranceIsTenDisplayPixels) {
  addContents(cubit, {0, 0, 100, 100});
  struct Case {
    double zoom;
    double distance;  // from the left edge, outside
    bool selected;
  };
  const Case cases[] = {{2, 5, true}, {2, 6, false}, {0.5, 20, true}, {0.5, 21, false}, {1, 10, true}};
  for (const auto& k : cases) {
    // Each band replaces the selection, so a miss empties it and no case inherits the previous
    // case's result.
    maper.zoom = k.zoom;
    band({-k.distance, 50}, {-k.distance, 50});
    EXPECT_EQ(!cubit.state().selPinList->empty(), k.selected) << k.zoom << " " << k.distance;
  }
}

// When either the press record or the drag record is absent, the selection stays as it was and no
// state is emitted.
TEST_F(SelectTest, MissingRecordsDoNothing) {
  const auto c = addContents(cubit, {0, 0, 100, 100});
  emitted = 0;
  ObjSelectFunc::selectObj(std::nullopt, ObjSelectDrag{{300, 300}}, cubit, maper);
  ObjSelectFunc::selectObj(ObjSelectDown{{300, 300}}, std::nullopt, cubit, maper);
  EXPECT_EQ(*cubit.state().selPinList, PinList{c});
  EXPECT_EQ(emitted, 0);
}

// ---- previews ----

const QColor kCyan(0, 188, 212);

// With the view 400 x 300 centred on (200, 150), the painter's translations cancel at zoom 1, so
// map and display points coincide.
class SelectGhostTest : public ::testing::Test {
 protected:
  SelectGhostTest() {
    maper.orgPt = {200, 150};
    maper.viewSize = {400, 300};
  }
  // The painter gets the same transform the canvas uses, so draw calls work in map coordinates.
  QImage paint(const std::function<void(QPainter&)>& draw) {
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(maper.viewSize.width / 2, maper.viewSize.height / 2);
    p.scale(maper.zoom, maper.zoom);
    p.translate(-maper.orgPt.x, -maper.orgPt.y);
    draw(p);
    p.end();
    return image;
  }
  // The map point is converted with lpToDp and floored to a pixel index, which relies on lpToDp
  // agreeing with the transform set in paint.
  QColor at(const QImage& image, Point lp) {
    const Point dp = maper.lpToDp(lp);
    return image.pixelColor(static_cast<int>(std::floor(dp.x)), static_cast<int>(std::floor(dp.y)));
  }
  Maper maper;
};

// The band spans x 60..150 and y 85..150. Its top at y 85 lies within 10 of the met pin's bottom
// edge at 80, and it overlaps that pin's x range. The other pin's left edge at 250 is 100 beyond
// the band.
TEST_F(SelectGhostTest, BandAndTheMetPinsArePreviewed) {
  const auto met = contentsPin({20, 20, 80, 80});
  const auto missed = contentsPin({250, 20, 350, 80});
  const ObjList objList{std::make_shared<ContentsObj>(met), std::make_shared<ContentsObj>(missed)};
  const QImage image = paint([&](QPainter& p) {
    ObjSelectFunc::drawGhostObj(p, objList, maper, ObjSelectDown{{150, 150}}, ObjSelectDrag{{60, 85}});
  });
  EXPECT_EQ(at(image, {120, 150}), kCyan);  // the band's bottom edge
  EXPECT_EQ(at(image, {60, 125}), kCyan);   // the band's left edge
  EXPECT_EQ(at(image, {20, 40}), kCyan);    // the met pin's left edge
  EXPECT_NE(at(image, {250, 40}), kCyan);   // the other pin is not previewed
  EXPECT_NE(at(image, {120, 125}), kCyan);  // a band is an outline
}

// A band whose corners coincide still leaves a cyan mark at its point, even with an empty object
// list.
TEST_F(SelectGhostTest, ZeroSizeBandIsStillDrawn) {
  const QImage image = paint([&](QPainter& p) {
    ObjSelectFunc::drawGhostObj(p, {}, maper, ObjSelectDown{{100, 100}}, ObjSelectDrag{{100, 100}});
  });
  EXPECT_EQ(at(image, {100, 100}), kCyan);
}

TEST_F(SelectGhostTest, OverOutlineFollowsPinIdentity) {
  // Two pins with equal values: only the one named by the over record is outlined.
  const auto a = contentsPin({20, 20, 80, 80});
  const auto twin = contentsPin({20, 20, 80, 80});
  const auto b = contentsPin({250, 20, 350, 80});
  const ObjList objList{std::make_shared<ContentsObj>(twin), std::make_shared<ContentsObj>(b)};

  // The lambda returns a pair: whether the twin's left edge at (20, 40) is cyan, and whether b's
  // left edge at (250, 40) is cyan.
  auto drawn = [&](ObjOverPtr over) {
    const QImage image = paint([&](QPainter& p) { ObjSelectFunc::drawOverObj(p, maper, over, objList); });
    return std::pair{at(image, {20, 40}) == kCyan, at(image, {250, 40}) == kCyan};
  };
  EXPECT_EQ(drawn(std::make_shared<const ObjMoveOver>(Point{250, 20}, QCursor(), b, ObjEditType::center)),
            (std::pair{false, true}));
  // a has the same values as twin but is a different object and is not in the list, so nothing is
  // outlined.
  EXPECT_EQ(drawn(std::make_shared<const ObjMoveOver>(Point{20, 20}, QCursor(), a, ObjEditType::center)),
            (std::pair{false, false}));
  // A select-over record names no pin, so like a null record it outlines nothing.
  EXPECT_EQ(drawn(std::make_shared<const ObjSelectOver>(Point{20, 20}, QCursor())), (std::pair{false, false}));
  EXPECT_EQ(drawn(nullptr), (std::pair{false, false}));
}

}  // namespace obj_select_test
