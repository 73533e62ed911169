// Pixels sorted as a robot's map server sorts them, the blocked share of a pin's area, and
// the walls check built on it.

#include <gtest/gtest.h>

#include <random>

#include "core/occupancy/obstacle_check.h"
#include "core/occupancy/occupancy_grid.h"
#include "support/pin_fixtures.h"

namespace occupancy_test {

using occupancy::BlockedTable;
using occupancy::Cell;
using occupancy::Mode;
using occupancy::Rules;

constexpr std::uint8_t kFree = 254, kWall = 0, kUnknown = 205;

// Defaults: occupied above 0.65, free below 0.196 (p = (255 − v) / 255 unless negated).
TEST(OccupancyClasses, EveryModeAndNegate) {
  const Rules trinary;
  const Rules negated{Mode::trinary, true};
  const Rules scale{Mode::scale};
  const Rules raw{Mode::raw};
  const Rules rawNegated{Mode::raw, true};
  const struct {
    const Rules& rules;
    int grey;
    Cell cell;
  } cases[] = {
      {trinary, 0, Cell::occupied},   {trinary, 89, Cell::occupied},  // p = 0.651
      {trinary, 90, Cell::unknown},                                   // p = 0.647
      {trinary, 205, Cell::unknown},                                  // p = 0.19608, not below 0.196
      {trinary, 206, Cell::free},     {trinary, 255, Cell::free},        {negated, 0, Cell::free},
      {negated, 255, Cell::occupied}, {negated, 128, Cell::unknown},     {scale, 0, Cell::occupied},
      {scale, 128, Cell::partial},    {scale, 255, Cell::free},          {raw, 0, Cell::free},
      {raw, 19, Cell::free},          {raw, 50, Cell::partial},          {raw, 66, Cell::occupied},
      {raw, 100, Cell::occupied},     {raw, 101, Cell::unknown},         {raw, 255, Cell::unknown},
      {rawNegated, 255, Cell::free},  {rawNegated, 155, Cell::occupied}, {rawNegated, 0, Cell::unknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(occupancy::classify(std::uint8_t(c.grey), c.rules), c.cell)
        << "mode " << int(c.rules.mode) << " negate " << c.rules.negate << " grey " << c.grey;
  // Transparency means unknown in scale mode only.
  EXPECT_EQ(occupancy::classify(255, scale, 254), Cell::unknown);
  EXPECT_EQ(occupancy::classify(0, scale, 0), Cell::unknown);
  EXPECT_EQ(occupancy::classify(255, trinary, 0), Cell::free);
  EXPECT_EQ(occupancy::classify(255, raw, 0), Cell::unknown);  // 255 is unknown in raw anyway
  EXPECT_EQ(occupancy::classify(0, raw, 0), Cell::free);

  // Thresholds and negate come from the description; what it omits keeps the defaults.
  MapMeta meta;
  meta.negate = true;
  meta.freeThresh = 0.25;
  meta.mode = "scale";
  const auto rules = occupancy::rulesOf(meta);
  ASSERT_TRUE(rules);
  EXPECT_EQ(rules->mode, Mode::scale);
  EXPECT_TRUE(rules->negate);
  EXPECT_EQ(rules->freeThresh, 0.25);
  EXPECT_EQ(rules->occupiedThresh, 0.65);
  meta.mode = "Trinary ";
  EXPECT_FALSE(occupancy::rulesOf(meta));
}

// The table's count over any rectangle equals counting the pixels one by one, with the alpha
// channel read in scale mode.
TEST(OccupancyTable, CountsMatchPixelByPixel) {
  const int w = 150, h = 90, stride = 152;  // several tiles of the table each way
  std::mt19937 random(7);
  std::vector<std::uint8_t> grey(std::size_t(stride) * h, 77);  // padding never read as pixels
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) grey[std::size_t(y) * stride + x] = std::uint8_t(random() % 256);
  std::vector<std::uint8_t> alpha(grey.size());
  for (auto& a : alpha) a = random() % 4 == 0 ? std::uint8_t(random() % 255) : 255;
  for (const Rules& rules : {Rules{}, Rules{Mode::scale}}) {
    const BlockedTable table = BlockedTable::build(grey.data(), w, h, stride, rules, alpha.data());
    ASSERT_EQ(table.width(), w);
    ASSERT_EQ(table.height(), h);
    for (int trial = 0; trial < 300; ++trial) {
      int x0 = int(random() % (w + 1)), x1 = int(random() % (w + 1));
      int y0 = int(random() % (h + 1)), y1 = int(random() % (h + 1));
      if (x0 > x1) std::swap(x0, x1);
      if (y0 > y1) std::swap(y0, y1);
      std::uint64_t expected = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const std::size_t i = std::size_t(y) * stride + x;
          const Cell c = occupancy::classify(grey[i], rules, alpha[i]);
          expected += c == Cell::occupied || c == Cell::unknown;
        }
      EXPECT_EQ(table.blocked(x0, y0, x1, y1), expected) << x0 << "," << y0 << " " << x1 << "," << y1;
    }
  }
}

// A 20 x 10 map: columns 0-9 free, 10-19 wall, and row 9 unknown from column 0 to 9.
class ShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grey.assign(200, kFree);
    for (int y = 0; y < 10; ++y)
      for (int x = 10; x < 20; ++x) grey[std::size_t(y) * 20 + x] = kWall;
    for (int x = 0; x < 10; ++x) grey[9 * 20 + x] = kUnknown;
    table = BlockedTable::build(grey.data(), 20, 10, 20, Rules{});
  }
  double share(Rect r, double angle = 0.0, double bgW = 20, double bgH = 10) const {
    return occupancy::areaShares(table, bgW, bgH, r, angle).blocked;
  }
  double outside(Rect r, double angle = 0.0) const { return occupancy::areaShares(table, 20, 10, r, angle).outside; }
  std::vector<std::uint8_t> grey;
  BlockedTable table;
};

