/*
 * Tests the readers that turn recorded trajectories into RecordedPath samples: readTum for TUM
 * text and readTrajectoryCsv for CSV with a header. Each returns either samples or a message
 * naming the line at fault. importTrajectory picks the reader by file extension, names the route
 * after the file and requires a usable map description. Good and Bad tables pair input text with
 * the expected samples or exact message, which expectGood and expectBad check. The last test
 * carries an import through placeOnMap and back through mapPointToMetres.
 */
#include "core/route/trajectory.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/route/map_path.h"
#include "core/route/route_file.h"

namespace route_trajectory_test {

using namespace route;

// A text that must read; samples holds only time and x, y, since the other TUM values never reach
// the path.
struct Good {
  const char* what;
  std::string text;
  std::vector<TimedPoint> samples;
};

// A text that must be refused with exactly this message.
struct Bad {
  const char* what;
  std::string text;
  std::string message;
};

// On an error it records the message as a failure and stops; otherwise it compares count, then
// each time and point with no tolerance, so "1e3" must read as exactly 1000.
void expectGood(const Good& c, const std::variant<RecordedPath, std::string>& read) {
  SCOPED_TRACE(c.what);
  if (const auto* error = std::get_if<std::string>(&read)) {
    ADD_FAILURE() << *error;
    return;
  }
  const auto& samples = std::get<RecordedPath>(read).samples;
  ASSERT_EQ(samples.size(), c.samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(samples[i].t, c.samples[i].t) << i;
    EXPECT_EQ(samples[i].pt, c.samples[i].pt) << i;
  }
}

void expectBad(const Bad& c, const std::variant<RecordedPath, std::string>& read) {
  SCOPED_TRACE(c.what);
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  EXPECT_EQ(std::get<std::string>(read), c.message);
}

// "#" starts a comment even after values, blank or whitespace-only lines are skipped, and tabs
// separate values; CR LF, a bare CR, a byte-order mark, a missing final line end, "+1" and "-1E-1"
// are all accepted.
TEST(Trajectory, TumLines) {
  const Good good[] = {
      {"comments, blank lines, tabs",
       "# timestamp tx ty tz qx qy qz qw\n\n1.5 2 -3 0 0 0 0 1\n  \t\n2\t2.5 -3.5 9 0 0 0.7 0.7  # turning\n",
       {{1.5, {2, -3}}, {2.0, {2.5, -3.5}}}},
      {"CR LF, CR, a byte-order mark, exponents, no final line end",
       "\xEF\xBB\xBF"
       "1e3 1 1 0 0 0 0 1\r\n1000.25 +1 -1E-1 0 0 0 0 1\r1001 0 0 0 0 0 0 1",
       {{1000, {1, 1}}, {1000.25, {1, -0.1}}, {1001, {0, 0}}}},
  };
  for (const Good& c : good) expectGood(c, readTum(c.text));

  // Line numbers count blank and comment lines, and the time check names the line of the previous
  // sample. Times must strictly increase, so an equal time fails. A CSV line reads as one value
  // because it has no spaces. Values longer than 40 characters are cut and end with "…".
  const Bad bad[] = {
      {"too few values", "1 2 3\n", "TUM 궤적 1행: 값이 8개(timestamp tx ty tz qx qy qz qw)가 아니라 3개입니다."},
      {"a CSV file", "t,x,y\n0,1,2\n", "TUM 궤적 1행: 값이 8개(timestamp tx ty tz qx qy qz qw)가 아니라 1개입니다."},
      {"too many values", "# a\n1 0 0 0 0 0 0 1 5\n",
       "TUM 궤적 2행: 값이 8개(timestamp tx ty tz qx qy qz qw)가 아니라 9개입니다."},
      {"a word", "1 0 0 0 0 0 0 1\n2 1 north 0 0 0 0 1\n", "TUM 궤적 2행: ty이(가) 숫자가 아닙니다. ('north')"},
      {"nan", "1 nan 0 0 0 0 0 1\n", "TUM 궤적 1행: tx이(가) 숫자가 아닙니다. ('nan')"},
      {"decimal comma", "1 0 0 0 0 0 0 1,0\n", "TUM 궤적 1행: qw이(가) 숫자가 아닙니다. ('1,0')"},
      {"time going back, after a blank line", "5 0 0 0 0 0 0 1\n\n4.5 0 0 0 0 0 0 1\n",
       "TUM 궤적 3행: 시각 '4.5'이(가) 앞 위치(1행)의 시각보다 늦지 않습니다."},
      {"time standing still", "5 0 0 0 0 0 0 1\n5.0 1 0 0 0 0 0 1\n",
       "TUM 궤적 2행: 시각 '5.0'이(가) 앞 위치(1행)의 시각보다 늦지 않습니다."},
      {"nanosecond stamps", "1712900000123456789 0 0 0 0 0 0 1\n",
       "TUM 궤적 1행: 시각 '1712900000123456789'이(가) 초 단위로 쓸 수 있는 범위를 벗어납니다."},
      {"millimetres", "1 2500000 0 0 0 0 0 1\n", "TUM 궤적 1행: 위치가 쓸 수 있는 범위(±1,000,000 m)를 벗어납니다."},
      {"not UTF-8, in a comment", "1 0 0 0 0 0 0 1\n# caf\xE9\n", "TUM 궤적 2행: UTF-8 텍스트가 아닙니다."},
      {"a long value is cut in the message", "1 " + std::string(60, '7') + "x 0 0 0 0 0 1\n",
       "TUM 궤적 1행: tx이(가) 숫자가 아닙니다. ('" + std::string(40, '7') + "…')"},
      {"empty", "", "TUM 궤적에 위치가 한 줄도 없습니다."},
      {"comments only", "# nothing\n\n", "TUM 궤적에 위치가 한 줄도 없습니다."},
  };
  for (const Bad& c : bad) expectBad(c, readTum(c.text));
}

// The header must name t, x and y, matched regardless of letter case and surrounding spaces and in
// any order, and extra columns are ignored; quoted cells may hold spaces or commas.
TEST(Trajectory, CsvLines) {
  const Good good[] = {
      {"plain", "t,x,y\r\n0,1,2\r\n0.5,1.5,2.5\r\n", {{0, {1, 2}}, {0.5, {1.5, 2.5}}}},
      {"columns in another order, more columns, header in capitals, spaces, quotes, blank lines",
       "\xEF\xBB\xBF"
       "frame, Y ,X,T,yaw\n\n7,\" 2 \",1,10,ignored\n8,4,3,11,\"a, b\"\n\n",
       {{10, {1, 2}}, {11, {3, 4}}}},
  };
  for (const Good& c : good) expectGood(c, readTrajectoryCsv(c.text));

  // "time" is not taken for t; every row must have as many cells as the header, so decimal commas
  // show up as an extra cell; only blank lines counts as empty, while a header alone counts as
  // having no positions.
  const Bad bad[] = {
      {"no header", "0,1,2\n1,2,3\n", "CSV 궤적 1행: 머리글에 't' 칸이 없습니다. (머리글 예: t,x,y)"},
      {"time spelled out", "time,x,y\n0,1,2\n", "CSV 궤적 1행: 머리글에 't' 칸이 없습니다. (머리글 예: t,x,y)"},
      {"a column twice", "t,x,y,x\n0,1,2,3\n", "CSV 궤적 1행: 머리글에 'x' 칸이 두 번 있습니다."},
      {"short row", "t,x,y\n0,1,2\n1,2\n", "CSV 궤적 3행: 칸이 머리글처럼 3개가 아니라 2개입니다."},
      {"decimal commas", "t,x,y\n0,1,5,2\n", "CSV 궤적 2행: 칸이 머리글처럼 3개가 아니라 4개입니다."},
      {"a word", "t,x,y\n0,left,2\n", "CSV 궤적 2행: x이(가) 숫자가 아닙니다. ('left')"},
      {"an empty time", "t,x,y\n,1,2\n", "CSV 궤적 2행: t이(가) 숫자가 아닙니다. ('')"},
      {"open quote", "t,x,y\n0,\"1,2\n", "CSV 궤적 2행: 따옴표가 닫히지 않았습니다."},
      {"time going back, blank lines counted", "t,x,y\n1,0,0\n\n0,0,0\n",
       "CSV 궤적 4행: 시각 '0'이(가) 앞 위치(2행)의 시각보다 늦지 않습니다."},
      {"not UTF-8", "t,x,y,note\n0,1,2,caf\xE9\n", "CSV 궤적 2행: UTF-8 텍스트가 아닙니다."},
      {"empty", "\r\n\r\n", "CSV 궤적이 비어 있습니다."},
      {"header only", "t,x,y\r\n", "CSV 궤적에 위치가 한 줄도 없습니다."},
  };
  for (const Bad& c : bad) expectBad(c, readTrajectoryCsv(c.text));
}

// An imported trajectory is in metres: through a description whose origin is not 0 it lands on
// the pixels the status bar shows for those metres; without a description it is refused.
TEST(Trajectory, ImportIsPlacedThroughTheMapDescription) {
  MapMeta meta;
  meta.resolution = 0.05;
  meta.originX = -10.0;
  meta.originY = -5.0;
  // Stamps 100 and 102 are placed as times 0 and 2, counted from the first stamp.
  const std::string csv = "t,x,y\n100,0,0\n102,1,-0.5\n";
  // The name is the file name without folder or extension, and the source keeps the extension as
  // written.
  auto imported = importTrajectory(csv, "C:/runs/Lobby.CSV", meta);
  ASSERT_TRUE(std::holds_alternative<Route>(imported)) << std::get<std::string>(imported);
  const Route& route = std::get<Route>(imported);
  EXPECT_EQ(route.name, "Lobby");
  EXPECT_EQ(route.units, Units::metres);
  EXPECT_EQ(std::get<RecordedPath>(route.path).source, "Lobby.CSV");

  auto placed = placeOnMap(route, meta, 1000.0);
  ASSERT_TRUE(std::holds_alternative<MapPath>(placed)) << std::get<std::string>(placed);
  const auto& samples = std::get<MapPath>(placed).samples();
  ASSERT_EQ(samples.size(), 2u);
  // x = (0 + 10) / 0.05, y = 1000 - (0 + 5) / 0.05; times from the first stamp.
  EXPECT_EQ(samples[0].t, 0.0);
  EXPECT_NEAR(samples[0].pt.x, 200.0, 1e-9);
  EXPECT_NEAR(samples[0].pt.y, 900.0, 1e-9);
  EXPECT_EQ(samples[1].t, 2.0);
  EXPECT_NEAR(samples[1].pt.x, 220.0, 1e-9);
  EXPECT_NEAR(samples[1].pt.y, 910.0, 1e-9);
  // And back through the status bar's own conversion.
  const Point back = mapPointToMetres(meta, samples[1].pt, 1000.0);
  EXPECT_NEAR(back.x, 1.0, 1e-12);
  EXPECT_NEAR(back.y, -0.5, 1e-12);

  // A file name that is no UTF-8 (a Latin-1 name on Linux) still gives a route that saves and
  // reads back.
  auto latin = importTrajectory(csv, "/runs/caf\xE9.csv", meta);
  ASSERT_TRUE(std::holds_alternative<Route>(latin));
  // The byte that is not UTF-8 becomes U+FFFD, so the name is valid text, while routeProblem
  // refuses the raw byte.
  EXPECT_EQ(std::get<Route>(latin).name, "caf\uFFFD");
  EXPECT_TRUE(std::holds_alternative<std::vector<Route>>(readRouteFile(routeFileText({std::get<Route>(latin)}))));
  Route badName = std::get<Route>(latin);
  badName.name = "caf\xE9";
  EXPECT_EQ(routeProblem(badName), "경로 이름이 UTF-8 텍스트가 아닙니다.");

  auto refused = importTrajectory(csv, "/runs/lobby.csv", std::nullopt);
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  // Unlike placeOnMap, importTrajectory gives the reason with no route-name prefix.
  EXPECT_EQ(std::get<std::string>(refused), kNoMapMetaReason);
  MapMeta unusable = meta;
  // 5000 m per pixel is an unusable scale.
  unusable.resolution = 5000.0;
  refused = importTrajectory(csv, "/runs/lobby.csv", unusable);
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_EQ(std::get<std::string>(refused), "지도 설명: " + *mapMetaScaleProblem(unusable));
  // The format follows the extension: a CSV named .tum is read as TUM and refused on line 1.
  refused = importTrajectory(csv, "/runs/lobby.tum", meta);
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_EQ(std::get<std::string>(refused).rfind("TUM 궤적 1행: ", 0), 0u) << std::get<std::string>(refused);
}

}  // namespace route_trajectory_test
