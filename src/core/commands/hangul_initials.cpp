#include "core/commands/hangul_initials.h"

#include "core/find/text_fold.h"
#include "core/text/utf8.h"

namespace hangul {

namespace {

char32_t lowerAscii(char32_t c) { return (c >= U'A' && c <= U'Z') ? c + (U'a' - U'A') : c; }

}  // namespace

std::u32string decodeUtf8(std::string_view text) { return utf8::decode(text); }

// The syllable arithmetic and the table of initials are the find bar's: one rule for both.
char32_t initialOf(char32_t ch) {
  static constexpr char32_t kNone = 0;
  const int index = find::syllableInitialIndex(ch);
  if (index < 0) return kNone;
  // The compatibility letter of that initial: the syllable with that initial alone has none,
  // so it is found among the letters.
  for (char32_t letter = 0x3131; letter <= 0x314E; ++letter)
    if (find::initialConsonantIndex(letter) == index) return letter;
  return kNone;
}

bool isInitialJamo(char32_t ch) { return find::initialConsonantIndex(ch) >= 0; }

bool charMatches(char32_t q, char32_t t) {
  if (lowerAscii(q) == lowerAscii(t)) return true;
  const int index = find::initialConsonantIndex(q);
  return index >= 0 && find::syllableInitialIndex(t) == index;
}

}  // namespace hangul
