/*
 * Tests that routes survive the route file's text form and can be placed on a map. routeFileText
 * writes one fixed, indented JSON layout, and readRouteFile reads it back into equal routes; it
 * also accepts hand-written variations but returns a message string for anything it cannot use.
 * placeOnMap turns a route into a timed MapPath in map pixels, and needs a map description only
 * for routes in metres. Both readers return a variant holding either the result or a Korean
 * message, and the tests compare those messages exactly, so any change of wording must be made
 * here too.
 */
#include "core/route/route_file.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/route/map_path.h"

namespace route_file_test {

using namespace route;

// Three routes that together cover both path kinds and both units: a drawn route whose second
// point has a stop, a recorded route whose name holds quotes and whose samples include large
// timestamps, -0.0 and a tiny exponent, and an unnamed one-point route in pixels.
std::vector<Route> routes() {
  return {
      Route{"오전 순회", Units::metres, DrawnPath{{{{1.5, -2.25}}, {{4.0, -2.25}, 10.0}}, 0.7}},
      Route{
          "run \"0412\"", Units::metres,
          RecordedPath{{{1712900000.5, {1.5, -2.25}}, {1712900000.6, {0.1, 1e-7}}, {1712900001.0, {-0.0, 123456.789}}},
                       "run-0412.tum"}},
      Route{"", Units::mapPixels, DrawnPath{{{{120, 480}}}, 20.0}},
  };
}

TEST(RouteFile, WritesTheDocumentedFormAndReadsItBackUnchanged) {
  // The expected text fixes the whole layout: member order, two-space indent, points as one-line
  // objects, samples as [t, x, y] arrays, "stop" only on the point that has one, and whole reals
  // written with ".0" (120 becomes 120.0) while -0.0 and 1e-7 keep their form.
  const std::string text = routeFileText(routes());
  EXPECT_EQ(text,
            "{\n"
            "  \"format\": \"pinmap-route\",\n"
            "  \"version\": 1,\n"
            "  \"routes\": [\n"
            "    {\n"
            "      \"name\": \"오전 순회\",\n"
            "      \"kind\": \"drawn\",\n"
            "      \"units\": \"m\",\n"
            "      \"speed\": 0.7,\n"
            "      \"points\": [\n"
            "        {\"x\": 1.5, \"y\": -2.25},\n"
            "        {\"x\": 4.0, \"y\": -2.25, \"stop\": 10.0}\n"
            "      ]\n"
            "    },\n"
            "    {\n"
            "      \"name\": \"run \\\"0412\\\"\",\n"
            "      \"kind\": \"recorded\",\n"
            "      \"units\": \"m\",\n"
            "      \"source\": \"run-0412.tum\",\n"
            "      \"samples\": [\n"
            "        [1712900000.5, 1.5, -2.25],\n"
            "        [1712900000.6, 0.1, 1e-7],\n"
            "        [1712900001.0, -0.0, 123456.789]\n"
            "      ]\n"
            "    },\n"
            "    {\n"
            "      \"name\": \"\",\n"
            "      \"kind\": \"drawn\",\n"
            "      \"units\": \"px\",\n"
            "      \"speed\": 20.0,\n"
            "      \"points\": [\n"
            "        {\"x\": 120.0, \"y\": 480.0}\n"
            "      ]\n"
            "    }\n"
            "  ]\n"
            "}");

  // Writing what was read must give identical text, so nothing is lost on the way; timestamps such
  // as 1712900000.6 must come back exactly equal, not merely near.
  auto read = readRouteFile(text);
  ASSERT_TRUE(std::holds_alternative<std::vector<Route>>(read)) << std::get<std::string>(read);
  EXPECT_EQ(routeFileText(std::get<std::vector<Route>>(read)), text);
  const auto& back = std::get<std::vector<Route>>(read);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[1].name, "run \"0412\"");
  EXPECT_EQ(std::get<RecordedPath>(back[1].path).samples[1].t, 1712900000.6);
  EXPECT_EQ(std::get<DrawnPath>(back[0].path).points[1].stopSeconds, 10.0);
  EXPECT_EQ(back[2].units, Units::mapPixels);

  // An empty list still writes every header member, with "routes" as an empty array, and that text
  // reads back as a valid empty list.
  EXPECT_EQ(routeFileText({}), "{\n  \"format\": \"pinmap-route\",\n  \"version\": 1,\n  \"routes\": []\n}");
  ASSERT_TRUE(std::holds_alternative<std::vector<Route>>(readRouteFile(routeFileText({}))));
}