TEST_F(ShareTest, FreeWallUnknownAndMixedAreas) {
  EXPECT_EQ(share({1, 1, 9, 8}), 0.0);           // free
  EXPECT_EQ(share({11, 2, 19, 9}), 1.0);         // wall
  EXPECT_EQ(share({0, 9, 10, 10}), 1.0);         // unknown row
  EXPECT_EQ(share({5, 0, 15, 8}), 0.5);          // half free, half wall
  EXPECT_DOUBLE_EQ(share({0, 5, 10, 10}), 0.2);  // one unknown row of five
  EXPECT_EQ(share({5.4, 2, 9.4, 4}), 0.0);       // pixel 9's centre 9.5 is outside
  EXPECT_EQ(share({3.2, 3.2, 3.4, 3.4}), 0.0);   // smaller than a pixel: the pixel under it
  EXPECT_EQ(share({13.2, 3.2, 13.4, 3.4}), 1.0);
  // The image stretched over a background twice its size: the same places, doubled.
  EXPECT_EQ(share({10, 0, 30, 16}, 0.0, 40, 20), 0.5);
  EXPECT_EQ(share({2, 2, 18, 16}, 0.0, 40, 20), 0.0);
  // Sides given the wrong way round measure the same area.
  EXPECT_EQ(share({15, 8, 5, 0}), 0.5);
}

// Beyond the map is a share of its own: the walls share is of the part on the map only, so a
// pin half off the map over free floor is not on a wall.
TEST_F(ShareTest, ThePartBeyondTheMapIsOutsideNotBlocked) {
  const struct {
    Rect r;
    double angle, blocked, outside;
  } cases[] = {
      {{0, 0, 8, 8}, 0.0, 0.0, 0.0},                          // touching the left edge from inside
      {{-4, 0, 4, 8}, 0.0, 0.0, 0.5},                         // half off the left edge, the rest free
      {{15, 0, 25, 8}, 0.0, 1.0, 0.5},                        // half off the right edge, the rest wall
      {{2, 5, 8, 15}, 0.0, 0.2, 0.5},                         // half off the bottom: one unknown row of five
      {{-10, 0, 0, 8}, 0.0, 0.0, 1.0},                        // wholly beyond: nothing of it on the map
      {{-0.4, 0, 4, 8}, 0.0, 0.0, 0.0},                       // less than half a pixel over: no pixel centre beyond
      {{-2, -2, 22, 12}, 0.0, 110.0 / 200.0, 136.0 / 336.0},  // over every edge: the whole map inside
      // 12 x 2 turned upright about (0, 4): 2 x 12 from (−1, −2); on the map only column 0,
      // rows 0..9, whose last row is unknown.
      {{-6, 3, 6, 5}, 90.0, 0.1, 14.0 / 24.0},
  };
  for (const auto& c : cases) {
    const auto shares = occupancy::areaShares(table, 20, 10, c.r, c.angle);
    EXPECT_DOUBLE_EQ(shares.blocked, c.blocked) << c.r.left << "," << c.r.top << " " << c.angle;
    EXPECT_DOUBLE_EQ(shares.outside, c.outside) << c.r.left << "," << c.r.top << " " << c.angle;
  }
}

