/*
 * Checks the pin records: rounding to a fixed number of decimals, copying with some fields
 * replaced, and reading and writing pins and the background as JSON. toFixedDouble rounds the
 * exact binary value of a double with halves away from zero. One test compares it bit for bit with
 * an integer-only reference over many thousands of values. The JSON tests fix the member names and
 * order, the rounding of the bound, the defaults for absent or null members and the inputs refused
 * with FormatError.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json_io.h"
#include "core/pin.h"

namespace pin_test {

// Only bound, angle and names vary between tests; the image, rank and remaining time are fixed,
// and the default name list has four entries.
ContentsPinPtr contents(Rect r, double angle, std::vector<std::string> names = {"a", "b", "c", "d"}) {
  return std::make_shared<const ContentsPin>(r, angle, std::move(names), "img/a.png", "B", 7);
}

TEST(PinRounding, ExactBinaryValueWithHalvesAwayFromZero) {
  struct Case {
    double value;
    int n;
    double expected;
  };
  // 2.675 and 0.045, like 1.005, are stored just below their halves and round down. 1e300 comes
  // back unchanged.
  const Case cases[] = {
      {1.005, 2, 1.0},     // stored just below 1.005
      {0.125, 2, 0.13},    // an exact half goes up
      {-0.125, 2, -0.13},  // ... and away from zero below 0
      {0.0625, 3, 0.063},  // even neighbour would be 0.062
      {2.675, 2, 2.67},   {0.045, 2, 0.04},     {1.0005, 3, 1.0},   {2.5, 0, 3.0},
      {-2.5, 0, -3.0},    {10.004, 2, 10.0},    {20.006, 2, 20.01}, {99.996, 2, 100.0},
      {-0.004, 2, -0.0},  {12.3456, 3, 12.346},  // the default precision of the exchange format
      {1e300, 2, 1e300},
  };
  for (const auto& c : cases) EXPECT_EQ(Pin::toFixedDouble(c.value, c.n), c.expected) << c.value << " n=" << c.n;
  EXPECT_EQ(Pin::toFixedDouble(0.0005), 0.001);  // n defaults to 3; stored just above the half
}

// The rule worked out with whole numbers: |v| = m * 2^e exactly, times 10^n, rounded to a whole
// K with halves up, then K / 10^n read from its decimal digits.
double fixedByIntegers(double v, int n) {
  // frexp gives |v| = fraction · 2^exponent with fraction in [0.5, 1). Scaling the fraction by
  // 2^53 yields the integer mantissa m exactly, so |v| = m / 2^shift. Zero gives m = 0.
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(v), &exponent);
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = 53 - exponent;  // |v| = m / 2^shift; the values used keep this above 12
  std::uint64_t scale = 1;
  for (int i = 0; i < n; ++i) scale *= 10;
  // m < 2^53 and scale ≤ 1000, so the product stays under 2^63 and cannot overflow.
  const std::uint64_t x = m * scale;
  // Adding half of 2^shift before shifting rounds with halves up; because the sign is prefixed
  // later, that is away from zero. Example: 0.125 with n = 2 has m = 2^52 and shift = 55, and
  // (100·2^52 + 2^54) >> 55 = 13. A shift of 64 or more would be undefined, and any such |v| is
  // below 2^-11, which rounds to 0 even at n = 3.
  const std::uint64_t k = shift >= 64 ? 0 : (x + (std::uint64_t{1} << (shift - 1))) >> shift;
  std::string text = std::signbit(v) ? "-" : "";
  // The whole part and the zero-padded remainder spell K / 10^n: k = 5 with scale 100 gives
  // "0.05". from_chars then reads that text to the nearest double.
  text += std::to_string(k / scale);
  if (n > 0) {
    std::string digits = std::to_string(k % scale);
    text += "." + std::string(static_cast<std::size_t>(n) - digits.size(), '0') + digits;
  }
  double result = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), result);
  return result;
}

// Exact halves, their neighbours a bit apart, values on the decimals and plain random ones.
TEST(PinRounding, AgreesWithWholeNumberArithmeticEverywhere) {
  // The fixed seed makes every run check the same values.
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> anywhere(-1e6, 1e6);
  std::vector<double> values = {0.0, -0.0, 1e-300, -1e-300, 0.5, 0.05, 0.005};
  for (int i = 0; i < 20000; ++i) {
    const double whole = static_cast<double>(static_cast<std::int64_t>(rng() % 2000000) - 1000000);
    const double eighths = static_cast<double>(rng() % 16) / 16.0;  // halves of n = 0..3 among them
    const double hundredths = static_cast<double>(rng() % 1000) / 1000.0;
    for (const double v : {whole + eighths, whole + hundredths, anywhere(rng), anywhere(rng) * 1e-4}) {
      values.push_back(v);
      // The neighbours one step either side of each value test that an exact half is told apart
      // from a value a single bit away.
      values.push_back(std::nextafter(v, 1e300));
      values.push_back(std::nextafter(v, -1e300));
    }
  }
  for (const double v : values)
    for (int n = 0; n <= 3; ++n)
      ASSERT_EQ(std::bit_cast<std::uint64_t>(Pin::toFixedDouble(v, n)),
                std::bit_cast<std::uint64_t>(fixedByIntegers(v, n)))
          << std::hexfloat << v << " n=" << n;
}

TEST(PinCopyWith, KeepsWhatIsNotGivenAndAlwaysMakesANewRecord) {
  const auto pin = contents({1, 2, 3, 4}, 30.0);
  const Rect r{10, 20, 30, 40};
  const auto moved = pin->copyWith(r);
  EXPECT_EQ(moved->bound, r);
  EXPECT_EQ(moved->angle, 30.0);
  EXPECT_EQ(moved->nameArr, pin->nameArr);
  EXPECT_EQ(moved->imagePath, "img/a.png");
  EXPECT_EQ(moved->serviceRank, "B");
  EXPECT_EQ(moved->remainTime, 7);

  const auto same = pin->copyWith();
  EXPECT_NE(same.get(), pin.get());
  EXPECT_EQ(same->bound, pin->bound);
  EXPECT_EQ(same->nameArr, pin->nameArr);

  const auto mini = std::make_shared<const MiniMapPin>(Rect{1, 2, 3, 4}, 10.0, "m.png");
  const auto turned = mini->copyWith(45.0);
  EXPECT_EQ(turned->angle, 45.0);
  EXPECT_EQ(turned->bound, mini->bound);
  EXPECT_EQ(turned->imagePath, "m.png");

  // std::nullopt keeps the width; only the height is replaced.
  const auto bg = std::make_shared<const Background>(1000, 800, "map.png")->copyWith(std::nullopt, 900);
  EXPECT_EQ(bg->width, 1000);
  EXPECT_EQ(bg->height, 900);
  EXPECT_EQ(bg->image, "map.png");
}

// x and y are rounded to hundredths, and w and h come from the unrounded edges: h = 70 − 20.006 =
// 49.994, written as 49.99. Reading back rebuilds the far edges as x + w and y + h, so the bottom
// returns as 20.01 + 49.99 = 70.0.
TEST(PinJson, BoundIsRoundedToHundredthsFromTheUnroundedEdgesAndReadsBack) {
  const auto pin =
      std::make_shared<const ContentsPin>(Rect{10.004, 20.006, 110.0, 70.0}, 0.0,
                                          std::vector<std::string>{"이름", "name", "名字", "名前"}, "a.png", "A", 5);
  const Json j = pin->toJson();
  EXPECT_EQ(writeJson(j, false),
            R"({"name_list":["이름","name","名字","名前"],"image_path":"a.png","service_rank":"A","remain_time":5,)"
            R"("bound":{"x":10.0,"y":20.01,"w":100.0,"h":49.99},"angle":0.0})");
  const auto back = ContentsPin::fromJson(parseJson(writeJson(j, false)));
  EXPECT_EQ(back->bound, (Rect{10.0, 20.01, 110.0, 70.0}));
  EXPECT_EQ(back->angle, 0.0);
  EXPECT_EQ(back->nameArr, pin->nameArr);
  EXPECT_EQ(back->imagePath, "a.png");
  EXPECT_EQ(back->serviceRank, "A");
  EXPECT_EQ(back->remainTime, 5);

  // The angle rounds away from zero to -45.13; a mini-map pin writes only its image, bound and
  // angle.
  const auto mini = std::make_shared<const MiniMapPin>(Rect{0.5, 1.0, 2.5, 3.0}, -45.125, "t/m.png");
  EXPECT_EQ(writeJson(mini->toJson(), false),
            R"({"image_path":"t/m.png","bound":{"x":0.5,"y":1.0,"w":2.0,"h":2.0},"angle":-45.13})");
}

TEST(PinJson, ShortOrEmptyNameListsAreKeptAsTheyAre) {
  for (const std::vector<std::string>& names : {std::vector<std::string>{}, std::vector<std::string>{"only"},
                                                std::vector<std::string>{"a", "b", "c", "d", "e"}}) {
    const auto back = ContentsPin::fromJson(contents({0, 0, 1, 1}, 0.0, names)->toJson());
    EXPECT_EQ(back->nameArr, names);
  }
}

// An absent or null bound or bound member reads as 0. With x 1.5 and w null the right edge is 1.5,
// and the bottom is 0 + 2.0.
TEST(PinJson, AbsentOrNullMembersTakeTheirDefaults) {
  EXPECT_EQ(Pin::fromJsonBound(parseJson("{}")), (Rect{0, 0, 0, 0}));
  EXPECT_EQ(Pin::fromJsonBound(parseJson(R"({"bound":null})")), (Rect{0, 0, 0, 0}));
  EXPECT_EQ(Pin::fromJsonBound(parseJson(R"({"bound":{"x":1.5,"w":null,"h":2.0}})")), (Rect{1.5, 0.0, 1.5, 2.0}));
  EXPECT_EQ(Pin::fromJsonAngle(parseJson(R"({"angle":null})")), 0.0);

  const auto mini = MiniMapPin::fromJson(parseJson(R"({"bound":{"x":1.0,"y":2.0,"w":3.0,"h":4.0},"angle":12.5})"));
  EXPECT_EQ(mini->imagePath, "");
  EXPECT_EQ(mini->bound, (Rect{1, 2, 4, 6}));
  EXPECT_EQ(mini->angle, 12.5);
  EXPECT_EQ(MiniMapPin::fromJson(parseJson(R"({"image_path":null})"))->imagePath, "");

  // Members nobody knows are ignored.
  const auto c = ContentsPin::fromJson(parseJson(
      R"({"name_list":[],"image_path":"","service_rank":"","remain_time":-1,"colour":"red","bound":{"x":1.0,"z":9}})"));
  EXPECT_EQ(c->remainTime, -1);
  EXPECT_EQ(c->bound, (Rect{1, 0, 1, 0}));
}

// Integer fields must be JSON integers, so 5.0 and 1000.0 are refused, while bound members and the
// angle must be floating-point numbers, so 5 and 0 are refused. A required member that is null
// counts as missing. A non-object document is refused, as are bounds whose x + w or y + h lies
// beyond the double range and a height too large for an integer.
TEST(PinJson, WrongTypesAndMissingRequiredMembersAreRefused) {
  const std::string ok = R"("name_list":["a"],"image_path":"i","service_rank":"A","remain_time":5)";
  ASSERT_NO_THROW(ContentsPin::fromJson(parseJson("{" + ok + "}")));
  const std::string contentsCases[] = {
      R"({"image_path":"i","service_rank":"A","remain_time":5})",
      R"({"name_list":"a","image_path":"i","service_rank":"A","remain_time":5})",
      R"({"name_list":null,"image_path":"i","service_rank":"A","remain_time":5})",
      R"({"name_list":["a",1],"image_path":"i","service_rank":"A","remain_time":5})",
      R"({"name_list":["a"],"service_rank":"A","remain_time":5})",
      R"({"name_list":["a"],"image_path":null,"service_rank":"A","remain_time":5})",
      R"({"name_list":["a"],"image_path":"i","service_rank":1,"remain_time":5})",
      R"({"name_list":["a"],"image_path":"i","service_rank":"A"})",
      R"({"name_list":["a"],"image_path":"i","service_rank":"A","remain_time":5.0})",
      R"({"name_list":["a"],"image_path":"i","service_rank":"A","remain_time":"5"})",
      "{" + ok + R"(,"bound":{"x":5,"y":1.0,"w":1.0,"h":1.0}})",
      "{" + ok + R"(,"bound":[1.0,2.0,3.0,4.0]})",
      "{" + ok + R"(,"angle":0})",
      "[]",
  };
  for (const auto& text : contentsCases) EXPECT_THROW(ContentsPin::fromJson(parseJson(text)), FormatError) << text;

  for (const char* text : {R"({"image_path":5})", R"({"bound":{"h":1}})", R"({"angle":"0.0"})", "null",
                           R"({"bound":{"x":1e308,"w":1e308}})", R"({"bound":{"y":-1e308,"h":-1e308}})"})
    EXPECT_THROW(MiniMapPin::fromJson(parseJson(text)), FormatError) << text;

  EXPECT_NO_THROW(Background::fromJson(parseJson(R"({"width":1,"height":2,"image":""})")));
  for (const char* text : {R"({"width":1000.0,"height":1000,"image":""})", R"({"width":1000,"image":""})",
                           R"({"width":1000,"height":1000})", R"({"width":1000,"height":1000,"image":null})",
                           R"({"width":1,"height":99999999999999999999,"image":""})"})
    EXPECT_THROW(Background::fromJson(parseJson(text)), FormatError) << text;
}

}  // namespace pin_test
