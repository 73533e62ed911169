// Snapping during the canvas gestures and the measuring tape, driven by plain events.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <optional>
#include <vector>

#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/obj.h"
#include "canvas/obj_manipulator.h"
#include "canvas/placement/placement_aids.h"
#include "core/main_cubit.h"
#include "support/pin_fixtures.h"

namespace placement_aids_test {

class PlacementAidsTest : public ::testing::Test {
 protected:
  PlacementAidsTest() {
    // Display and map points coincide: zoom 1, the view centred on (400, 300).
    maper.orgPt = {400, 300};
    maper.viewSize = {800, 600};
    m.aids = &aids;
    fixedPin = addContents(cubit, {100, 100, 200, 150});
    moving = addContents(cubit, {300, 300, 350, 330});
    cubit.clearSelPin();
    cubit.update();
  }

  ObjList objList() const {
    ObjList list;
    for (const auto& p : *cubit.state().miniMapPinList) list.push_back(std::make_shared<MiniMapObj>(p));
    for (const auto& p : *cubit.state().contentsPinList) list.push_back(std::make_shared<ContentsObj>(p));
    return list;
  }
  static PointerEvent event(Point p, bool alt = false) {
    PointerEvent e;
    e.position = p;
    e.buttons = kPrimaryButton;
    e.alt = alt;
    return e;
  }
  // Press at `from`, move to `to`, and (unless told otherwise) release.
  void drag(Point from, Point to, bool alt = false, bool release = true) {
    m.onPointerHover(from, resource, objList(), *cubit.state().selPinList, maper);
    m.onPointerDown(event(from), *cubit.state().selPinList, cubit, maper);
    m.onPointerMove(event(to, alt), maper);
    if (release) m.onPointerUp(*cubit.state().selPinList, cubit, maper);
  }
  QImage paint() {
    QImage image(800, 600, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    m.drawGhostObj(p, objList(), *cubit.state().selPinList, maper);
    return image;
  }
  Rect boundOf(std::size_t contentsIndex) const { return (*cubit.state().contentsPinList)[contentsIndex]->bound; }

  MainCubit cubit;
  Maper maper;
  CenterResource resource;
  Gesture gesture;
  ObjManipulator m{gesture};
  PlacementAids aids{gesture};
  ContentsPinPtr fixedPin, moving;
};

TEST_F(PlacementAidsTest, MoveSnapsToAnotherPinWithAGuideAndAltOrOffLeaveItAlone) {
  struct Case {
    const char* what;
    bool snapOn;
    bool alt;
    Rect expected;
  };
  // The moving pin's centre handle dragged 93 left: its left edge comes 7 from the other
  // pin's right edge (200).
  const Case cases[] = {
      {"snapping on: the left edge lands on 200", true, false, {200, 300, 250, 330}},
      {"Alt held: no pull", true, true, {207, 300, 257, 330}},
      {"snapping off: exactly the pointer's move", false, false, {207, 300, 257, 330}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    aids.snapOn = c.snapOn;
    const auto entries = cubit.undoList().size();
    const Rect before = boundOf(1);
    const Point centre = before.center();
    drag(centre, {centre.x - 93, centre.y}, c.alt, false);
    // While held: the guide through x 200 runs across the canvas, in its own colour.
    const QImage shown = paint();
    EXPECT_EQ(shown.pixelColor(200, 20) == kGuideColor, c.snapOn && !c.alt);
    m.onPointerUp(*cubit.state().selPinList, cubit, maper);
    EXPECT_EQ(boundOf(1), c.expected);
    EXPECT_EQ(cubit.undoList().size(), entries + 1);
    // Gone at release.
    EXPECT_NE(paint().pixelColor(200, 20), kGuideColor);
    cubit.undo();
  }
}

TEST_F(PlacementAidsTest, WithSnappingOnAPressWithinTheDragDistanceIsAClick) {
  // At 25 % the pull reaches 32 map units: a pin whose right edge lies 16 left of the moving
  // pin's left edge (300) would take a 1-pixel wobble and pull the pin onto 284.
  addContents(cubit, {250, 400, 284, 420});
  cubit.clearSelPin();
  cubit.update();
  maper.zoom = 0.25;
  maper.orgPt = {325, 315};
  m.dragDistance = 10;
  const Point press = maper.lpToDp({325, 315});  // the moving pin's centre
  struct Case {
    const char* what;
    bool snapOn;
    std::vector<Point> travel;  // display offsets from the press, in order
    double left;                // the moving pin's left edge after the release
  };
  const Case cases[] = {
      {"1-pixel wobble", true, {{1, 0}}, 300},
      {"just inside the drag distance", true, {{5, 4}, {-3, 2}}, 300},
      {"out past it and back: a drag, pulled onto 284", true, {{12, 0}, {1, 0}}, 284},
      {"snapping off: the wobble moves 4 map units", false, {{1, 0}}, 304},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    aids.snapOn = c.snapOn;
    const auto entries = cubit.undoList().size();
    const ContentsPinPtr before = (*cubit.state().contentsPinList)[1];
    m.onPointerHover(press, resource, objList(), *cubit.state().selPinList, maper);
    m.onPointerDown(event(press), *cubit.state().selPinList, cubit, maper);
    for (const Point& t : c.travel) m.onPointerMove(event({press.x + t.x, press.y + t.y}), maper);
    m.onPointerUp(*cubit.state().selPinList, cubit, maper);
    EXPECT_DOUBLE_EQ(boundOf(1).left, c.left);
    const bool moved = c.left != 300;
    EXPECT_EQ(cubit.undoList().size(), entries + (moved ? 1 : 0));
    if (!moved) EXPECT_EQ((*cubit.state().contentsPinList)[1], before);  // the very record
    if (moved) cubit.undo();
  }
}

TEST_F(PlacementAidsTest, ResizeSnapsOnlyTheDraggedEdgeAndNeverATurnedPin) {
  aids.snapOn = true;
  addContents(cubit, {400, 500, 420, 520});  // lines at x 400, 410, 420
  cubit.clearSelPin();
  cubit.update();
  // The right handle from 350 to 396: the right edge is pulled to 400, the left stays.
  drag({350, 315}, {396, 315});
  EXPECT_EQ(boundOf(1), (Rect{300, 300, 400, 330}));

  // A turned mini-map pin resizes as without snapping.
  const auto turned = addMiniMap(cubit, {300, 600, 380, 640}, 30);
  cubit.clearSelPin();
  cubit.update();
  const Rect b = turned->bound;
  // Its right handle: the middle of the right edge, turned with the pin.
  const Point handle{b.center().x + 40 * 0.8660254037844386, b.center().y + 40 * 0.5};
  const Point handleDp{std::round(handle.x), std::round(handle.y)};
  std::optional<Rect> results[2];
  for (bool on : {true, false}) {
    aids.snapOn = on;
    drag(handleDp, {handleDp.x + 17, handleDp.y + 9});
    results[on] = cubit.state().miniMapPinList->front()->bound;
    cubit.undo();
  }
  EXPECT_NE(*results[1], b);
  EXPECT_EQ(*results[1], *results[0]);
}

TEST_F(PlacementAidsTest, RotationSnapsToMultiplesOf15Degrees) {
  addMiniMap(cubit, {300, 450, 400, 490});  // centre (350, 470); rotate handle 20 right of (400, 470)
  cubit.clearSelPin();
  cubit.update();
  struct Case {
    Point to;
    double expected;  // in the file's two decimals
  };
  // The arm from the centre to the right edge's middle is (50, 0); the pointer adds to it.
  const Case cases[] = {
      {{420, 518}, 45.0},   // (50, 48): 43.8 degrees, pulled to 45
      {{420, 514}, 41.35},  // (50, 44): 41.35, more than 3 away
      {{372, 420}, -90.0},  // (2, -50): -87.7, pulled to -90
      {{284, 521}, 150.0},  // (-86, 51): 149.3, pulled to 150
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    aids.snapOn = true;
    const auto entries = cubit.undoList().size();
    drag({420, 470}, c.to);
    ASSERT_EQ(cubit.undoList().size(), entries + 1);
    EXPECT_EQ(Pin::toFixedDouble(cubit.state().miniMapPinList->front()->angle, 2), c.expected);
    cubit.undo();
  }
}

TEST_F(PlacementAidsTest, TapeMeasuresBetweenSnappedEndsInUnitsAndMetres) {
  addContents(cubit, {242, 100, 300, 150});  // a second wall: its left edge at 242
  std::optional<placement::TapeMeasure> measured;
  aids.onMeasured = [&](const placement::TapeMeasure& t) { measured = t; };
  aids.metresPerUnit = 0.05;
  const auto doc = cubit.docJson();
  const auto entries = cubit.undoList().size();
  for (bool alt : {false, true}) {
    SCOPED_TRACE(alt);
    aids.snapOn = true;
    aids.tapeDown({203, 170}, alt, 1.0, cubit.getPinList(), cubit.state().background);
    aids.tapeMove({239, 170}, alt, 1.0);
    EXPECT_TRUE(aids.tapeDragging());
    aids.tapeUp();
    ASSERT_TRUE(measured);
    // Snapped: from the first pin's right edge 200 to the second's left edge 242 (y 170 has
    // no line within reach). With Alt the drag's own points.
    EXPECT_DOUBLE_EQ(measured->length, alt ? 36.0 : 42.0);
    EXPECT_DOUBLE_EQ(*measured->metres, alt ? 1.8 : 2.1);
    EXPECT_EQ(measured->angle, 0.0);
  }
  // The line stays after the release and is drawn; the document never changes.
  const QImage shown = paint();
  EXPECT_EQ(shown.pixelColor(220, 170), kGuideColor);
  EXPECT_EQ(cubit.docJson(), doc);
  EXPECT_EQ(cubit.undoList().size(), entries);
  aids.clearTape();
  EXPECT_NE(paint().pixelColor(220, 170), kGuideColor);
}

}  // namespace placement_aids_test
