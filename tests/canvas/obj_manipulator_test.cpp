// The primary-button state machine: hover, band and edit gestures driven by plain events.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/maper_navigate.h"
#include "canvas/obj.h"
#include "canvas/obj_edit.h"
#include "canvas/obj_manipulator.h"
#include "core/main_cubit.h"
#include "support/cubit_seam.h"
#include "support/pin_fixtures.h"

namespace obj_manipulator_test {

// Builds a pointer event at p whose button mask defaults to the primary button; every other field
// keeps its default, so there are no modifiers and no scroll.
PointerEvent press(Point p, int buttons = kPrimaryButton) {
  PointerEvent e;
  e.position = p;
  e.buttons = buttons;
  return e;
}

// A scroll event with no button held and only a vertical delta; in the wheel test a delta of -1
// makes the navigator zoom in from 1 to 1.1.
PointerEvent wheel(Point p, double dy) {
  PointerEvent e = press(p, 0);
  e.isScroll = true;
  e.scrollDelta = {0, dy};
  return e;
}

class ManipulatorTest : public ::testing::Test {
 protected:
  // Every test counts snapshots through emitted, so each one sets it to 0 just before the gesture
  // it measures.
  ManipulatorTest() {
    // Display and map points coincide: zoom 1, the view centred on (400, 300).
    maper.orgPt = {400, 300};
    maper.viewSize = {800, 600};
    cubit.subscribe([this](const MainState&) { ++emitted; });
  }

  // What the center panel builds on every snapshot: mini-map pins first.
  ObjList objList() const {
    ObjList list;
    for (const auto& p : *cubit.state().miniMapPinList) list.push_back(std::make_shared<MiniMapObj>(p));
    for (const auto& p : *cubit.state().contentsPinList) list.push_back(std::make_shared<ContentsObj>(p));
    return list;
  }
  // A press acts only on what the last hover picked, so tests hover at the press point first;
  // without it the press starts nothing.
  ObjOverPtr hover(Point dp) { return m.onPointerHover(dp, resource, objList(), *cubit.state().selPinList, maper); }
  // The selection is read before the call, and the cubit is passed so the press itself can change
  // the selection.
  void down(Point dp, int buttons = kPrimaryButton) {
    m.onPointerDown(press(dp, buttons), *cubit.state().selPinList, cubit, maper);
  }
  void move(Point dp) { m.onPointerMove(press(dp), maper); }
  void up() { m.onPointerUp(*cubit.state().selPinList, cubit, maper); }
  // After a release, or after events that start nothing, the shared gesture must be back to
  // NoGesture.
  bool idle() const { return std::holds_alternative<NoGesture>(gesture); }

