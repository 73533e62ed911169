// Hit testing of single pins and the hover choice among several.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/obj.h"
#include "canvas/obj_over_func.h"
#include "support/pin_fixtures.h"

namespace obj_pick_test {

const char* typeName(ObjEditType t) {
  static const char* names[] = {"center",  "top",      "bottom",     "left",        "right",
                                "topLeft", "topRight", "bottomLeft", "bottomRight", "rotate"};
  return names[static_cast<int>(t)];
}

std::string describe(const ObjMoveOverPtr& over) { return over ? typeName(over->editType) : "none"; }

class PickTest : public ::testing::Test {
 protected:
  CenterResource resource;          // cursors not loaded
  const Rect bound{0, 0, 100, 50};  // centre (50, 25); t = 10 below
};

struct PickCase {
  Point pt;
  std::optional<ObjEditType> expected;
  Qt::CursorShape contentsCursor = Qt::ArrowCursor;
};

TEST_F(PickTest, ContentsPinHandlesBandsAndHalfOpenEdges) {
  using E = ObjEditType;
  const PickCase cases[] = {
      // 3 px above the top edge, 25 right of the top-left corner: the band moves the pin.
      {{25, -3}, E::center, Qt::SizeAllCursor},
      {{50, 25}, E::center, Qt::SizeAllCursor},
      {{100, 25}, E::right, Qt::SizeHorCursor},
      {{0, 25}, E::left, Qt::SizeHorCursor},
      {{50, 0}, E::top, Qt::SizeVerCursor},
      {{50, 50}, E::bottom, Qt::SizeVerCursor},
      {{0, 0}, E::topLeft, Qt::SizeFDiagCursor},
      {{100, 0}, E::topRight, Qt::SizeBDiagCursor},
      {{0, 50}, E::bottomLeft, Qt::SizeBDiagCursor},
      {{99, 49}, E::bottomRight, Qt::SizeFDiagCursor},
      // The very corner lies outside both half-open bands that meet there.
      {{100, 50}, std::nullopt},
      // No rotation handle on a contents pin.
      {{120, 25}, std::nullopt},
      // Between the centre square and the bands.
      {{58, 25}, std::nullopt},
      // Inside the drawn corner square but outside both bands.
      {{-4, -4}, std::nullopt},
      // Centre square [45, 55) x [20, 30): left/top edges in, right/bottom out.
      {{45, 20}, E::center, Qt::SizeAllCursor},
      {{55, 25}, std::nullopt},
      {{50, 30}, std::nullopt},
      // Top handle [45, 55) x [-5, 5); below it the band still moves the pin.
      {{50, -5}, E::top, Qt::SizeVerCursor},
      {{50, -5.001}, E::center, Qt::SizeAllCursor},
      {{55, 0}, E::center, Qt::SizeAllCursor},
      {{50, 5}, E::center, Qt::SizeAllCursor},
      // Top band [0, 100) x [-10, 10).
      {{20, -10}, E::center, Qt::SizeAllCursor},
      {{20, -10.001}, std::nullopt},
      {{20, 10}, std::nullopt},
      // Right band [90, 110) x [0, 50); bottom-right handle [95, 105) x [45, 55).
      {{109.9, 10}, E::center, Qt::SizeAllCursor},
      {{110, 10}, std::nullopt},
      {{104.9, 49}, E::bottomRight, Qt::SizeFDiagCursor},
      {{105, 49}, E::center, Qt::SizeAllCursor},
      // Top-left handle [-5, 5): its right edge belongs to the top band only.
      {{-5, 0}, E::topLeft, Qt::SizeFDiagCursor},
      {{5, 0}, E::center, Qt::SizeAllCursor},
  };
  ContentsObj obj(contentsPin(bound));
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.pt.x << ", " << c.pt.y << ")");
    const auto over = obj.pick(c.pt, resource, 10.0);
    ASSERT_EQ(describe(over), c.expected ? typeName(*c.expected) : "none");
    if (!over) continue;
    EXPECT_EQ(over->cursor.shape(), c.contentsCursor);
    EXPECT_EQ(over->pin.get(), obj.pin.get());
    EXPECT_EQ(over->pt, c.pt);
  }
}

