#include "core/commands/hangul_initials.h"

#include "core/find/text_fold.h"

namespace hangul {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

char32_t lowerAscii(char32_t c) { return (c >= U'A' && c <= U'Z') ? c + (U'a' - U'A') : c; }

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
      cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      extra = 1, cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2, cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3, cp = b0 & 0x07;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    bool ok = i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (b & 0x3F);
    }
    if (!ok) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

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
