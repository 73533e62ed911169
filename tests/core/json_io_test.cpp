/*
 * Tests the JSON layer: writeJson in indented and compact layouts, the piece writers
 * appendJsonReal, appendJsonText, writeJsonText and jsonTextBound, parseJson, and the typed
 * readers. Writer tests pin the exact output: reals with the fewest digits, texts escaped like the
 * library escapes them, and non-finite values refused unless the null form is asked for.
 * Round-trip tests use fixed-seed random inputs. Parser tests demand that bad input throws
 * FormatError with a description of its own. Reader tests check that reals and integers are told
 * apart and that absent or null members fall back to defaults.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/json_io.h"

namespace json_io_test {

struct RealCase {
  double value;
  const char* text;
};

TEST(JsonWriter, RealsUseShortestDigitsWithFractionAndExponentOnlyAtTheEnds) {
  // Fixed notation is used from 1e-6 up to just below 1e21, and an exponent outside that range.
  // Examples: 9.99e20 stays fixed while 1e21 switches to an exponent, and 1e-6 is fixed while
  // 1.5e-7 takes an exponent. Whole values get ".0".
  const RealCase cases[] = {
      {100.0, "100.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {-12.5, "-12.5"},
      {49.99, "49.99"},
      {123456789.125, "123456789.125"},
      {1e20, "100000000000000000000.0"},
      // Whole reals from about 1e16 up keep only the digits that tell them apart.
      {1e16, "10000000000000000.0"},
      {12345678901234567890.0, "12345678901234567000.0"},
      {1152921504606846976.0, "1152921504606847000.0"},
      {-1152921504606846976.0, "-1152921504606847000.0"},
      {9.999999999999999e20, "999999999999999900000.0"},
      {123456789012345.67, "123456789012345.67"},
      {9.99e20, "999000000000000000000.0"},
      {1e21, "1e+21"},
      {-1e21, "-1e+21"},
      {1.5e300, "1.5e+300"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {1e-6, "0.000001"},
      {-1.25e-6, "-0.00000125"},
      {1.5e-7, "1.5e-7"},
      {-1.5e-7, "-1.5e-7"},
      {9.99e-7, "9.99e-7"},
      {1e-100, "1e-100"},
      {5e-324, "5e-324"},
  };
  // The false argument selects the compact layout.
  for (const auto& c : cases) EXPECT_EQ(writeJson(Json(c.value), false), c.text) << c.text;
}

TEST(JsonWriter, EveryFiniteRealReadsBackToTheSameBitsAsAReal) {
  std::mt19937_64 rng(20240611);
  for (int i = 0; i < 20000; ++i) {
    // Reinterpreting random 64-bit values as doubles reaches subnormals, huge and tiny values.
    // Infinities and NaN are skipped because the writer refuses them.
    const double v = std::bit_cast<double>(rng());
    if (!std::isfinite(v)) continue;
    const std::string text = writeJson(Json(v), false);
    const Json back = parseJson(text);
    // The value must read back as a float, and not as an integer. This relies on whole values
    // keeping their ".0".
    ASSERT_TRUE(back.is_number_float()) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(back.get<double>()), std::bit_cast<std::uint64_t>(v)) << text;
  }
}

// Nearly every number of a document lies on two decimals. Checked against the shortest
// fixed-notation digits of the standard library (plus ".0" for a whole number), for values
// spread over every magnitude a map can have and beyond, and for neighbours that are not on
// two decimals.
TEST(JsonWriter, RealsOnHundredthsAreWrittenWithTheirShortestDigits) {
  const auto expected = [](double v) {
    char buf[64];
    // to_chars in fixed format without a precision gives the shortest digits that read back
    // exactly.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string text(buf, r.ptr);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
  };
  std::mt19937_64 rng(7);
  for (int i = 0; i < 30000; ++i) {
    // Whole hundredths from 0 up to 10^16, about evenly over the magnitudes.
    const int digits = static_cast<int>(rng() % 17);
    // limit is 10^digits and k is drawn from [0, limit], then divided by 100. For example, digits
    // = 3 gives v of at most 10.00 in either sign.
    const std::uint64_t limit = digits == 0 ? 1 : static_cast<std::uint64_t>(std::pow(10.0, digits));
    const std::uint64_t k = rng() % (limit + 1);
    const double v = (rng() % 2 ? -1.0 : 1.0) * (static_cast<double>(k) / 100.0);
    // The nearest doubles above and below v do not lie on two decimals, so they check that the
    // writer does not assume they do.
    for (const double w : {v, std::nextafter(v, 1e300), std::nextafter(v, -1e300)}) {
      if (std::fabs(w) < 1e-5 && w != 0.0) continue;  // written with an exponent
      std::string text;
      appendJsonReal(text, w);
      ASSERT_EQ(text, expected(w)) << k;
    }
  }
}

TEST(JsonWriter, NonFiniteRealsAreRefusedExceptInTheHistoryTexts) {
  for (const double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(v);
    const Json file = Json::object({{"bound", Json::object({{"w", v}})}});
    EXPECT_THROW(writeJson(file, true), FormatError);
    EXPECT_THROW(writeJson(file, false), FormatError);
    // With nullForNonFinite set, the bad value is written as null and the rest of the object is
    // written as usual.
    EXPECT_EQ(writeJson(file, false, /*nullForNonFinite=*/true), R"({"bound":{"w":null}})");
    std::string text;
    appendJsonReal(text, v);
    EXPECT_EQ(text, "null");
  }
}

