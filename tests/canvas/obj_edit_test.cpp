// Moving, resizing and rotating pins: the geometry, the commit and the previews.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "canvas/maper.h"
#include "canvas/obj.h"
#include "canvas/obj_edit.h"
#include "core/main_cubit.h"

namespace obj_edit_test {

using E = ObjEditType;

// Every field is set to a value other than its default, so the commit tests can check that edited
// copies keep the names, image path, rank and time.
ContentsPinPtr fullContentsPin(Rect bound, double angle = 0.0) {
  return std::make_shared<const ContentsPin>(bound, angle, std::vector<std::string>{"a", "b", "c", "d"}, "x.png", "B",
                                             7);
}

MiniMapPinPtr tiledMiniMapPin(Rect bound, double angle = 0.0) {
  return std::make_shared<const MiniMapPin>(bound, angle, "tile.png");
}

// Edited bounds come out of sine and cosine, so each edge is compared within a tolerance instead
// of exactly.
void expectRect(const Rect& actual, const Rect& expected, double eps = 1e-9) {
  EXPECT_NEAR(actual.left, expected.left, eps);
  EXPECT_NEAR(actual.top, expected.top, eps);
  EXPECT_NEAR(actual.right, expected.right, eps);
  EXPECT_NEAR(actual.bottom, expected.bottom, eps);
}

// Turns p about c by the given degrees in display coordinates, where y grows downwards, so a
// positive angle turns clockwise on screen. Worked: (1, 0) about the origin by 90 gives (0, 1),
// straight down.
Point turned(Point p, Point c, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  const double x = p.x - c.x, y = p.y - c.y;
  return {c.x + x * std::cos(a) - y * std::sin(a), c.y + x * std::sin(a) + y * std::cos(a)};
}

// ---- geometry ----

TEST(EditShapeTest, ResizeAndMoveExamples) {
  const Rect b{0, 0, 100, 50};
  struct Case {
    const char* name;
    Point d;
    E type;
    double angle;
    Rect expected;
  };
  // Case "right on a pin turned 90": the pin's own x axis points down the screen, so a drag of (0,
  // 30) widens it from 100 to 130. The left edge's middle stays put, so the centre moves down by
  // half of that, from (50, 25) to (50, 40), which gives {-15, 15, 115, 65}. Cases dragged past
  // the opposite side keep that side fixed: the top at 70 against the bottom at 50 leaves a height
  // of 20 above the bottom.
  const Case cases[] = {
      {"top pushed 70 past the bottom mirrors", {0, 70}, E::top, 0, {0, 30, 100, 50}},
      {"top exactly onto the bottom", {0, 50}, E::top, 0, {0, 50, 100, 50}},
      {"top sideways changes nothing", {30, 0}, E::top, 0, {0, 0, 100, 50}},
      {"right on a pin turned 90", {0, 30}, E::right, 90, {-15, 15, 115, 65}},
      {"right ignores vertical movement", {10, 40}, E::right, 0, {0, 0, 110, 50}},
      {"bottom", {5, 20}, E::bottom, 0, {0, 0, 100, 70}},
      {"left", {20, 5}, E::left, 0, {20, 0, 100, 50}},
      {"topLeft", {-10, -5}, E::topLeft, 0, {-10, -5, 100, 50}},
      {"topRight dragged past the left side", {-130, 0}, E::topRight, 0, {0, 0, 30, 50}},
      {"bottomLeft", {10, 10}, E::bottomLeft, 0, {10, 0, 100, 60}},
      {"bottomRight", {10, 20}, E::bottomRight, 0, {0, 0, 110, 70}},
      {"center moves by the screen delta on a turned pin", {12, -7}, E::center, 30, {12, -7, 112, 43}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The angle passed in is also the one the shape returns for every handle except rotate.
    const ObjShape s = ObjEditFunc::editObjShape(b, c.d, c.type, c.angle);
    expectRect(s.bound, c.expected);
    EXPECT_EQ(s.angle, c.angle);
  }
}

// For each side and corner handle, the point opposite the handle, turned about the rectangle's
// centre, is where it sits on the screen. That point must land in the same place before and after
// the edit.
TEST(EditShapeTest, OppositeSideStaysPutOnTheScreenAtAnyAngle) {
  const Rect b{10, 20, 110, 70};
  struct Handle {
    E type;
    std::function<Point(const Rect&)> fixed;  // the point opposite the handle
  };
  const Handle handles[] = {
      {E::top,
       [](const Rect& r) {
         return Point{r.center().x, r.bottom};
       }},
      {E::bottom,
       [](const Rect& r) {
         return Point{r.center().x, r.top};
       }},
      {E::left,
       [](const Rect& r) {
         return Point{r.right, r.center().y};
       }},
      {E::right,
       [](const Rect& r) {
         return Point{r.left, r.center().y};
       }},
      {E::topLeft,
       [](const Rect& r) {
         return Point{r.right, r.bottom};
       }},
      {E::topRight,
       [](const Rect& r) {
         return Point{r.left, r.bottom};
       }},
      {E::bottomLeft,
       [](const Rect& r) {
         return Point{r.right, r.top};
       }},
      {E::bottomRight,
       [](const Rect& r) {
         return Point{r.left, r.top};
       }},
  };
  // Negative, straight and uneven angles are all included, so the check does not depend on the
  // edges lining up with the axes.
  for (double angle : {0.0, 30.0, 90.0, 180.0, -45.0, 123.4}) {
    for (const auto& h : handles) {
      SCOPED_TRACE(::testing::Message() << "angle " << angle << " handle " << static_cast<int>(h.type));
      // Small enough that no side crosses the opposite one.
      const ObjShape s = ObjEditFunc::editObjShape(b, {7, -4}, h.type, angle);
      const Point before = turned(h.fixed(b), b.center(), angle);
      const Point after = turned(h.fixed(s.bound), s.bound.center(), angle);
      EXPECT_NEAR(after.x, before.x, 1e-9);
      EXPECT_NEAR(after.y, before.y, 1e-9);
      EXPECT_EQ(s.angle, angle);
      // The small drag never flips a side past its opposite, so both sizes stay non-negative.
      EXPECT_GE(s.bound.width(), 0.0);
      EXPECT_GE(s.bound.height(), 0.0);
    }
  }
  // The turned-90 example: the left edge's middle stays at (50, -25), the right one moves down 30.
  const ObjShape s = ObjEditFunc::editObjShape({0, 0, 100, 50}, {0, 30}, E::right, 90);
  // Worked: the new bound {-15, 15, 115, 65} has centre (50, 40). Its right middle (115, 40),
  // turned by 90 about that centre, lands at (50, 105): 30 lower than the 75 it had before.
  const Point right = turned({s.bound.right, s.bound.center().y}, s.bound.center(), 90);
  EXPECT_NEAR(right.x, 50, 1e-9);
  EXPECT_NEAR(right.y, 105, 1e-9);
}

TEST(EditShapeTest, RotateFollowsThePointer) {
  // The rectangle is centred on the origin, so the handle for a pin at angle 0 sits at (50, 0).
  const Rect b{-50, -25, 50, 25};  // the right edge's middle lies 50 right of the centre
  struct Case {
    Point d;
    double angle;
    double expected;
  };
  // The new angle is the direction from the centre to the handle's turned position plus the drag.
  // For example, at angle 0 a drag of (−50, 50) puts the pointer at (0, 50), giving 90. At 270
  // with no drag, the handle sits at (0, −50), giving −90.
  const Case cases[] = {
      {{0, 50}, 0, 45},   {{-100, 0}, 0, 180}, {{-50, 50}, 0, 90},
      {{0, 0}, 270, -90},  // a click brings the angle into (-180, 180]
      {{0, 0}, 540, 180}, {{0, 0}, -30, -30},  {{-50, -50}, 0, -90},
  };
  for (const auto& c : cases) {
    const ObjShape s = ObjEditFunc::editObjShape(b, c.d, E::rotate, c.angle);
    EXPECT_NEAR(s.angle, c.expected, 1e-9) << c.d.x << ", " << c.d.y << " at " << c.angle;
    // Rotating changes only the angle and never the bound.
    EXPECT_EQ(s.bound, b);
  }
  // A pin of zero width clicked without moving has no direction: 0.
  EXPECT_EQ(ObjEditFunc::editObjShape({5, 5, 5, 5}, {0, 0}, E::rotate, 77).angle, 0.0);
}

TEST(EditShapeTest, LabelNumbersHaveOneDecimal) {
  // Whole numbers still show one decimal place.
  EXPECT_EQ(ObjEditFunc::formatOneDecimal(5), "5.0");
  EXPECT_EQ(ObjEditFunc::formatOneDecimal(-2), "-2.0");
  // Exact halves go away from zero; 0.15 is stored just below a half.
  EXPECT_EQ(ObjEditFunc::formatOneDecimal(0.25), "0.3");
  EXPECT_EQ(ObjEditFunc::formatOneDecimal(-12.75), "-12.8");
  EXPECT_EQ(ObjEditFunc::formatOneDecimal(0.15), "0.1");
  // Large values are printed in plain digits, with no exponent.
  EXPECT_EQ(ObjEditFunc::formatOneDecimal(1234567.0), "1234567.0");
  // A delta is shown as both coordinates in parentheses, each with one decimal.
  EXPECT_EQ(ObjEditFunc::deltaText({5, -2}), "(5.0, -2.0)");
  // One display pixel left at zoom 25 is -0.04 units: it rounds to zero but keeps its sign.
  EXPECT_EQ(ObjEditFunc::formatOneDecimal(-0.04), "-0.0");
  EXPECT_EQ(ObjEditFunc::formatOneDecimal(0.04), "0.0");
  EXPECT_EQ(ObjEditFunc::deltaText({-0.04, 0}), "(-0.0, 0.0)");
}

TEST(EditShapeTest, LabelShowsTheMoveTheSizeOrTheAngle) {
  const auto pin = contentsPin({0, 0, 100, 50});
  const auto turned = miniMapPin({0, 0, 100, 50});  // its right edge's middle 50 right of the centre
  struct Case {
    ObjEditType type;
    Point d;
    const Pin* subject;
    const char* expected;
  };
  // bottomRight with (20.25, −10) gives 100 + 20.25 = 120.25, an exact binary half, which rounds
  // to 120.3 by 50 − 10 = 40. The top dragged 70 down against a bottom at 50 leaves a height of
  // 20, and its sideways 30 is ignored. The rotate cases follow the same pointer rule as the
  // rotate test. With no subject, even a resize type falls back to the move text.
  const Case cases[] = {
      {ObjEditType::center, {5, -2}, pin.get(), "move (5.0, -2.0)"},
      {ObjEditType::bottomRight, {20.25, -10}, pin.get(), "120.3 × 40.0"},
      {ObjEditType::top, {30, 70}, pin.get(), "100.0 × 20.0"},  // dragged past the bottom edge
      {ObjEditType::left, {0, 40}, pin.get(), "100.0 × 50.0"},  // along its edge: no change
      {ObjEditType::rotate, {0, 50}, turned.get(), "45.0°"},
      {ObjEditType::rotate, {-100, 0}, turned.get(), "180.0°"},
      {ObjEditType::right, {5, 0}, nullptr, "move (5.0, 0.0)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ObjEditFunc::editLabel(c.type, c.d, c.subject), QString(c.expected));
}

// ---- commit ----

class EditCommitTest : public ::testing::Test {
 protected:
  EditCommitTest() {
    // Each change the cubit publishes bumps emitted, so a test can count how many state updates
    // one edit caused.
    cubit.subscribe([this](const MainState&) { ++emitted; });
  }
  MainCubit cubit;
  int emitted = 0;

  // New contents pins are appended at the end of the list, so list positions follow the order of
  // the calls.
  ContentsPinPtr addContents(Rect b, double angle = 0.0) {
    auto p = fullContentsPin(b, angle);
    cubit.insertContentsPin(cubit.state().contentsPinList->size(), p);
    return p;
  }
  MiniMapPinPtr addMiniMap(Rect b, double angle = 0.0) {
    auto p = tiledMiniMapPin(b, angle);
    cubit.addMiniMapContentsPin(p);
    return p;
  }
  void select(const PinList& pins) { cubit.selectPins(pins); }
  // The press and the drag carry the same edit type, and the edit applies to whatever the cubit
  // currently has selected. The drag's delta is to minus from.
  void edit(E type, Point from, Point to) {
    ObjEditFunc::editObj(ObjEditDown{type, from}, ObjEditDrag{type, to}, *cubit.state().selPinList, cubit);
  }
};

TEST_F(EditCommitTest, ThreeSelectedPinsResizeAsOneHistoryStep) {
  const auto c1 = addContents({0, 0, 100, 50});
  const auto c2 = addContents({200, 0, 260, 40}, 20);  // a turned contents pin keeps its angle
  const auto m = addMiniMap({0, 200, 80, 260}, 90);
  select({c1, c2, m});
  // The undo count is taken after setup, so only the edit's own history entries are counted.
  const auto undoBefore = cubit.undoList().size();
  emitted = 0;

  // Delta (10, 20) from the corner press.
  edit(E::bottomRight, {100, 50}, {110, 70});

  ASSERT_EQ(cubit.state().contentsPinList->size(), 2u);
  ASSERT_EQ(cubit.state().miniMapPinList->size(), 1u);
  const auto& n1 = (*cubit.state().contentsPinList)[0];
  const auto& n2 = (*cubit.state().contentsPinList)[1];
  const auto& nm = (*cubit.state().miniMapPinList)[0];
  expectRect(n1->bound, {0, 0, 110, 70});
  // Each pin is resized in its own turned frame, so the expected bound comes from the same shape
  // function with that pin's angle.
  expectRect(n2->bound, ObjEditFunc::editObjShape(c2->bound, {10, 20}, E::bottomRight, 20).bound);
  EXPECT_EQ(n2->angle, 20);
  expectRect(nm->bound, ObjEditFunc::editObjShape(m->bound, {10, 20}, E::bottomRight, 90).bound);
  EXPECT_EQ(nm->angle, 90);
  // Every other field survives the copy.
  EXPECT_EQ(n1->nameArr, c1->nameArr);
  EXPECT_EQ(n1->imagePath, "x.png");
  EXPECT_EQ(n1->serviceRank, "B");
  EXPECT_EQ(n1->remainTime, 7);
  EXPECT_EQ(nm->imagePath, "tile.png");
  // The new records stay selected, in the same order.
  EXPECT_EQ(*cubit.state().selPinList, (PinList{n1, n2, nm}));

  // One history entry and one emission for all three pins together.
  EXPECT_EQ(cubit.undoList().size(), undoBefore + 1);
  EXPECT_EQ(emitted, 1);
  // A single undo restores both kinds of pin at once.
  cubit.undo();
  expectRect((*cubit.state().contentsPinList)[0]->bound, {0, 0, 100, 50});
  expectRect((*cubit.state().miniMapPinList)[0]->bound, {0, 200, 80, 260});
}

// The selection in an order of its own, both kinds mixed: every pin takes its own new shape in
// its place in the list, and the selection keeps its order.
TEST_F(EditCommitTest, SelectionAgainstListOrderIsEditedInPlace) {
  const auto c1 = addContents({0, 0, 100, 50});
  const auto m1 = addMiniMap({0, 200, 80, 260}, 90);
  const auto c2 = addContents({200, 0, 260, 40}, 20);
  const auto m2 = addMiniMap({300, 300, 340, 320}, -30);
  // The selection order is the reverse of the insertion order and alternates between the kinds.
  select({m2, c2, m1, c1});
  const auto undoBefore = cubit.undoList().size();
  emitted = 0;

  edit(E::bottomRight, {100, 50}, {110, 70});

  const Point d{10, 20};
  const auto& contents = *cubit.state().contentsPinList;
  const auto& minis = *cubit.state().miniMapPinList;
  ASSERT_EQ(contents.size(), 2u);
  ASSERT_EQ(minis.size(), 2u);
  expectRect(contents[0]->bound, ObjEditFunc::editObjShape(c1->bound, d, E::bottomRight, 0).bound);
  expectRect(contents[1]->bound, ObjEditFunc::editObjShape(c2->bound, d, E::bottomRight, 20).bound);
  expectRect(minis[0]->bound, ObjEditFunc::editObjShape(m1->bound, d, E::bottomRight, 90).bound);
  expectRect(minis[1]->bound, ObjEditFunc::editObjShape(m2->bound, d, E::bottomRight, -30).bound);
  EXPECT_EQ(minis[1]->angle, -30);
  // Each selection entry points to its own pin's new record, so the order is m2, c2, m1, c1 as
  // selected.
  EXPECT_EQ(*cubit.state().selPinList, (PinList{minis[1], contents[1], minis[0], contents[0]}));
  EXPECT_EQ(cubit.undoList().size(), undoBefore + 1);
  EXPECT_EQ(emitted, 1);
}

// Delta (−50, 50) added to the mini-map's handle at (50, 0) gives (0, 50), straight below the
// centre: 90 degrees.
TEST_F(EditCommitTest, RotateTurnsMiniMapPinsOnly) {
  const auto c = addContents({0, 0, 100, 50}, 10);
  const auto m = addMiniMap({-50, -25, 50, 25});
  select({c, m});
  edit(E::rotate, {70, 0}, {20, 50});
  EXPECT_NEAR((*cubit.state().miniMapPinList)[0]->angle, 90, 1e-9);
  // The contents pin keeps both its bound and its angle of 10 through the rotate edit.
  EXPECT_EQ((*cubit.state().contentsPinList)[0]->bound, c->bound);
  EXPECT_EQ((*cubit.state().contentsPinList)[0]->angle, 10);
}

TEST_F(EditCommitTest, ClickWithoutMovementKeepsBoundsAndNormalisesAngle) {
  const auto m = addMiniMap({0, 0, 100, 50}, 270);
  select({m});
  const auto undoBefore = cubit.undoList().size();
  edit(E::topLeft, {0, 0}, {0, 0});
  EXPECT_EQ((*cubit.state().miniMapPinList)[0]->bound, m->bound);
  // The records come out equal to the old ones, so no history entry is made.
  EXPECT_EQ(cubit.undoList().size(), undoBefore);  // equal records: nothing to record

  edit(E::rotate, {120, 25}, {120, 25});
  // A zero-movement rotate still recomputes the angle from the handle's turned position, (0, −50)
  // for 270, and so brings it to −90.
  EXPECT_NEAR((*cubit.state().miniMapPinList)[0]->angle, -90, 1e-9);
  EXPECT_EQ((*cubit.state().miniMapPinList)[0]->bound, m->bound);
}

TEST_F(EditCommitTest, MissingRecordsDoNothing) {
  const auto c = addContents({0, 0, 100, 50});
  emitted = 0;
  // A missing press or a missing drag makes editObj return without touching the cubit, so nothing
  // is emitted and the pin pointer is unchanged.
  ObjEditFunc::editObj(std::nullopt, ObjEditDrag{E::center, {5, 5}}, *cubit.state().selPinList, cubit);
  ObjEditFunc::editObj(ObjEditDown{E::center, {0, 0}}, std::nullopt, *cubit.state().selPinList, cubit);
  EXPECT_EQ(emitted, 0);
  EXPECT_EQ((*cubit.state().contentsPinList)[0], c);
}

TEST_F(EditCommitTest, PinListedTwiceInTheSelectionIsEditedOnce) {
  const auto c = addContents({0, 0, 100, 50});
  select({c, c});
  // A result of 10 rather than 20 shows the duplicate selection entry is applied only once.
  edit(E::center, {0, 0}, {10, 0});
  expectRect((*cubit.state().contentsPinList)[0]->bound, {10, 0, 110, 50});
}

TEST_F(EditCommitTest, SelectedPinMissingFromTheDocumentIsLeftAlone) {
  const auto c = addContents({0, 0, 100, 50});
  const auto stray = fullContentsPin({0, 0, 10, 10});
  // The stray pin is not in any list, so it adds no record, while the real pin still moves.
  select({stray, c});
  edit(E::center, {0, 0}, {5, 5});
  ASSERT_EQ(cubit.state().contentsPinList->size(), 1u);
  expectRect((*cubit.state().contentsPinList)[0]->bound, {5, 5, 105, 55});
}

TEST_F(EditCommitTest, DegenerateDragsNeverPutNonFiniteNumbersIntoTheDocument) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double big = std::numeric_limits<double>::max();
  struct Case {
    const char* name;
    Rect bound;
    double angle;
    E type;
    Point to;
  };
  // These cases cover a move and a resize that overflow doubles, NaN and infinite pointers, a
  // rectangle of zero size, one of negative size, and coordinates so large that small sizes lose
  // precision.
  const Case cases[] = {
      {"overflowing move", {0, 0, 100, 50}, 0, E::center, {big, big}},
      {"overflowing resize", {0, 0, 100, 50}, 30, E::bottomRight, {big, -big}},
      {"nan pointer", {0, 0, 100, 50}, 0, E::right, {nan, 0}},
      {"infinite pointer rotate", {0, 0, 100, 50}, 0, E::rotate, {inf, nan}},
      {"zero size rotate", {5, 5, 5, 5}, 0, E::rotate, {0, 0}},
      {"negative size resize", {100, 50, 0, 0}, 45, E::topLeft, {-30, 12}},
      {"huge coordinates", {1e12, 1e12, 1e12 + 10, 1e12 + 10}, 33, E::bottomLeft, {-1e12, 1e12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case adds a new pin, so back() is always the pin this case edited.
    const auto m = addMiniMap(c.bound, c.angle);
    select({m});
    edit(c.type, {0, 0}, c.to);
    const auto& after = (*cubit.state().miniMapPinList).back();
    for (double v : {after->bound.left, after->bound.top, after->bound.right, after->bound.bottom, after->angle})
      EXPECT_TRUE(std::isfinite(v)) << v;
  }
  // The saved document text is checked as well, since a non-finite value could show up there as
  // the text nan or inf.
  const std::string doc = cubit.docJson();
  EXPECT_EQ(doc.find("nan"), std::string::npos) << doc;
  EXPECT_EQ(doc.find("inf"), std::string::npos) << doc;
}

// ---- previews ----

QImage paintMap(const Maper& maper, const std::function<void(QPainter&)>& draw) {
  QImage image(static_cast<int>(maper.viewSize.width), static_cast<int>(maper.viewSize.height), QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  // Same transform as the canvas painter: the map point orgPt lands on the view centre, scaled by
  // zoom.
  p.translate(maper.viewSize.width / 2, maper.viewSize.height / 2);
  p.scale(maper.zoom, maper.zoom);
  p.translate(-maper.orgPt.x, -maper.orgPt.y);
  draw(p);
  p.end();
  return image;
}

// Reads the pixel under a map point, taking the floor of its display position to get the pixel
// index.
QColor at(const QImage& image, const Maper& maper, Point lp) {
  const Point dp = maper.lpToDp(lp);
  return image.pixelColor(static_cast<int>(std::floor(dp.x)), static_cast<int>(std::floor(dp.y)));
}

const QColor kCyan(0, 188, 212);

// A grey level under 100 counts as dark, which picks out the black label text against white and
// cyan.
int countDark(const QImage& image, QRect area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(x, y)) < 100) ++n;
  return n;
}

class EditGhostTest : public ::testing::Test {
 protected:
  EditGhostTest() {
    // With the origin at the view centre and the default zoom, map and display coordinates
    // coincide. For example, lpToDp((50, 175)) is (50, 175).
    maper.orgPt = {200, 150};
    maper.viewSize = {400, 300};
  }
  Maper maper;
};

TEST_F(EditGhostTest, SelectedPinsShowTheirEditedShapeWithArrowAndLabel) {
  const auto sel = fullContentsPin({50, 50, 150, 100});
  const auto other = fullContentsPin({250, 50, 350, 100});
  const ObjList objList{std::make_shared<ContentsObj>(sel), std::make_shared<ContentsObj>(other)};
  const ObjEditDown down{E::center, {100, 100}};
  // Delta (0, 100) moves the selected pin from {50, 50, 150, 100} to {50, 150, 150, 200}.
  const ObjEditDrag drag{E::center, {100, 200}};

  const QImage image =
      paintMap(maper, [&](QPainter& p) { ObjEditFunc::drawGhostObj(p, down, drag, objList, {sel}, maper); });
  // The preview outline at the moved place (left edge x = 50, y 150..200), not at the old one.
  EXPECT_EQ(at(image, maper, {50, 175}), kCyan);
  EXPECT_NE(at(image, maper, {50, 75}), kCyan);
  // The unselected pin gets no preview.
  EXPECT_NE(at(image, maper, {250, 75}), kCyan);
  // The arrow's shaft, without smoothing: exact cyan half way.
  EXPECT_EQ(at(image, maper, {100, 130}), kCyan);
  // One barb leaves the tip up and to the left at 36 degrees to the shaft.
  const double barb = 15.0 * 0.8;
  EXPECT_EQ(
      at(image, maper,
         {100 - barb * std::sin(36 * std::numbers::pi / 180), 200 - barb * std::cos(36 * std::numbers::pi / 180)}),
      kCyan);
  // The black label hangs from the tip to the right and down.
  const Point tip = maper.lpToDp({100, 200});
  // The label box starts just right of and below the tip's pixel. More than 20 dark pixels there
  // mean text was drawn.
  EXPECT_GT(countDark(image, QRect(static_cast<int>(tip.x) + 1, static_cast<int>(tip.y) + 2, 120, 20)), 20);
}

TEST_F(EditGhostTest, NoArrowOrLabelBeforeThePointerMoves) {
  const auto sel = fullContentsPin({50, 50, 150, 100});
  const ObjList objList{std::make_shared<ContentsObj>(sel)};
  // Press and drag at the same point give a zero delta.
  const QImage image = paintMap(maper, [&](QPainter& p) {
    ObjEditFunc::drawGhostObj(p, ObjEditDown{E::right, {150, 75}}, ObjEditDrag{E::right, {150, 75}}, objList, {sel},
                              maper);
  });
  // With a zero delta the preview sits on the original outline, whose left edge is x = 50.
  EXPECT_EQ(at(image, maper, {50, 75}), kCyan);  // the preview shows from the press on
  const Point tip = maper.lpToDp({150, 75});
  // No text appears near the tip, so both the arrow and the label wait for real movement.
  EXPECT_EQ(countDark(image, QRect(static_cast<int>(tip.x) + 8, static_cast<int>(tip.y) + 8, 100, 14)), 0);
}

TEST_F(EditGhostTest, ContentsPreviewKeepsItsAngleDuringARotation) {
  const auto c = fullContentsPin({50, 50, 150, 100});
  const auto m = tiledMiniMapPin({250, 50, 350, 100});
  const ObjList objList{std::make_shared<MiniMapObj>(m), std::make_shared<ContentsObj>(c)};
  // Rotate by 90: the mini-map preview stands upright about (300, 75).
  const QImage image = paintMap(maper, [&](QPainter& p) {
    // Only the delta (−50, 50) matters, not where the press happened. Added to the mini-map's
    // right middle (350, 75), it gives (300, 125), straight below its centre, so the angle is 90.
    // Upright, the 100 × 50 pin spans x 275..325 and y 25..125.
    ObjEditFunc::drawGhostObj(p, ObjEditDown{E::rotate, {370, 75}}, ObjEditDrag{E::rotate, {320, 125}}, objList, {m, c},
                              maper);
  });
  // The same rotate edit leaves the contents preview at its own angle.
  EXPECT_EQ(at(image, maper, {100, 50}), kCyan);   // contents top edge where it is
  EXPECT_NE(at(image, maper, {100, 25}), kCyan);   // not turned
  EXPECT_EQ(at(image, maper, {275, 100}), kCyan);  // the mini-map preview stands upright
  EXPECT_NE(at(image, maper, {300, 50}), kCyan);   // its unturned top edge is gone
}

}  // namespace obj_edit_test
