#include "core/route/route_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "core/route/map_path.h"
#include "core/route/pin_index.h"
#include "core/route/trajectory.h"
#include "core/route/walk_csv.h"

namespace route_walk_test {

using namespace route;

constexpr double kExact = 1e-9;

ContentsPinPtr pin(Rect bound, std::int64_t remainTime, std::string name = "", double angle = 0.0) {
  return std::make_shared<const ContentsPin>(bound, angle, std::vector<std::string>{std::move(name), "", "", ""}, "",
                                             "A", remainTime);
}

// A map of 0.05 m per pixel, 1000 pixels high, whose bottom-left pixel lies at (-10 m, -5 m).
MapMeta description() {
  MapMeta meta;
  meta.resolution = 0.05;
  meta.originX = -10.0;
  meta.originY = -5.0;
  return meta;
}
constexpr double kHeight = 1000.0;

// Map pixel -> metres in that description.
Point metres(double x, double y) { return mapPointToMetres(description(), {x, y}, kHeight); }

MapPath placed(const Route& route, std::optional<MapMeta> meta = description()) {
  auto placedPath = placeOnMap(route, meta, kHeight);
  if (auto* error = std::get_if<std::string>(&placedPath)) ADD_FAILURE() << *error;
  return std::get_if<MapPath>(&placedPath) ? std::get<MapPath>(placedPath) : MapPath{};
}

// A drawn route in map pixels at `speed` pixels a second.
MapPath pixelRoute(std::vector<Waypoint> points, double speed) {
  return placed(Route{"px", Units::mapPixels, DrawnPath{std::move(points), speed}});
}

// Straight along pixel row 500 from x 0 to x 1000, at 1 m/s (20 pixels a second, 50 s): each
// pixel column x is passed at x / 20 seconds.
TEST(RouteWalk, StraightRouteGivesExactTimesAndMarks) {
  const Route route{"복도", Units::metres, DrawnPath{{{metres(0, 500)}, {metres(1000, 500)}}, 1.0}};
  const ContentsPinList pins = {
      pin({100, 480, 140, 520}, 5, "입구"),   // 5 s to 7 s; plays until 10: left early
      pin({300, 450, 400, 550}, 3, "로비"),   // 15 s to 20 s; plays until 18
      pin({700, 490, 720, 600}, 1, "계단"),   // 35 s to 36 s; ends exactly when it is left
      pin({500, 600, 600, 700}, 5, "창고"),   // below the route
      pin({980, 400, 1100, 600}, 5, "출구"),  // the route ends inside it
  };
  const MapPath path = placed(route);
  EXPECT_NEAR(path.duration(), 50.0, kExact);
  const Point at = path.positionAt(6.0);
  EXPECT_NEAR(at.x, 120.0, 1e-9);
  EXPECT_NEAR(at.y, 500.0, 1e-9);

  const WalkReport report = walk(path, pins);
  ASSERT_EQ(report.pins.size(), 5u);
  struct Expected {
    double enter, leave, playsUntil;
    bool shortStay, endsInside;
  };
  const Expected expected[] = {{5, 7, 10, true, false}, {15, 20, 18, false, false}, {35, 36, 36, false, false}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const PinReport& p = report.pins[i];
    EXPECT_EQ(p.number, i + 1);
    ASSERT_EQ(p.entries.size(), 1u);
    const Entry& e = p.entries[0];
    EXPECT_NEAR(e.enter, expected[i].enter, kExact);
    EXPECT_NEAR(e.leave, expected[i].leave, kExact);
    EXPECT_NEAR(e.playsUntil, expected[i].playsUntil, kExact);
    EXPECT_NEAR(p.timeInside, expected[i].leave - expected[i].enter, kExact);
    EXPECT_TRUE(e.fires);
    EXPECT_EQ(e.shortStay, expected[i].shortStay);
    EXPECT_FALSE(e.endsInside);
    EXPECT_TRUE(e.playsWith.empty());
  }
  EXPECT_EQ(report.pins[0].name, "입구");
  EXPECT_FALSE(report.pins[3].reached());
  ASSERT_EQ(report.pins[4].entries.size(), 1u);
  const Entry& last = report.pins[4].entries[0];
  EXPECT_NEAR(last.enter, 49.0, kExact);
  EXPECT_NEAR(last.leave, 50.0, kExact);
  EXPECT_TRUE(last.endsInside);
  EXPECT_FALSE(last.shortStay) << "the robot stays where the route ends";

  const auto counts = report.counts();
  EXPECT_EQ(counts.reached, 4u);
  EXPECT_EQ(counts.notReached, 1u);
  EXPECT_EQ(counts.shortStay, 1u);
  EXPECT_EQ(counts.overlap, 0u);
  EXPECT_EQ(counts.reentry, 0u);
  EXPECT_EQ(summaryLine("복도", report),
            "경로 '복도' 50.0초: 콘텐츠 5개 중 4개 도달, 짧게 머묾 1개, 동시 재생 0개, 재진입 0개, 도달하지 않음 1개");
}

// The same straight walk, recorded by the robot ten times a second as a TUM file in metres:
// many legs inside each pin make one entry, at the times the drawn route gives.
TEST(RouteWalk, RecordedTrajectoryWalksLikeTheDrawnRoute) {
  std::string tum = "# timestamp tx ty tz qx qy qz qw\n";
  for (int k = 0; k <= 500; ++k) {
    const double t = 1712900000.0 + k * 0.1;
    const Point m = metres(k * 2.0, 500);
    tum += std::to_string(t) + " " + std::to_string(m.x) + " " + std::to_string(m.y) + " 0 0 0 0 1\n";
  }
  auto imported = importTrajectory(tum, "/runs/run-0412.tum", description());
  ASSERT_TRUE(std::holds_alternative<Route>(imported)) << std::get<std::string>(imported);
  EXPECT_EQ(std::get<Route>(imported).name, "run-0412");
  const WalkReport report =
      walk(placed(std::get<Route>(imported)), {pin({100, 480, 140, 520}, 5), pin({300, 450, 400, 550}, 3)});
  ASSERT_EQ(report.pins[0].entries.size(), 1u);
  ASSERT_EQ(report.pins[1].entries.size(), 1u);
  // The file's six decimals of a metre are a ten-thousandth of a pixel.
  EXPECT_NEAR(report.pins[0].entries[0].enter, 5.0, 1e-5);
  EXPECT_NEAR(report.pins[0].entries[0].leave, 7.0, 1e-5);
  EXPECT_NEAR(report.pins[1].entries[0].enter, 15.0, 1e-5);
  EXPECT_NEAR(report.pins[1].entries[0].leave, 20.0, 1e-5);
}

// A square pin turned by 45 degrees is a diamond: a route along its middle row enters at the
// corner, 10·√2 from the centre, not at the upright square's side; one along a row 8 pixels
// lower meets the diamond's sides, 6.14 from the centre.
TEST(RouteWalk, TurnedPinIsEnteredThroughItsOutline) {
  const ContentsPinList pins = {pin({190, 190, 210, 210}, 1, "", 45.0)};
  const double corner = 10.0 * std::sqrt(2.0);
  struct Case {
    double row, halfChord;
  } cases[] = {{200.0, corner}, {208.0, corner - 8.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const WalkReport report = walk(pixelRoute({{{300, c.row}}, {{100, c.row}}}, 10.0), pins);
    ASSERT_EQ(report.pins[0].entries.size(), 1u);
    EXPECT_NEAR(report.pins[0].entries[0].enter, (100.0 - c.halfChord) / 10.0, kExact);
    EXPECT_NEAR(report.pins[0].entries[0].leave, (100.0 + c.halfChord) / 10.0, kExact);
  }
  // Into the upright square's corner, not as far as the diamond: never entered.
  EXPECT_FALSE(walk(pixelRoute({{{300, 209}}, {{206, 209}}}, 10.0), pins).pins[0].reached());
}

// Which way a pin turns: a positive angle turns clockwise on the screen (y down), so the far
// end of a long pin turned by +30 degrees lies below its centre.
TEST(RouteWalk, PinAreaTurnsClockwiseOnTheScreen) {
  const ContentsPin long_(Rect{80, 95, 120, 105}, 30.0, {}, "", "A", 5);
  const ContentsPin back(Rect{80, 95, 120, 105}, -30.0, {}, "", "A", 5);
  const Point below{100 + 18 * std::cos(std::numbers::pi / 6), 100 + 18 * std::sin(std::numbers::pi / 6)};
  const Point above{below.x, 200 - below.y};
  EXPECT_TRUE(PinArea::of(long_)->contains(below));
  EXPECT_FALSE(PinArea::of(long_)->contains(above));
  EXPECT_TRUE(PinArea::of(back)->contains(above));
  EXPECT_FALSE(PinArea::of(back)->contains(below));
  // Not a number anywhere: the pin is nowhere.
  EXPECT_FALSE(PinArea::of(ContentsPin(Rect{0, 0, NAN, 1}, 0.0, {}, "", "A", 5)));
  EXPECT_FALSE(PinArea::of(ContentsPin(Rect{0, 0, 1, 1}, INFINITY, {}, "", "A", 5)));
}

// At 10 pixels a second to (100, 0), ten seconds' stop there, then on: the pin around the stop
// is entered at 9 s and left at 21 s, one entry however the stop splits the route.
TEST(RouteWalk, StopInsideAPinIsOneLongEntry) {
  const MapPath path = pixelRoute({{{0, 0}}, {{100, 0}, 10.0}, {{200, 0}}}, 10.0);
  EXPECT_NEAR(path.duration(), 30.0, kExact);
  EXPECT_EQ(path.positionAt(15.0), (Point{100, 0}));
  EXPECT_EQ(path.positionAt(-1.0), (Point{0, 0}));
  EXPECT_EQ(path.positionAt(99.0), (Point{200, 0}));

  const WalkReport report = walk(path, {pin({90, -10, 110, 10}, 5), pin({90, -10, 110, 10}, 30)});
  for (const PinReport& p : report.pins) {
    ASSERT_EQ(p.entries.size(), 1u);
    EXPECT_NEAR(p.entries[0].enter, 9.0, kExact);
    EXPECT_NEAR(p.entries[0].leave, 21.0, kExact);
    EXPECT_NEAR(p.timeInside, 12.0, kExact);
  }
  EXPECT_FALSE(report.pins[0].shortStay()) << "5 s of content within a 12 s stay";
  EXPECT_TRUE(report.pins[1].shortStay()) << "30 s of content, gone after 12 s";
  // Two pins firing at the same moment play at the same time.
  EXPECT_EQ(report.pins[0].playsWith(), (std::vector<std::size_t>{2}));
}

// Pins overlapping on the map, and a third one entered exactly when the first content ends.
// At 10 pixels a second: P plays 10 s to 20 s, Q 15 s to 17 s, R from 20 s.
TEST(RouteWalk, ContentPlayingAtTheSameTimeIsMarkedBothWays) {
  const ContentsPinList pins = {pin({100, -10, 200, 10}, 10, "P"), pin({150, -10, 250, 10}, 2, "Q"),
                                pin({200, -10, 220, 10}, 1, "R")};
  const WalkReport report = walk(pixelRoute({{{0, 0}}, {{400, 0}}}, 10.0), pins);
  EXPECT_EQ(report.pins[0].entries[0].playsWith, (std::vector<std::size_t>{2}));
  EXPECT_EQ(report.pins[1].entries[0].playsWith, (std::vector<std::size_t>{1}));
  EXPECT_NEAR(report.pins[2].entries[0].enter, 20.0, kExact);
  EXPECT_TRUE(report.pins[2].entries[0].playsWith.empty()) << "content that starts as the other ends";
  EXPECT_EQ(report.counts().overlap, 2u);

  // The report for a spreadsheet: a name that needs quotes, a pin not reached.
  const ContentsPinList named = {pin({100, -10, 200, 10}, 10, "입구, 왼쪽"), pin({150, -10, 250, 10}, 2, "Q"),
                                 pin({0, 50, 10, 60}, 5, "창고")};
  const WalkReport r = walk(pixelRoute({{{0, 0}}, {{400, 0}}}, 10.0), named);
  EXPECT_EQ(walkCsv({{"오전", &r}}),
            "\xEF\xBB\xBF"
            "경로,번호,이름,들어감(초),나옴(초),재생 끝(초),상태,함께 재생된 콘텐츠\r\n"
            "오전,1,\"입구, 왼쪽\",10.000,20.000,20.000,동시 재생,2\r\n"
            "오전,2,Q,15.000,25.000,17.000,동시 재생,1\r\n"
            "오전,3,창고,,,,도달하지 않음,\r\n");
}

// In, out and in again through a pin from x 100 to x 200, at 10 pixels a second: inside from
// 10 s to 20 s and from 30 s to 40 s. Whether the second entry fires depends on whether the
// first content still plays at 30 s.
TEST(RouteWalk, ReentryWhileTheContentPlaysDoesNotFireAgain) {
  const MapPath path = pixelRoute({{{0, 0}}, {{150, 0}}, {{50, 0}}, {{150, 0}}, {{300, 0}}}, 10.0);
  struct Case {
    std::int64_t remain;
    bool secondFires;
    double secondPlaysUntil;
    bool firstShort, secondShort;
  } cases[] = {
      {25, false, 35, true, false},  // still playing at 30 s: a re-entry sharing its end
      {15, true, 45, true, true},    // ended at 25 s: fires anew, left at 40 s before 45 s
      {20, true, 50, true, true},    // ends exactly at 30 s, the moment of the re-entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remain);
    const PinReport p = walk(path, {pin({100, -10, 200, 10}, c.remain)}).pins[0];
    ASSERT_EQ(p.entries.size(), 2u);
    EXPECT_NEAR(p.entries[0].enter, 10.0, kExact);
    EXPECT_NEAR(p.entries[0].leave, 20.0, kExact);
    EXPECT_NEAR(p.entries[1].enter, 30.0, kExact);
    EXPECT_NEAR(p.entries[1].leave, 40.0, kExact);
    EXPECT_NEAR(p.timeInside, 20.0, kExact);
    EXPECT_EQ(p.entries[1].fires, c.secondFires);
    EXPECT_NEAR(p.entries[1].playsUntil, c.secondPlaysUntil, kExact);
    EXPECT_EQ(p.entries[0].shortStay, c.firstShort);
    EXPECT_EQ(p.entries[1].shortStay, c.secondShort);
    EXPECT_EQ(p.reentry(), !c.secondFires);
    EXPECT_TRUE(p.entries[1].playsWith.empty()) << "a pin never plays at the same time as itself";
  }
}

// A leg that only touches a pin (along no length, for no time) is no entry; a leg that runs
// along its edge is.
TEST(RouteWalk, TouchIsNoEntryButRunningAlongTheEdgeIs) {
  const ContentsPinList pins = {pin({100, 0, 200, 100}, 5)};
  EXPECT_FALSE(walk(pixelRoute({{{0, 100}}, {{200, -100}}}, 10.0), pins).pins[0].reached()) << "through the corner";
  EXPECT_TRUE(walk(pixelRoute({{{0, 0}}, {{300, 0}}}, 10.0), pins).pins[0].reached()) << "along the top edge";
}

// A route that reaches out to a turned pin's edge from inside and turns back (a point clicked
// onto the edge): however rounding places the turning point, in or just out, the robot never
// left.
TEST(RouteWalk, TouchingTheEdgeFromInsideIsNoLeaving) {
  const double angle = 30.0;
  const ContentsPinList pins = {pin({100, 100, 300, 180}, 5, "", angle)};
  const double c = std::cos(angle * std::numbers::pi / 180.0);
  const double s = std::sin(angle * std::numbers::pi / 180.0);
  const auto turned = [&](double x, double y) { return Waypoint{{200 + x * c - y * s, 140 + x * s + y * c}}; };
  for (int k = 0; k <= 40; ++k) {
    const double along = -95.0 + k * 4.75;
    const PinReport p = walk(pixelRoute({turned(0, 0), turned(along, 40.0), turned(along / 2, 0)}, 10.0), pins).pins[0];
    ASSERT_EQ(p.entries.size(), 1u) << "touching at " << along;
    EXPECT_EQ(p.entries[0].enter, 0.0);
  }
}

// Pins not reached by any of several routes.
TEST(RouteWalk, PinsNoRouteReaches) {
  const ContentsPinList pins = {pin({0, -5, 10, 5}, 5), pin({100, -5, 110, 5}, 5), pin({500, 500, 510, 510}, 5)};
  const WalkReport first = walk(pixelRoute({{{0, 0}}, {{50, 0}}}, 10.0), pins);
  const WalkReport second = walk(pixelRoute({{{80, 0}}, {{120, 0}}}, 10.0), pins);
  EXPECT_EQ(reachedByNone({&first}), (std::vector<std::size_t>{2, 3}));
  EXPECT_EQ(reachedByNone({&first, &second}), (std::vector<std::size_t>{3}));
}

// Every content overlapping every other: each list stops at kMaxPlaysWith and says so.
TEST(RouteWalk, ManyContentsAtOnceAreListedUpToALimit) {
  ContentsPinList pins;
  for (int i = 0; i < 100; ++i) pins.push_back(pin({i * 10.0, -5, i * 10.0 + 5, 5}, 100000));
  const WalkReport report = walk(pixelRoute({{{0, 0}}, {{1000, 0}}}, 10.0), pins);
  for (const PinReport& p : report.pins) {
    ASSERT_EQ(p.entries.size(), 1u);
    EXPECT_EQ(p.entries[0].playsWith.size(), kMaxPlaysWith) << p.number;
    EXPECT_TRUE(p.entries[0].playsWithCut) << p.number;
  }
  // A few fewer than the limit: every one listed, nothing cut.
  while (pins.size() > kMaxPlaysWith) pins.pop_back();
  const WalkReport few = walk(pixelRoute({{{0, 0}}, {{1000, 0}}}, 10.0), pins);
  for (const PinReport& p : few.pins) {
    EXPECT_EQ(p.entries[0].playsWith.size(), kMaxPlaysWith - 1) << p.number;
    EXPECT_FALSE(p.entries[0].playsWithCut) << p.number;
  }
}

// The index finds exactly what testing every pin finds: pins of every size (the largest covers
// the map, some have no width), turned and upright, clustered and far apart; legs short and
// long, some of no length, some along grid lines.
TEST(RouteWalk, IndexFindsWhatEveryPinFinds) {
  std::mt19937 random(7);
  const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  ContentsPinList pins;
  for (int i = 0; i < 1500; ++i) {
    const double x = i % 10 == 0 ? uniform(-5000, 15000) : uniform(0, 2000);
    const double y = uniform(0, 2000);
    const double size = i % 97 == 0 ? uniform(500, 3000) : i % 13 == 0 ? 0.0 : uniform(1, 60);
    pins.push_back(
        pin({x, y, x + size, y + (i % 5 == 0 ? size / 3 : size)}, 5, "", i % 4 == 0 ? uniform(-180, 180) : 0.0));
  }
  pins.push_back(pin({-100, -100, 2100, 2100}, 5));
  const PinIndex index(pins);
  PinIndex::Query query(index);
  std::vector<PinIndex::Hit> hits;
  for (int k = 0; k < 1500; ++k) {
    Point a{uniform(-200, 2200), uniform(-200, 2200)};
    const double reach = k % 3 == 0 ? 2000.0 : 30.0;
    Point b = k % 17 == 0 ? a : Point{a.x + uniform(-reach, reach), a.y + uniform(-reach, reach)};
    if (k % 11 == 0) b.y = a.y;  // along a row
    if (k % 23 == 0) b.x = a.x;  // along a column
    query.leg(a, b, hits);
    std::set<std::uint32_t> found;
    for (const auto& h : hits) EXPECT_TRUE(found.insert(h.pin).second) << "pin " << h.pin << " twice";
    std::set<std::uint32_t> expected;
    for (std::uint32_t i = 0; i < pins.size(); ++i)
      if (PinArea::of(*pins[i])->clip(a, b)) expected.insert(i);
    ASSERT_EQ(found, expected) << "leg " << k;
  }
}

}  // namespace route_walk_test