  MainCubit cubit;
  Maper maper;
  CenterResource resource;
  // The manipulator here, and the navigator in the wheel test, are both built on this one gesture;
  // it is declared before m so it is constructed first.
  Gesture gesture;
  ObjManipulator m{gesture};
  int emitted = 0;
};

// No hover came first, so the press has nothing to act on: no gesture, no snapshot, and the pin
// keeps its bound through the move and release.
TEST_F(ManipulatorTest, PressBeforeAnyHoverDoesNothing) {
  addContents(cubit, {100, 100, 200, 200});
  emitted = 0;
  down({100, 150});
  EXPECT_TRUE(idle());
  move({300, 300});
  up();
  EXPECT_EQ(emitted, 0);
  EXPECT_EQ((*cubit.state().contentsPinList)[0]->bound, (Rect{100, 100, 200, 200}));
}

// (399, 199) lies one pixel inside the other pin's bottom-right corner. The press replaces the
// selection and emits at once, and the edit records that handle with the press point as its first
// drag point.
TEST_F(ManipulatorTest, PressOnUnselectedPinSelectsItAtOnce) {
  addContents(cubit, {100, 100, 200, 200});
  const auto other = addContents(cubit, {300, 100, 400, 200});
  cubit.setSelPin((*cubit.state().contentsPinList)[0]);
  ASSERT_NE(dynamic_cast<const ObjMoveOver*>(hover({399, 199}).get()), nullptr);
  emitted = 0;
  down({399, 199});
  EXPECT_EQ(*cubit.state().selPinList, PinList{other});  // before any movement
  EXPECT_EQ(emitted, 1);
  ASSERT_TRUE(m.editDown() && m.editDrag());
  EXPECT_EQ(m.editDown()->editType, ObjEditType::bottomRight);
  EXPECT_EQ(m.editDrag()->pt, (Point{399, 199}));
}

// The final drag point (209, 219) is (10, 20) from the press, so each selected pin gets that same
// offset: a grows to (210, 220), b to (360, 170), and the turned mini-map pin goes through
// editObjShape with its 90° angle. Only the release writes, as one undo step and one snapshot.
TEST_F(ManipulatorTest, DraggingOneHandleResizesTheWholeSelectionAsOneStep) {
  const auto a = addContents(cubit, {100, 100, 200, 200});
  const auto b = addContents(cubit, {300, 100, 350, 150});
  const auto c = addMiniMap(cubit, {500, 100, 600, 160}, 90);
  cubit.selectPins({a, b, c});
  const auto undoBefore = cubit.undoList().size();
  emitted = 0;

  hover({199, 199});  // a's bottom-right handle
  down({199, 199});
  EXPECT_EQ(cubit.state().selPinList->size(), 3u);  // pressing a member keeps the selection
  move({205, 210});
  move({209, 219});
  EXPECT_EQ(cubit.undoList().size(), undoBefore);  // nothing changes while held
  EXPECT_EQ((*cubit.state().contentsPinList)[0], a);
  up();

  EXPECT_TRUE(idle());
  EXPECT_EQ((*cubit.state().contentsPinList)[0]->bound, (Rect{100, 100, 210, 220}));
  EXPECT_EQ((*cubit.state().contentsPinList)[1]->bound, (Rect{300, 100, 360, 170}));
  EXPECT_EQ((*cubit.state().miniMapPinList)[0]->bound,
            ObjEditFunc::editObjShape(c->bound, {10, 20}, ObjEditType::bottomRight, 90).bound);
  EXPECT_EQ(cubit.undoList().size(), undoBefore + 1);
  EXPECT_EQ(emitted, 1);
}

TEST_F(ManipulatorTest, PressAndReleaseWithoutMovementChangeAndRecordNothing) {
  const auto a = addContents(cubit, {100, 100, 200, 200});
  const auto b = addMiniMap(cubit, {300, 100, 400, 160}, 30);
  const auto c = addContents(cubit, {500, 100, 600, 200});
  cubit.selectPins({a, b});
  const auto undoBefore = cubit.undoList().size();
  const auto redoBefore = cubit.redoList().size();

  struct Click {
    const char* what;
    Point at;
    std::vector<Point> moves;  // where the pointer goes while held
    int snapshots;             // the press on an unselected pin selects it: one snapshot
  };
  const std::vector<Click> clicks = {
      {"centre handle of a selected pin", {150, 150}, {}, 0},
      {"corner handle", {199, 199}, {}, 0},
      {"edge handle", {150, 101}, {}, 0},
      {"turned mini-map pin's corner", {0, 0}, {}, 0},
      {"away and back to the press point", {150, 150}, {{160, 170}, {150, 150}}, 0},
      {"unselected pin", {599, 199}, {}, 1},
  };
  for (const Click& click : clicks) {
    Point at = click.at;
    // (0, 0) is not a real target here; it stands for b's bottom-right corner as the turn shows it
    // on screen, computed below.
    if (click.at.x == 0 && click.at.y == 0) {
      // The corner of b where its turn put it on the screen.
      const Rect& r = b->bound;
      // b is centred on (350, 130) with its corner at offset (50, 30); turning that offset by 30°
      // gives about (28.3, 51.0), so the press lands at (378, 181).
      const double t = 30.0 * std::numbers::pi / 180.0, x = r.right - r.center().x, y = r.bottom - r.center().y;
      at = {std::round(r.center().x + x * std::cos(t) - y * std::sin(t)),
            std::round(r.center().y + x * std::sin(t) + y * std::cos(t))};
    }
    ASSERT_NE(dynamic_cast<const ObjMoveOver*>(hover(at).get()), nullptr) << click.what;
    emitted = 0;
    down(at);
    // The last case leaves and comes back, so the release falls where the press was and still
    // counts as no movement.
    for (const Point& p : click.moves) move(p);
    up();
    EXPECT_TRUE(idle()) << click.what;
    EXPECT_EQ(emitted, click.snapshots) << click.what;
    // The very records, not equal copies, and no step in either direction of the history.
    EXPECT_EQ((*cubit.state().contentsPinList)[0], a) << click.what;
    EXPECT_EQ((*cubit.state().miniMapPinList)[0], b) << click.what;
    EXPECT_EQ((*cubit.state().contentsPinList)[1], c) << click.what;
    EXPECT_EQ(cubit.undoList().size(), undoBefore) << click.what;
    EXPECT_EQ(cubit.redoList().size(), redoBefore) << click.what;
  }
  // The last case, the press on an unselected pin, leaves only c selected.
  EXPECT_EQ(*cubit.state().selPinList, PinList{c});

  // A real drag still writes its one step.
  hover({599, 199});
  emitted = 0;
  down({599, 199});
  // Moving c's bottom-right handle one pixel right makes its right edge 601 and writes exactly one
  // undo step.
  move({600, 199});
  up();
  EXPECT_EQ(emitted, 1);
  EXPECT_EQ((*cubit.state().contentsPinList)[1]->bound, (Rect{500, 100, 601, 200}));
  EXPECT_EQ(cubit.undoList().size(), undoBefore + 1);
}

TEST_F(ManipulatorTest, ShiftOrCtrlClickTogglesAPinAndShiftBandAdds) {
  const auto a = addContents(cubit, {100, 100, 200, 200});
  const auto b = addContents(cubit, {300, 100, 400, 200});
  const auto c = addContents(cubit, {500, 100, 600, 200});
  const auto at = [](const ContentsPinPtr& p) { return p->bound.center(); };
  struct Step {
    const char* what;
    Point press, release;
    bool shift, ctrl;
    PinList expected;
  };
  const std::vector<Step> steps = {
      {"plain click selects one", at(a), at(a), false, false, {a}},
      {"Shift+click adds", at(b), at(b), true, false, {a, b}},
      {"Ctrl+click adds", at(c), at(c), false, true, {a, b, c}},
      {"Ctrl+click on a selected pin takes it out", at(b), at(b), false, true, {a, c}},
      {"Shift+click on a selected pin takes it out", at(a), {at(a).x + 2, at(a).y}, true, false, {c}},
      {"Shift+band adds what it meets", {250, 50}, {450, 250}, true, false, {c, b}},
      {"Shift+band over selected pins keeps each once", {50, 50}, {450, 250}, true, false, {c, b, a}},
      {"plain band replaces", {250, 50}, {450, 250}, false, false, {b}},
  };
  // Any release within 4 pixels of its press counts as a click, so a press at at(a) released 2
  // pixels away toggles the pin. The band steps travel far beyond this distance.
  m.dragDistance = 4;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const auto undoBefore = cubit.undoList().size();
    PointerEvent e = press(s.press);
    e.shift = s.shift;
    e.ctrl = s.ctrl;
    hover(s.press);
    // Called directly rather than through down() so the Shift and Ctrl flags reach the press.
    m.onPointerDown(e, *cubit.state().selPinList, cubit, maper);
    e.position = s.release;
    m.onPointerMove(e, maper);
    up();
    EXPECT_EQ(*cubit.state().selPinList, s.expected);
    // Only the selection changed: the pins are the very records, the history has no step.
    EXPECT_EQ((*cubit.state().contentsPinList)[0], a);
    EXPECT_EQ((*cubit.state().contentsPinList)[1], b);
    EXPECT_EQ(cubit.undoList().size(), undoBefore);
  }
  // Shift on a selected pin, then a drag: the selection moves, nothing leaves it.
  PointerEvent e = press(at(b));
  e.shift = true;
  hover(at(b));
  m.onPointerDown(e, *cubit.state().selPinList, cubit, maper);
  e.position = {at(b).x + 20, at(b).y};
  m.onPointerMove(e, maper);
  up();
  EXPECT_EQ(cubit.state().selPinList->size(), 1u);
  EXPECT_EQ((*cubit.state().contentsPinList)[1]->bound, (Rect{320, 100, 420, 200}));
}