TEST(JsonWriter, IntegersAreDigits) {
  EXPECT_EQ(writeJson(Json(std::int64_t{-5}), false), "-5");
  // The most negative int64 has no positive counterpart, so it tests writing the sign without
  // negating the value.
  EXPECT_EQ(writeJson(Json(std::numeric_limits<std::int64_t>::min()), false), "-9223372036854775808");
  EXPECT_EQ(writeJson(Json(std::numeric_limits<std::uint64_t>::max()), false), "18446744073709551615");
}

TEST(JsonWriter, TextsEscapeOnlyQuoteBackslashAndControlCharacters) {
  const std::string raw = std::string("a\"b\\c/\b\f\n\r\t") + '\x01' + '\x1f' + "\x7f" + "한글 名前 é";
  // Slash and bytes from 0x7f up go through unchanged. Only the quote, the backslash and
  // characters below 0x20 are escaped, using the short forms where they exist.
  EXPECT_EQ(writeJson(Json(raw), false), "\"a\\\"b\\\\c/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f한글 名前 é\"");
  EXPECT_EQ(parseJson(writeJson(Json(raw), false)).get<std::string>(), raw);
}

// Long texts go through the writer a piece at a time: escapes and characters of several
// bytes on either side of where a piece ends come out as the JSON library writes them, through
// the string and the buffer forms alike.
TEST(JsonWriter, LongTextsAreWrittenAsTheLibraryWritesThem) {
  const std::string specials[] = {"\"", "\\", "\n", std::string(1, '\x01'), "한", "é"};
  for (const std::size_t length : {511u, 512u, 513u, 1024u, 1537u, 4000u}) {
    for (const std::string& special : specials) {
      // Around each place where a piece of 512 bytes could end.
      for (const std::size_t at : {0u, 509u, 510u, 511u, 512u, 1023u, 1024u, 1535u, 1536u}) {
        // Skips placements that would not fit. For example, length 511 at 510 with a three-byte
        // character would need 513 bytes.
        if (at + special.size() > length) continue;
        std::string text(length, 'x');
        text.replace(at, special.size(), special);
        SCOPED_TRACE(std::to_string(length) + " at " + std::to_string(at) + ": " + special);
        // The library's own dump is the expected text.
        const std::string expected = Json(text).dump();
        std::string appended = "[";
        appendJsonText(appended, text);
        EXPECT_EQ(appended, "[" + expected);
        // The buffer is sized by jsonTextBound and filled with '?'. writeJsonText returns its end
        // pointer, and the buffer is cut to the bytes actually written.
        std::string buffer(jsonTextBound(text), '?');
        buffer.resize(static_cast<std::size_t>(writeJsonText(buffer.data(), text) - buffer.data()));
        EXPECT_EQ(buffer, expected);
      }
    }
  }
}