TEST_F(PickTest, MiniMapPinHasRotateHandleAndResourceCursors) {
  resource.loadCursor();
  ASSERT_TRUE(resource.resizeCursor().has_value());
  ASSERT_TRUE(resource.rotateCursor().has_value());
  MiniMapObj obj(miniMapPin(bound));

  // 20 px right of the right edge's middle: the rotation square [110, 130) x [15, 35).
  for (Point pt : {Point{120, 25}, Point{110, 15}, Point{129.9, 34.9}}) {
    const auto over = obj.pick(pt, resource, 10.0);
    ASSERT_EQ(describe(over), "rotate");
    EXPECT_EQ(over->cursor, *resource.rotateCursor());
  }
  EXPECT_EQ(obj.pick({130, 25}, resource, 10.0), nullptr);
  EXPECT_EQ(obj.pick({120, 35}, resource, 10.0), nullptr);

  for (Point pt : {Point{100, 25}, Point{50, 0}, Point{0, 50}}) {
    const auto over = obj.pick(pt, resource, 10.0);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->cursor, *resource.resizeCursor()) << describe(over);
  }
  EXPECT_EQ(describe(obj.pick({100, 25}, resource, 10.0)), "right");
  EXPECT_EQ(obj.pick({50, 25}, resource, 10.0)->cursor.shape(), Qt::SizeAllCursor);
}

TEST_F(PickTest, MiniMapCursorsMissingFallBackToArrow) {
  MiniMapObj obj(miniMapPin(bound));
  for (Point pt : {Point{100, 25}, Point{120, 25}, Point{0, 0}}) {
    const auto over = obj.pick(pt, resource, 10.0);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->cursor.shape(), Qt::ArrowCursor) << describe(over);
  }
}

TEST_F(PickTest, PinSmallerThanToleranceMovesEverywhere) {
  ContentsObj obj(contentsPin({0, 0, 6, 6}));
  for (double x = 0; x < 6; x += 1.5)
    for (double y = 0; y < 6; y += 1.5) EXPECT_EQ(describe(obj.pick({x, y}, resource, 10.0)), "center");
}

TEST_F(PickTest, TurnedMiniMapPinIsTestedInItsOwnFrame) {
  // Turned by 90 degrees about (50, 25): on the screen it spans x 25..75, y -25..75, its own
  // x axis points down.
  MiniMapObj obj(miniMapPin(bound, 90.0));
  const auto rotate = obj.pick({50, 95}, resource, 10.0);  // below the pin on the screen
  EXPECT_EQ(describe(rotate), "rotate");
  EXPECT_EQ(rotate->pt, (Point{50, 95}));                            // the point passed, not the turned one
  EXPECT_EQ(describe(obj.pick({50, -25}, resource, 10.0)), "left");  // screen top
  EXPECT_EQ(describe(obj.pick({50, 75}, resource, 10.0)), "right");  // screen bottom
  EXPECT_EQ(describe(obj.pick({75, 25}, resource, 10.0)), "top");
  EXPECT_EQ(obj.pick({120, 25}, resource, 10.0), nullptr);  // where the unturned handle would be

  // The cursor belongs to the handle, not to where the turned handle points.
  ContentsObj turned(contentsPin(bound, 90.0));
  EXPECT_EQ(turned.pick({50, -25}, resource, 10.0)->cursor.shape(), Qt::SizeHorCursor);
}