// Hand-written files: integers for reals, members in another order, members we do not know.
TEST(RouteFile, ReadsHandWrittenFiles) {
  // Members in any order, integers where reals are expected, unknown members such as "note" and
  // "by", and a route with no name are all accepted.
  auto read = readRouteFile(
      R"({"routes": [{"points": [{"y": 2, "x": 1, "note": "door"}], "speed": 1, "units": "px", "kind": "drawn"}],
          "version": 1, "format": "pinmap-route", "by": "hand"})");
  ASSERT_TRUE(std::holds_alternative<std::vector<Route>>(read)) << std::get<std::string>(read);
  const auto& drawn = std::get<DrawnPath>(std::get<std::vector<Route>>(read).at(0).path);
  EXPECT_EQ(drawn.points.at(0).pt, (Point{1, 2}));
  EXPECT_EQ(drawn.speed, 1.0);
}

TEST(RouteFile, RefusesWhatItCannotWalk) {
  // Wraps one route object in an otherwise valid header, so each case below fails only on that
  // route.
  const auto file = [](const std::string& route) {
    return R"({"format": "pinmap-route", "version": 1, "routes": [)" + route + "]}";
  };
  // The members every drawn case shares, so each case adds just the member under test.
  const std::string drawn = R"("name": "A", "kind": "drawn", "units": "m")";
  // Faults of shape name the route by position ("1번째 경로"), while checks on a fully read route name
  // it by its name, or as unnamed when it has none.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"not json", "경로 파일: "},
      {"[]", "경로 파일: JSON 객체가 아닙니다."},
      {R"({"uuid": "d90b1cd6-e5c1-4e7a-af98-029327d9130a"})",
       "경로 파일: pinmap 경로 파일이 아닙니다. ('format'이 \"pinmap-route\"가 아닙니다.)"},
      {R"({"format": "pinmap-route", "version": 2, "routes": []})",
       "경로 파일: 더 새로운 pinmap이 쓴 경로 파일입니다. (버전 2)"},
      {R"({"format": "pinmap-route", "version": "1", "routes": []})",
       "경로 파일: 'version'이 1 이상의 정수가 아닙니다."},
      {R"({"format": "pinmap-route", "version": 1})", "경로 파일: 파일에 'routes'이(가) 없습니다."},
      {file("3"), "경로 파일: 1번째 경로이(가) 객체가 아닙니다."},
      {file(R"({"name": "A", "kind": "drawn", "speed": 1, "points": []})"),
       "경로 파일: 1번째 경로의 'units'가 \"m\"도 \"px\"도 아닙니다."},
      {file(R"({"name": "A", "kind": "walked", "units": "m"})"),
       "경로 파일: 1번째 경로의 'kind'가 \"drawn\"도 \"recorded\"도 아닙니다."},
      {file("{" + drawn + R"(, "points": [{"x": 1, "y": 1}]})"), "경로 파일: 1번째 경로에 'speed'이(가) 없습니다."},
      {file("{" + drawn + R"(, "speed": "fast", "points": []})"),
       "경로 파일: 1번째 경로의 'speed'이(가) 수가 아닙니다."},
      {file("{" + drawn + R"(, "speed": 1, "points": {}})"), "경로 파일: 1번째 경로의 'points'이(가) 배열이 아닙니다."},
      {file("{" + drawn + R"(, "speed": 1, "points": [{"x": 1, "y": 1}, {"x": 2}]})"),
       "경로 파일: 1번째 경로의 2번째 점에 'y'이(가) 없습니다."},
      {file("{" + drawn + R"(, "speed": 0, "points": [{"x": 1, "y": 1}]})"),
       "경로 파일: 경로 'A': 속도는 0보다 커야 합니다."},
      {file("{" + drawn + R"(, "speed": 1, "points": [{"x": 1, "y": 1, "stop": -1}]})"),
       "경로 파일: 경로 'A': 1번째 점: 멈춤 시간은 0 이상의 초여야 합니다."},
      {file("{" + drawn + R"(, "speed": 1, "points": [{"x": 1, "y": 2e6}]})"),
       "경로 파일: 경로 'A': 1번째 점: 위치 (1.00, 2000000.00)이(가) 쓸 수 있는 범위를 벗어납니다."},
      {file("{" + drawn + R"(, "speed": 1, "points": []})"), "경로 파일: 경로 'A': 점이 없습니다."},
      {file(R"({"kind": "recorded", "units": "m", "samples": [[1, 0, 0], [1, 1, 1]]})"),
       "경로 파일: 이름 없는 경로: 2번째 위치: 시각이 앞 위치보다 늦지 않습니다."},
      {file(R"({"kind": "recorded", "units": "m", "samples": [[1, 0]]})"),
       "경로 파일: 1번째 경로의 1번째 위치이(가) [시각, x, y]가 아닙니다."},
      {file(R"({"kind": "recorded", "units": "m", "samples": [[1, 0, null]]})"),
       "경로 파일: 1번째 경로의 1번째 위치에 수가 아닌 값이 있습니다."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto read = readRouteFile(c.text);
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    const std::string& message = std::get<std::string>(read);
    // Only the prefix is checked for text that is not JSON, since the rest of that message is not
    // fixed by this test.
    if (c.message == "경로 파일: ")
      EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    else
      EXPECT_EQ(message, c.message);
  }
}