// A point on no pin hovers as a band start. The band corners follow the pointer, but the selection
// changes only on release, where the pins the band met replace it.
TEST_F(ManipulatorTest, BandOnEmptyMapReplacesTheSelection) {
  const auto a = addContents(cubit, {100, 100, 200, 200});
  const auto b = addContents(cubit, {300, 100, 400, 200});
  cubit.setSelPin(a);
  const auto over = hover({250, 50});
  EXPECT_NE(dynamic_cast<const ObjSelectOver*>(over.get()), nullptr);
  down({250, 50});
  ASSERT_TRUE(m.selectDown() && m.selectDrag());
  move({350, 150});
  EXPECT_EQ(m.selectDown()->pt, (Point{250, 50}));
  EXPECT_EQ(m.selectDrag()->pt, (Point{350, 150}));
  EXPECT_EQ(*cubit.state().selPinList, PinList{a});  // nothing until the release
  up();
  EXPECT_TRUE(idle());
  EXPECT_EQ(*cubit.state().selPinList, PinList{b});
}

TEST_F(ManipulatorTest, OtherButtonsAndStrayEventsStartNothing) {
  addContents(cubit, {100, 100, 200, 200});
  hover({150, 100});
  // Neither the secondary button nor a mask of 4 starts a gesture, even on a hovered edge.
  down({150, 100}, kSecondaryButton);
  down({150, 100}, 4);
  EXPECT_TRUE(idle());
  emitted = 0;
  move({10, 10});
  m.onPointerSignal(wheel({10, 10}, 1), maper);
  up();  // a release with no gesture
  EXPECT_TRUE(idle());
  EXPECT_EQ(emitted, 0);
  EXPECT_EQ((*cubit.state().contentsPinList)[0]->bound, (Rect{100, 100, 200, 200}));
}