TEST(JsonWriter, IndentedAndCompactLayouts) {
  Json v = Json::object();
  v["a"] = 1;
  v["empty_array"] = Json::array();
  v["empty_object"] = Json::object();
  v["list"] = Json::array({Json::array({1, 2}), Json::object({{"k", "v"}})});
  v["z"] = nullptr;
  // The indented layout uses two spaces per level. Empty containers stay on one line, and each
  // member and element gets its own line.
  EXPECT_EQ(writeJson(v, true),
            "{\n"
            "  \"a\": 1,\n"
            "  \"empty_array\": [],\n"
            "  \"empty_object\": {},\n"
            "  \"list\": [\n"
            "    [\n"
            "      1,\n"
            "      2\n"
            "    ],\n"
            "    {\n"
            "      \"k\": \"v\"\n"
            "    }\n"
            "  ],\n"
            "  \"z\": null\n"
            "}");
  EXPECT_EQ(writeJson(v, false), R"({"a":1,"empty_array":[],"empty_object":{},"list":[[1,2],{"k":"v"}],"z":null})");
  EXPECT_EQ(writeJson(Json::object(), true), "{}");
}

TEST(JsonParser, KeepsMemberOrderAndTellsIntegersFromReals) {
  // 5 stays an integer, while 5.0 and 5e0 both become floats. Key "b" coming first shows the
  // written member order is kept.
  const Json v = parseJson(R"({"b":5,"a":5.0,"c":5e0})");
  EXPECT_EQ(v.begin().key(), "b");
  EXPECT_TRUE(v["b"].is_number_integer());
  EXPECT_TRUE(v["a"].is_number_float());
  EXPECT_TRUE(v["c"].is_number_float());
}

TEST(JsonParser, BadTextFailsWithADescription) {
  // 600 levels is past the nesting limit that the next test accepts at 512.
  const std::string deep(600, '[');
  const std::string bad[] = {
      "",
      "{\"a\":",
      "{\"a\":1,}",
      "{\"a\":\"\xff\xfe\"}",
      "{\"a\":\"\xed\xa0\x80\"}",  // an encoded surrogate is not UTF-8
      "\xc3(",
      "[1e400]",
      "{\"a\":tru}",
      "{\"a\":1} x",
      std::string("{\"a\":1}\0garbage", 15),  // nothing may hide behind a NUL byte
      deep + std::string(600, ']'),
      std::string(100000, '{'),
  };
  // Any exception other than FormatError escapes and fails the test.
  for (const auto& text : bad) {
    try {
      parseJson(text);
      ADD_FAILURE() << "accepted: " << text.substr(0, 40);
    } catch (const FormatError& e) {
      const std::string what = e.what();
      EXPECT_FALSE(what.empty());
      // The message must not be the library's own exception text.
      EXPECT_EQ(what.find("[json.exception"), std::string::npos) << what;
    }
  }
}

TEST(JsonParser, NestingUpToTheLimitIsAccepted) {
  const std::string text = std::string(512, '[') + std::string(512, ']');
  EXPECT_NO_THROW(parseJson(text));
  // Brackets inside texts are not nesting.
  EXPECT_NO_THROW(parseJson("[\"" + std::string(2000, '[') + "\\\"[\"]"));
}

// Every file of the shared JSON conformance corpus: y_ files parse, n_ files fail with a
// description, i_ files may go either way; none may crash or throw anything else.
TEST(JsonParser, ConformanceCorpus) {
  const char* shared = std::getenv("PINMAP_SHARED_DIR");
  // The test skips when the variable is unset or the directory is absent. Otherwise it needs more
  // than 100 files.
  if (shared == nullptr) GTEST_SKIP() << "PINMAP_SHARED_DIR not set";
  const auto dir = std::filesystem::path(shared) / "corpora" / "json" / "test_parsing";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << dir << " absent";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    ++files;
    bool accepted = false;
    try {
      parseJson(text);
      accepted = true;
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()), "") << name;
    }
    // Files starting with i_ carry no expectation. They need only avoid a crash or a foreign
    // exception.
    if (name.starts_with("y_")) {
      EXPECT_TRUE(accepted) << name;
    }
    if (name.starts_with("n_")) {
      EXPECT_FALSE(accepted) << name;
    }
  }
  EXPECT_GT(files, 100);
}