TEST_F(ShareTest, TurnedPinsAreMeasuredOverTheirOutline) {
  // 8 x 2 on the free side, a quarter turn: upright 2 x 8 straddling nothing but free pixels.
  EXPECT_EQ(share({1, 4, 9, 6}, 90.0), 0.0);
  // The same pin a quarter turn about x = 10: 2 wide, half on the wall.
  EXPECT_DOUBLE_EQ(share({6, 3, 14, 5}, 90.0), 0.5);
  // A whole turn is upright.
  EXPECT_EQ(share({5, 0, 15, 8}, 360.0), 0.5);
}

// A diamond: a square turned 45° over a free diamond in a walled map. Its box would be half
// wall; its outline hardly touches one.
TEST(OccupancyTurned, DiamondOnFreeDiamond) {
  std::vector<std::uint8_t> grey(40 * 40, kWall);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (std::abs(x + 0.5 - 20) + std::abs(y + 0.5 - 20) <= 14.5) grey[std::size_t(y) * 40 + x] = kFree;
  const BlockedTable table = BlockedTable::build(grey.data(), 40, 40, 40, Rules{});
  const Rect square{10, 10, 30, 30};  // half-diagonal 14.1 < 14.5
  EXPECT_LT(occupancy::areaShares(table, 40, 40, square, 45.0).blocked, 0.1);
  EXPECT_GT(occupancy::areaShares(table, 40, 40, square, 0.0).blocked, 0.1);  // the upright square's corners are walls
}

TEST_F(ShareTest, WallsCheckReportsContentsPinsOverTheShare) {
  const Background bg(20, 10, "map.png");
  const ContentsPinList contents = {
      contentsPin({1, 1, 9, 8}),      // free
      contentsPin({5, 0, 15, 8}),     // 50 %
      contentsPin({0, 0, 10, 10}),    // 10 %: the unknown row only
      contentsPin({7, 0, 17, 9}),     // 7 of 10 columns wall: 70 %
      contentsPin({-30, 0, -20, 5}),  // wholly outside: the other check says so
      contentsPin({3, 3, 3, 9}),      // no area
      std::make_shared<const ContentsPin>(Rect{12, 1, 18, 4}, 0.0, std::vector<std::string>{"창고"}, "", "A", 5),
  };
  const MiniMapPinList minis = {miniMapPin({10, 0, 20, 10})};  // mini-map pins are not checked
  const auto problems = occupancy::obstacleProblems({bg, contents, minis}, table);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].index, 1);
  EXPECT_EQ(problems[0].percent, 50);
  EXPECT_EQ(problems[1].index, 3);
  EXPECT_EQ(problems[1].percent, 70);
  EXPECT_EQ(problems[2].index, 6);
  EXPECT_EQ(problems[2].percent, 100);
  for (const auto& p : problems) {
    EXPECT_EQ(p.kind, CheckKind::pinOnObstacle);
    EXPECT_EQ(p.pinKind, CheckPinKind::contents);
  }
  EXPECT_EQ(checkKindName(CheckKind::pinOnObstacle), std::string("pin-on-obstacle"));
  EXPECT_EQ(checkSubjectText(problems[2]), "콘텐츠 7 '창고'");
  EXPECT_EQ(checkProblemText(problems[0]), "벽이나 미확인 영역 위에 있습니다 (50%)");
  // Exactly at the share is no problem; just over it is.
  EXPECT_TRUE(occupancy::obstacleProblems({bg, {contentsPin({7, 0, 17, 8})}, {}}, table, 0.7).empty());
  EXPECT_EQ(occupancy::obstacleProblems({bg, {contentsPin({7, 0, 17, 8})}, {}}, table, 0.69).size(), 1u);
}

// At the map's edge: a pin carried half off the map is off the map, and on a wall only when
// the part still on the map is.
TEST_F(ShareTest, WallsCheckTellsOffTheMapFromWalls) {
  const Background bg(20, 10, "map.png");
  const ContentsPinList contents = {
      contentsPin({-4, 0, 4, 8}),   // half off the left edge, the rest free
      contentsPin({15, 0, 25, 8}),  // half off the right edge, the rest wall
      contentsPin({-2, 0, 8, 8}),   // a fifth off: within the share
      contentsPin({0, 0, 8, 8}),    // on the edge from inside
  };
  std::vector<std::string> found;
  for (const CheckProblem& p : occupancy::obstacleProblems({bg, contents, MiniMapPinList{}}, table))
    found.push_back(std::string(checkKindName(p.kind)) + "@" + std::to_string(p.index + 1) + " " + checkProblemText(p));
  EXPECT_EQ(found, (std::vector<std::string>{
                       "partly-outside-background@1 일부가 배경 밖에 있습니다 (50%)",
                       "pin-on-obstacle@2 벽이나 미확인 영역 위에 있습니다 (100%)",
                       "partly-outside-background@2 일부가 배경 밖에 있습니다 (50%)",
                   }));
}

}  // namespace occupancy_test