// Placing a route on the map: a drawn route in metres takes its legs' metres over its speed
// and lands on the map's pixels; one in pixels needs no description; what cannot be placed
// is said.
TEST(RouteFile, PlacingRoutesOnTheMap) {
  // 0.05 m per pixel with origin (2, -1) and an image 1000 pixels high: (5, 45) m gives x = (5 −
  // 2) / 0.05 = 60 and y = 1000 − (45 + 1) / 0.05 = 80.
  MapMeta meta;
  meta.resolution = 0.05;
  meta.originX = 2.0;
  meta.originY = -1.0;
  // 3 m then 4 m at 0.5 m/s with 2 s at the middle point: 6 s, 2 s, 8 s.
  const Route metres{"m", Units::metres, DrawnPath{{{{2, 49}}, {{5, 49}, 2.0}, {{5, 45}}}, 0.5}};
  auto placed = placeOnMap(metres, meta, 1000.0);
  ASSERT_TRUE(std::holds_alternative<MapPath>(placed)) << std::get<std::string>(placed);
  const auto& samples = std::get<MapPath>(placed).samples();
  // The stop adds a second sample at the same place, so three points give four samples, with 6 s
  // and 8 s both at (60, 0).
  ASSERT_EQ(samples.size(), 4u);
  const double times[] = {0, 6, 8, 16};
  const Point pixels[] = {{0, 0}, {60, 0}, {60, 0}, {60, 80}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(samples[i].t, times[i], 1e-9) << i;
    EXPECT_NEAR(samples[i].pt.x, pixels[i].x, 1e-9) << i;
    EXPECT_NEAR(samples[i].pt.y, pixels[i].y, 1e-9) << i;
  }

  // A 30 by 40 leg is 50 pixels; at 10 pixels per second it takes 5 s, with no description given.
  const Route pixelsRoute{"px", Units::mapPixels, DrawnPath{{{{0, 0}}, {{30, 40}}}, 10.0}};
  placed = placeOnMap(pixelsRoute, std::nullopt, 0.0);
  ASSERT_TRUE(std::holds_alternative<MapPath>(placed));
  EXPECT_EQ(std::get<MapPath>(placed).duration(), 5.0);

  // An origin 5e6 m away makes the description unusable; the expected text is built from
  // mapMetaScaleProblem, so it follows that function's wording.
  MapMeta unusable = meta;
  unusable.originX = 5e6;
  // Every refusal is prefixed with the route's name. "slow" would take 1e9 / 1e-6 = 1e15 s, and an
  // empty recorded path is refused even with a usable description.
  const struct {
    Route route;
    std::optional<MapMeta> meta;
    std::string message;
  } refused[] = {
      {metres, std::nullopt, "경로 'm': " + std::string(kNoMapMetaReason)},
      {metres, unusable, "경로 'm': 지도 설명: " + *mapMetaScaleProblem(unusable)},
      {Route{"slow", Units::mapPixels, DrawnPath{{{{0, 0}}, {{1e9, 0}}}, 1e-6}}, std::nullopt,
       "경로 'slow': 끝까지 가는 데 걸리는 시간이 너무 깁니다."},
      {Route{"empty", Units::metres, RecordedPath{}}, meta, "경로 'empty': 위치가 없습니다."},
  };
  for (const auto& c : refused) {
    auto result = placeOnMap(c.route, c.meta, 1000.0);
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.message;
    EXPECT_EQ(std::get<std::string>(result), c.message);
  }
}

TEST(RouteFile, SitsBesideTheProject) {
  // A ".json" ending gives way to ".routes.json", which is simply appended when there is no such
  // ending; the inner ".v2" stays, and the Windows style keeps backslashes.
  EXPECT_EQ(routeFilePathFor("/sites/mall/site.json"), "/sites/mall/site.routes.json");
  EXPECT_EQ(routeFilePathFor("/sites/mall/site"), "/sites/mall/site.routes.json");
  EXPECT_EQ(routeFilePathFor("C:\\sites\\mall.v2.json", PathStyle::windows), "C:\\sites\\mall.v2.routes.json");
}

}  // namespace route_file_test
