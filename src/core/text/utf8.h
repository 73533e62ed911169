#pragma once
// The one reading of UTF-8 in the program: strict (overlong forms, surrogates and code points
// beyond U+10FFFF are malformed), so that every part that looks at characters (find, the
// palette's initials, the names table's check) agrees on what a text holds.

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// The code point starting at text[i], i moved past it; a malformed sequence gives
// kReplacement and moves i by one byte. i must be below text.size().
char32_t next(std::string_view text, std::size_t& i);
// Every code point, malformed sequences as kReplacement.
std::u32string decode(std::string_view text);
// True when the whole text is well-formed UTF-8.
bool isValid(std::string_view text);

}  // namespace utf8