TEST(JsonReaders, RealsMustBeWrittenAsReals) {
  const Json obj =
      parseJson(R"({"int":5,"neg":-5,"real":5.0,"exp":5e0,"null":null,"text":"5","obj":{},)"
                R"("wide":100000000000000000000,"wideNeg":-100000000000000000000,"wideReal":100000000000000000000.0})");
  // readReal accepts only members written as reals. A null or absent member gives the default.
  EXPECT_EQ(readReal(obj, "real", 1.0), 5.0);
  EXPECT_EQ(readReal(obj, "exp", 1.0), 5.0);
  EXPECT_EQ(readReal(obj, "null", 7.0), 7.0);
  EXPECT_EQ(readReal(obj, "absent", 7.0), 7.0);
  EXPECT_EQ(readReal(obj, "wideReal", 7.0), 1e20);
  for (const char* key : {"int", "neg", "text", "obj", "wide", "wideNeg"})
    EXPECT_THROW(readReal(obj, key, 0.0), FormatError) << key;
  // An integer too large for 64 bits is the same type error as a small one.
  for (const char* key : {"int", "wide", "wideNeg"}) {
    try {
      readReal(obj, key, 0.0);
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()).find("but is an integer"), std::string::npos) << key << ": " << e.what();
    }
  }
  // Where any number will do, it is the number it was written as.
  EXPECT_EQ(jsonNumber(obj.at("wide")), 1e20);
  EXPECT_EQ(jsonNumber(obj.at("wideNeg")), -1e20);
  EXPECT_EQ(jsonNumber(obj.at("int")), 5.0);
  EXPECT_EQ(jsonNumber(obj.at("text")), std::nullopt);
  // readRequiredInt refuses an integer that does not fit.
  EXPECT_THROW(readRequiredInt(obj, "wide"), FormatError);
}

TEST(JsonReaders, RequiredIntegersAndTexts) {
  const Json obj =
      parseJson(R"({"n":-3,"big":9223372036854775807,"huge":18446744073709551615,"r":5.0,"s":"x","nul":null})");
  EXPECT_EQ(readRequiredInt(obj, "n"), -3);
  EXPECT_EQ(readRequiredInt(obj, "big"), std::numeric_limits<std::int64_t>::max());
  // int64 max is accepted, while "huge" exceeds it and is refused. Reals, texts, null and absent
  // members all throw.
  for (const char* key : {"huge", "r", "s", "nul", "absent"})
    EXPECT_THROW(readRequiredInt(obj, key), FormatError) << key;

  EXPECT_EQ(readRequiredText(obj, "s"), "x");
  for (const char* key : {"n", "nul", "absent"}) EXPECT_THROW(readRequiredText(obj, key), FormatError) << key;

  // readText falls back to the default for null or absent members, but throws when the member is a
  // number.
  EXPECT_EQ(readText(obj, "s", "d"), "x");
  EXPECT_EQ(readText(obj, "nul", "d"), "d");
  EXPECT_EQ(readText(obj, "absent", "d"), "d");
  EXPECT_THROW(readText(obj, "n", "d"), FormatError);
}

TEST(JsonReaders, NonObjectsAreTypeErrors) {
  const Json arr = parseJson("[1]");
  // requireObject refuses an array with a message naming a type error. readReal on an array and
  // readText on a number also throw.
  EXPECT_THROW(requireObject(arr, "the top level"), FormatError);
  EXPECT_THROW(readReal(arr, "x", 0.0), FormatError);
  EXPECT_THROW(readText(Json(5), "x", ""), FormatError);
  try {
    requireObject(arr, "the top level");
  } catch (const FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("type error"), std::string::npos) << e.what();
  }
}

}  // namespace json_io_test