// The navigator zooms first. The band's press corner stays at its map point, while the dragged
// corner is mapped again at zoom 1.1: display (600, 550) becomes map (400 + 200/1.1, 300 +
// 250/1.1).
TEST_F(ManipulatorTest, WheelMovesTheBandCornerButNotAnEdit) {
  addContents(cubit, {100, 100, 200, 200});
  MaperNavigator navigator{gesture};
  hover({500, 500});
  down({500, 500});
  move({600, 550});
  // The surface sends the wheel to the navigator first, which zooms in to 1.1.
  const PointerEvent w = wheel({600, 550}, -1);
  navigator.onPointerSignal(w, cubit, maper);
  m.onPointerSignal(w, maper);
  ASSERT_DOUBLE_EQ(maper.zoom, 1.1);
  EXPECT_EQ(m.selectDown()->pt, (Point{500, 500}));
  EXPECT_NEAR(m.selectDrag()->pt.x, 400 + 200 / 1.1, 1e-9);
  EXPECT_NEAR(m.selectDrag()->pt.y, 300 + 250 / 1.1, 1e-9);
  up();

  // The zoom is now 1.1, so the top edge's midpoint is converted to display coordinates before the
  // hover.
  hover(maper.lpToDp({150, 100}));
  down(maper.lpToDp({150, 100}));
  move(maper.lpToDp({150, 80}));
  const auto before = *m.editDrag();
  // This wheel goes to the manipulator alone. An edit keeps its drag point and handle through it.
  m.onPointerSignal(wheel({0, 0}, 1), maper);
  EXPECT_EQ(m.editDrag()->pt, before.pt);
  EXPECT_EQ(m.editDown()->editType, ObjEditType::top);
}

// The hover stores the map point of the rounded display point: (2.49, 7.5) becomes (2, 8), and
// -0.5 becomes -1.
TEST_F(ManipulatorTest, PointerPositionsAreRoundedHalvesAwayFromZero) {
  const struct {
    Point in, out;
  } cases[] = {{{10.5, 10.4}, {11, 10}}, {{-10.5, -10.4}, {-11, -10}}, {{0.5, -0.5}, {1, -1}}, {{2.49, 7.5}, {2, 8}}};
  for (const auto& c : cases) {
    EXPECT_EQ(roundDisplayPoint(c.in), c.out);
    EXPECT_EQ(hover(c.in)->pt, maper.dpToLp(c.out));
  }
}

TEST_F(ManipulatorTest, UpdateObjOverRePicksTheStoredPoint) {
  // With no hover stored yet, the re-pick has nothing to test and returns null.
  EXPECT_EQ(m.updateObjOver(resource, objList(), *cubit.state().selPinList, maper), nullptr);
  addContents(cubit, {100, 100, 200, 200});
  hover({150, 100});
  down({150, 100});   // the top edge's middle
  move({150, -100});  // the top edge goes up 200
  up();
  // The rebuild's re-pick tests the same map point against the edited pin, whose top edge is
  // no longer there.
  const auto again = m.updateObjOver(resource, objList(), *cubit.state().selPinList, maper);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->pt, (Point{150, 100}));
  EXPECT_NE(dynamic_cast<const ObjSelectOver*>(again.get()), nullptr);
  // The re-pick also replaces the stored hover with its new result.
  EXPECT_EQ(m.objOver, again);
}

