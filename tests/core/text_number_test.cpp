/*
 * Pins down, by tables of examples, three conversions between text and numbers. parseInteger and
 * parseReal must accept a whole text with optional surrounding spaces and give an empty optional
 * for anything else. formatFixed turns a double into a fixed number of decimals. Each test runs
 * one function over a list of rows, so a new case is one more row. The integer rows reach both
 * 64-bit limits in decimal and in hex, and the refusals show that one step past either limit is
 * rejected rather than wrapped.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/text_number.h"

namespace text_number_test {

// Leading zeros still read as decimal ("007" is 7), a 0x or 0X prefix reads hex in either letter
// case, and the sign comes before the prefix.
TEST(ParseIntegerTest, ReadsWholeTextsWithSignSpaceAndHex) {
  const struct {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"30", 30},
      {" 30 ", 30},
      {"\t12\r\n", 12},
      {"-0", 0},
      {"+7", 7},
      {"007", 7},
      {"0x1A", 26},
      {"0X1a", 26},
      {"-0x1a", -26},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"0x7FFFFFFFFFFFFFFF", std::numeric_limits<std::int64_t>::max()},
      {"-0x8000000000000000", std::numeric_limits<std::int64_t>::min()},
      // spaces an input method may leave: ideographic and no-break space
      {"\xE3\x80\x80"
       "42\xC2\xA0",
       42},
  };
  for (const auto& c : cases) {
    const std::optional<std::int64_t> v = parseInteger(c.text);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
}

TEST(ParseIntegerTest, RefusesEverythingElse) {
  // The embedded NUL case is built with an explicit length of 3, so the NUL and the 2 after it
  // reach parseInteger instead of ending the literal early.
  const std::string cases[] = {
      "",
      "   ",
      "abc",
      "12.5",
      "1e3",
      "12px",
      "1 2",
      "--1",
      "+-1",
      "+",
      "0x",
      "0x1G",
      "0x-1",
      "1_000",
      "삼십",
      "30분",
      "12\x01",
      std::string("1\0"
                  "2",
                  3),
      "\x7F"
      "5",
      // beyond 64 bits: refused, never wrapped into another number
      "9223372036854775808",
      "-9223372036854775809",
      "99999999999999999999999",
      "0x8000000000000000",
      "0xFFFFFFFFFFFFFFFF",
      "0x10000000000000000",
  };
  for (const auto& text : cases) EXPECT_FALSE(parseInteger(text).has_value()) << '"' << text << '"';
}

// EXPECT_EQ compares doubles bit for bit, so each text must yield exactly the double its literal
// does; "1e-400" lies below the smallest subnormal and reads as zero rather than being refused.
TEST(ParseRealTest, ReadsDecimalNumbers) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"12.5", 12.5},   {" -3.456 ", -3.456}, {"+.5", 0.5},      {"5.", 5.0},
      {"1e3", 1000.0},  {"1E-2", 0.01},       {"2.5e+2", 250.0}, {"30", 30.0},
      {"\t0.1\n", 0.1}, {"1e-400", 0.0},      {"-1e-400", 0.0},  {"1.7976931348623157e308", 1.7976931348623157e308},
  };
  for (const auto& c : cases) {
    const std::optional<double> v = parseReal(c.text);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
}

TEST(ParseRealTest, MinusZeroReadsAsPlainZero) {
  // A signed zero would be written as -0.0 and count as an edit of a 0.0 value.
  const std::optional<double> v = parseReal("-0");
  ASSERT_TRUE(v.has_value());
  // -0.0 == 0.0 holds, so this comparison alone cannot tell the two zeros apart; signbit is the
  // check that does.
  EXPECT_EQ(*v, 0.0);
  EXPECT_FALSE(std::signbit(*v));
}

TEST(ParseRealTest, RefusesTextsAndValuesTheDocumentCannotHold) {
  // Hex such as "0x10" is refused here although parseInteger reads it, and a decimal comma as in
  // "1,5" is refused too.
  const std::string cases[] = {
      "",         " ",
      "abc",      "1e400",
      "-1e400",   "1e99999999999999999999",
      "inf",      "-inf",
      "nan",      "NaN",
      "Infinity", "0x10",
      "1e",       "1e+",
      ".",        "-.",
      "1.2.3",    "1,5",
      "12px",     "e5",
      "--1",      "+-1",
      "한글",     "1 2",
      "1\x01",    std::string("1\0", 2),
  };
  for (const auto& text : cases) EXPECT_FALSE(parseReal(text).has_value()) << '"' << text << '"';
}

TEST(FormatFixedTest, RoundsTheExactValueHalvesAwayFromZero) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {12.345678, 2, "12.35"}, {100.0, 2, "100.00"}, {-3.456, 2, "-3.46"},
      {0.125, 2, "0.13"},                                                  // exactly half: away from zero
      {-0.125, 2, "-0.13"},    {1.005, 2, "1.00"},                         // stored just below the half
      {2.675, 2, "2.67"},      {60.0, 2, "60.00"},   {-0.001, 2, "0.00"},  // rounds to zero: no sign
      {-0.0, 2, "0.00"},       {0.0005, 3, "0.001"}, {1e20, 2, "100000000000000000000.00"},
      {7.5, 0, "8"},
  };
  // Zero decimals print no point at all (7.5 gives "8"), and 1e20 prints every integer digit
  // rather than an exponent.
  for (const auto& c : cases) EXPECT_EQ(formatFixed(c.value, c.decimals), c.text) << c.value;
}

}  // namespace text_number_test