TEST_F(PickTest, DegenerateInputNeverCrashes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Rect bound;
    double angle;
    Point pt;
    double tolerance;
    const char* expected;
  };
  const Case cases[] = {
      {"zero size", {10, 10, 10, 10}, 0, {10, 10}, 10, "center"},
      {"zero size turned", {10, 10, 10, 10}, 45, {12, 12}, 10, "center"},
      // Sides are sorted for the bands, so an inverted bound still has its outline.
      {"negative size edge", {100, 50, 0, 0}, 0, {20, 0}, 10, "center"},
      {"negative size inside", {100, 50, 0, 0}, 0, {70, 25}, 10, "none"},
      {"huge coordinates", {1e12, 1e12, 1e12 + 100, 1e12 + 50}, 0, {1e12 + 100, 1e12 + 25}, 10, "right"},
      {"huge turned", {1e12, 1e12, 1e12 + 100, 1e12 + 50}, 30, {-1e12, -1e12}, 10, "none"},
      {"zoom 1000", {0, 0, 100, 50}, 0, {100.004, 25}, 0.01, "right"},
      {"zoom 0.01", {0, 0, 100, 50}, 0, {1000, 25}, 1000, "center"},
      {"nan angle", {0, 0, 100, 50}, nan, {50, 25}, 10, "none"},
      {"infinite angle", {0, 0, 100, 50}, inf, {50, 25}, 10, "none"},
      {"nan point", {0, 0, 100, 50}, 0, {nan, 25}, 10, "none"},
      {"infinite point", {0, 0, 100, 50}, 0, {inf, inf}, 10, "none"},
  };
  for (const auto& c : cases) {
    MiniMapObj obj(miniMapPin(c.bound, c.angle));
    EXPECT_EQ(describe(obj.pick(c.pt, resource, c.tolerance)), c.expected) << c.name;
  }
}

// ---- choosing among several pins ----

class HoverTest : public ::testing::Test {
 protected:
  CenterResource resource;
  Maper maper;
};

TEST_F(HoverTest, SelectedPinsComeFirstThenObjListOrder) {
  // Both pins share the top edge y = 0; the mini-map pin comes first in objList as on the canvas.
  const auto mini = miniMapPin({0, 0, 100, 50});
  const auto contents = contentsPin({0, 0, 200, 80});
  const ObjList objList{std::make_shared<MiniMapObj>(mini), std::make_shared<ContentsObj>(contents)};
  const Point onBoth{20, 2};

  auto none = ObjOverFunc::onPointerHover(onBoth, resource, objList, {}, maper);
  auto* over = dynamic_cast<const ObjMoveOver*>(none.get());
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->pin.get(), mini.get());  // although the contents pin is drawn on top

  auto sel = ObjOverFunc::onPointerHover(onBoth, resource, objList, {contents}, maper);
  over = dynamic_cast<const ObjMoveOver*>(sel.get());
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->pin.get(), contents.get());

  // A selected pin with nothing under the point does not hide the unselected one.
  auto other = ObjOverFunc::onPointerHover({150, 2}, resource, objList, {mini}, maper);
  over = dynamic_cast<const ObjMoveOver*>(other.get());
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->pin.get(), contents.get());

  // A large selection (looked up through a set) keeps the same order.
  PinList many;
  for (int i = 0; i < 100; ++i) many.push_back(contentsPin({1000.0 + i, 0, 1001.0 + i, 1}));
  many.push_back(contents);
  auto bigSel = ObjOverFunc::onPointerHover(onBoth, resource, objList, many, maper);
  over = dynamic_cast<const ObjMoveOver*>(bigSel.get());
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->pin.get(), contents.get());
}

TEST_F(HoverTest, NothingUnderThePointGivesSelectOverWithArrow) {
  const auto contents = contentsPin({0, 0, 200, 200});
  const ObjList objList{std::make_shared<ContentsObj>(contents)};
  const auto over = ObjOverFunc::onPointerHover({60, 60}, resource, objList, {contents}, maper);
  ASSERT_NE(dynamic_cast<const ObjSelectOver*>(over.get()), nullptr);
  EXPECT_EQ(over->cursor.shape(), Qt::ArrowCursor);
  EXPECT_EQ(over->pt, (Point{60, 60}));
  EXPECT_NE(dynamic_cast<const ObjSelectOver*>(ObjOverFunc::onPointerHover({0, 0}, resource, {}, {}, maper).get()),
            nullptr);
}