const QColor kCyan(0, 188, 212);

// At zoom 1 and origin (400, 300) the paint lambda's translate is zero, so image pixels equal
// display points.
TEST_F(ManipulatorTest, HoverOutlineGivesWayToTheEditPreview) {
  addContents(cubit, {100, 100, 200, 200});
  auto paint = [&] {
    QImage image(800, 600, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(400 - maper.orgPt.x, 300 - maper.orgPt.y);
    m.drawGhostObj(p, objList(), *cubit.state().selPinList, maper);
    return image;
  };
  EXPECT_NE(paint().pixelColor(100, 150), kCyan);  // no hover yet
  hover({200, 150});
  EXPECT_EQ(paint().pixelColor(100, 150), kCyan);  // the outline under the pointer
  down({200, 150});
  move({200, 350});  // moves the right edge only sideways: the shape stays, a long arrow shows
  const QImage during = paint();
  EXPECT_EQ(during.pixelColor(100, 150), kCyan);  // the (unchanged) edited shape
  EXPECT_EQ(during.pixelColor(200, 250), kCyan);  // the arrow
  move({300, 150});
  const QImage wider = paint();
  EXPECT_EQ(wider.pixelColor(300, 130), kCyan);  // the previewed right edge
  EXPECT_NE(wider.pixelColor(200, 130), kCyan);  // no hover outline at the old right edge
}

// Each case resets to a single unselected mini-map pin and centres the view on it. It presses a
// map point converted to display at that zoom, releases at an extreme or NaN display point, and
// paints the preview in between. The pin's bound and angle must stay finite.
TEST_F(ManipulatorTest, DegenerateGesturesKeepTheDocumentFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double zoom;
    Rect bound;
    double angle;
    Point grab;    // map point pressed
    Point target;  // display point released at
  };
  const Case cases[] = {
      {"zoom 0.01", 0.01, {0, 0, 100, 50}, 30, {100, 50}, {-5000, 1e9}},
      {"zoom 1000", 1000, {0, 0, 100, 50}, 0, {100, 25}, {1e7, -1e7}},
      {"zero size", 1, {10, 10, 10, 10}, 45, {10, 10}, {900, 900}},
      {"negative size", 1, {100, 50, 0, 0}, 10, {0, 0}, {-300, 20}},
      {"huge coordinates", 1, {1e12, 1e12, 1e12 + 40, 1e12 + 40}, 0, {1e12 + 40, 1e12 + 20}, {-1e6, 5}},
      {"rotate to nowhere", 1, {0, 0, 100, 50}, 0, {120, 25}, {nan, nan}},
      {"outside the canvas at 0.01", 0.01, {0, 0, 100, 50}, 0, {120, 25}, {-1e12, 1e12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cubit.clearSelPin();
    // The seam clears the mini-map list, and update() publishes the empty state so that addMiniMap
    // starts from index 0.
    cubit_seam::setMiniMaps(cubit, {});
    cubit.update();
    addMiniMap(cubit, c.bound, c.angle);
    maper.zoom = c.zoom;
    maper.orgPt = c.bound.center();
    const Point grab = maper.lpToDp(c.grab);
    hover(grab);
    down(grab);
    move(c.target);
    // The painter repeats the canvas transform: the view centre at (400, 300), then scale by zoom,
    // then the origin subtracted.
    QImage image(800, 600, QImage::Format_ARGB32);
    {
      QPainter p(&image);
      p.translate(400, 300);
      p.scale(maper.zoom, maper.zoom);
      p.translate(-maper.orgPt.x, -maper.orgPt.y);
      m.drawGhostObj(p, objList(), *cubit.state().selPinList, maper);
    }
    up();
    EXPECT_TRUE(idle());
    const auto& pin = (*cubit.state().miniMapPinList)[0];
    for (double v : {pin->bound.left, pin->bound.top, pin->bound.right, pin->bound.bottom, pin->angle})
      EXPECT_TRUE(std::isfinite(v)) << v;
    // A band from a broken position still lands in a consistent selection.
    for (const auto& s : *cubit.state().selPinList) EXPECT_EQ(s, pin);
  }
}

}  // namespace obj_manipulator_test
