// One strict reading of UTF-8 for find, the palette and the names table.

#include <gtest/gtest.h>

#include "core/commands/hangul_initials.h"
#include "core/text/utf8.h"

namespace utf8_test {

TEST(Utf8, MalformedSequencesAreRefusedAlike) {
  const char32_t R = utf8::kReplacement;
  const struct {
    const char* what;
    std::string text;
    std::u32string decoded;
    bool valid;
  } cases[] = {
      {"ASCII and Hangul", "a회의", U"a회의", true},
      {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600", true},
      {"a replacement character written as such", "\xEF\xBF\xBD", std::u32string(1, R), true},
      {"overlong slash", "\xC0\xAF", {R, R}, false},
      {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}, false},
      {"surrogate", "\xED\xA0\x80", {R, R, R}, false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}, false},
      {"cut short", "\xED\x9A", {R, R}, false},
      {"stray continuation byte",
       "a\x80"
       "b",
       {U'a', R, U'b'},
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8::decode(c.text), c.decoded) << c.what;
    EXPECT_EQ(utf8::isValid(c.text), c.valid) << c.what;
    // The palette's initials read texts the same way.
    EXPECT_EQ(hangul::decodeUtf8(c.text), c.decoded) << c.what;
  }
}

}  // namespace utf8_test