TEST_F(HoverTest, ToleranceIsTenDisplayPixels) {
  const auto contents = contentsPin({0, 0, 200, 200});
  const ObjList objList{std::make_shared<ContentsObj>(contents)};
  struct Case {
    double zoom;
    double above;  // map units above the top edge
    bool hit;
  };
  const Case cases[] = {{4, 2.4, true},     {4, 2.6, false}, {0.5, 19.9, true},
                        {0.5, 20.1, false}, {1, 10, true},   {1, 10.1, false}};
  for (const auto& c : cases) {
    maper.zoom = c.zoom;
    const auto over = ObjOverFunc::onPointerHover({30, -c.above}, resource, objList, {}, maper);
    EXPECT_EQ(dynamic_cast<const ObjMoveOver*>(over.get()) != nullptr, c.hit) << c.zoom << " " << c.above;
  }
}

TEST_F(HoverTest, AmongDensePinsTheOutlineThenTheNearestHandleWins) {
  // A block of 4 x 4 contents pins laid out in display pixels at a zoom; handle areas (10 px)
  // reach over the neighbours wherever the pins are smaller or closer than that.
  struct Layout {
    const char* what;
    double zoom;
    double w, h, pitch;  // display pixels
  };
  const Layout layouts[] = {
      {"20,000 pins at fit zoom", 0.37, 3.7, 2.8, 6.2},
      {"the same pins at 25 %", 0.25, 2.5, 1.9, 4.2},
      {"zoomed in, small pins close together", 2.0, 8.0, 6.0, 12.0},
      {"pins larger than the handles, 3 px apart", 1.0, 24.0, 16.0, 27.0},
  };
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.what);
    maper.zoom = l.zoom;
    const double w = l.w / l.zoom, h = l.h / l.zoom, pitch = l.pitch / l.zoom, px = 1.0 / l.zoom;
    ObjList objList;
    std::vector<ContentsPinPtr> pins;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) {
        pins.push_back(contentsPin({col * pitch, row * pitch, col * pitch + w, row * pitch + h}));
        objList.push_back(std::make_shared<ContentsObj>(pins.back()));
      }
    const auto pick = [&](Point pt, const PinList& sel = {}) -> const Pin* {
      const auto over = ObjOverFunc::onPointerHover(pt, resource, objList, sel, maper);
      const auto* move = dynamic_cast<const ObjMoveOver*>(over.get());
      return move ? move->pin.get() : nullptr;
    };
    for (std::size_t i = 0; i < pins.size(); ++i) {
      SCOPED_TRACE(i);
      const Rect& b = pins[i]->bound;
      // The exact centre, and a point just inside the bottom edge: the pin itself.
      EXPECT_EQ(pick(b.center()), pins[i].get());
      EXPECT_EQ(pick({b.center().x, b.bottom - 0.3 * px}), pins[i].get());
      if (i + 4 < pins.size()) {
        // In the gap below, the pin whose edge is nearer.
        const double gap = pins[i + 4]->bound.top - b.bottom;
        EXPECT_EQ(pick({b.center().x, b.bottom + gap * 0.2}), pins[i].get());
        EXPECT_EQ(pick({b.center().x, b.bottom + gap * 0.8}), pins[i + 4].get());
        // Selected pins still come first: the one above keeps the point on its neighbour.
        if (l.pitch - l.h / 2.0 < 10.0)  // its bottom band reaches the centre below
          EXPECT_EQ(pick(pins[i + 4]->bound.center(), {pins[i]}), pins[i].get());
      }
    }
  }
  // A lone pin: its own handles as before.
  maper.zoom = 1.0;
  const auto lone = contentsPin({0, 0, 100, 50});
  const ObjList one{std::make_shared<ContentsObj>(lone)};
  const auto over = ObjOverFunc::onPointerHover({50, 53}, resource, one, {}, maper);
  ASSERT_NE(dynamic_cast<const ObjMoveOver*>(over.get()), nullptr);
  EXPECT_EQ(dynamic_cast<const ObjMoveOver*>(over.get())->editType, ObjEditType::bottom);
}

}  // namespace obj_pick_test
