#include "core/find/text_fold.h"

#include <array>
#include <cstdint>

#include "core/text/utf8.h"

namespace find {

namespace {

char32_t nextCodePoint(std::string_view s, std::size_t& i) { return utf8::next(s, i); }

// Latin-1 letters with an accent: base letter and combining mark, from U+00C0. 0 = none.
struct Decomposed {
  char base;
  char16_t mark;
};
constexpr std::array<Decomposed, 32> kLatin1 = {{
    {'a', 0x300}, {'a', 0x301}, {'a', 0x302}, {'a', 0x303}, {'a', 0x308}, {'a', 0x30A}, {0, 0},       {'c', 0x327},
    {'e', 0x300}, {'e', 0x301}, {'e', 0x302}, {'e', 0x308}, {'i', 0x300}, {'i', 0x301}, {'i', 0x302}, {'i', 0x308},
    {0, 0},       {'n', 0x303}, {'o', 0x300}, {'o', 0x301}, {'o', 0x302}, {'o', 0x303}, {'o', 0x308}, {0, 0},
    {0, 0},       {'u', 0x300}, {'u', 0x301}, {'u', 0x302}, {'u', 0x308}, {'y', 0x301}, {0, 0},       {0, 0},
}};

// Half-width katakana U+FF66..U+FF9D and their usual forms.
constexpr char16_t kHalfKatakana[] =
    u"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン";

// Half-width Hangul letters U+FFA1..U+FFDC to compatibility letters; 0 where none.
char32_t halfWidthHangul(char32_t c) {
  if (c >= 0xFFA1 && c <= 0xFFBE) return 0x3131 + (c - 0xFFA1);
  if (c >= 0xFFC2 && c <= 0xFFC7) return 0x314F + (c - 0xFFC2);
  if (c >= 0xFFCA && c <= 0xFFCF) return 0x3155 + (c - 0xFFCA);
  if (c >= 0xFFD2 && c <= 0xFFD7) return 0x315B + (c - 0xFFD2);
  if (c >= 0xFFDA && c <= 0xFFDC) return 0x3161 + (c - 0xFFDA);
  return 0;
}

// Conjoining initial consonants (U+1100..U+1112) and vowels (U+1161..U+1175) as the
// compatibility letters a keyboard types.
constexpr char16_t kInitialToCompat[19] = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141,
                                           0x3142, 0x3143, 0x3145, 0x3146, 0x3147, 0x3148, 0x3149,
                                           0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr int kLCount = 19, kVCount = 21, kTCount = 28, kNCount = kVCount * kTCount;

char32_t lowerCase(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A: pairs, upper case at the even code point, except in 0x139..0x148 and
    // 0x179..0x17E, where the upper case is odd.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// Voiced forms of kana: +1 for the rows of ka, sa, ta, ha (and u -> vu), +2 for the p sounds.
bool voicable(char32_t c) {
  const auto inRange = [c](char32_t base) {
    // か..ぢ (every other), つ..ど, は..ぽ (step 3), for hiragana and katakana alike.
    for (char32_t off : {base, char32_t(base + 0x60)}) {
      if (c >= off + 0x4B && c <= off + 0x62 && (c - off - 0x4B) % 2 == 0) return true;
      if (c >= off + 0x64 && c <= off + 0x68 && (c - off - 0x64) % 2 == 0) return true;
      if (c >= off + 0x6F && c <= off + 0x7B && (c - off - 0x6F) % 3 == 0) return true;
    }
    return false;
  };
  return inRange(0x3000) || c == 0x3046 || c == 0x30A6;
}

bool semiVoicable(char32_t c) {
  for (char32_t off : {char32_t{0x3000}, char32_t{0x3060}})
    if (c >= off + 0x6F && c <= off + 0x7B && (c - off - 0x6F) % 3 == 0) return true;
  return false;
}

// Letters join only within one text: `from` is where it starts in `out`.
void push(std::u32string& out, std::size_t from, char32_t c) {
  // Hangul: a vowel after a lone initial, or a final after an open syllable, joins it.
  if (out.size() > from) {
    const char32_t last = out.back();
    if (c >= kVBase && c < kVBase + kVCount && last >= kLBase && last < kLBase + kLCount) {
      out.back() = kSBase + ((last - kLBase) * kVCount + (c - kVBase)) * kTCount;
      return;
    }
    if (c > kTBase && c < kTBase + kTCount && last >= kSBase && last < kSBase + kLCount * kNCount &&
        (last - kSBase) % kTCount == 0) {
      out.back() = last + (c - kTBase);
      return;
    }
    if ((c == 0x3099 || c == 0xFF9E) && voicable(last)) {
      out.back() = last == 0x3046 ? 0x3094 : last == 0x30A6 ? 0x30F4 : last + 1;
      return;
    }
    if ((c == 0x309A || c == 0xFF9F) && semiVoicable(last)) {
      out.back() = last + 2;
      return;
    }
  }
  out.push_back(c);
}

// A lone conjoining letter left at the end of a run becomes its compatibility letter.
void settleJamo(std::u32string& out, std::size_t from) {
  for (std::size_t i = from; i < out.size(); ++i) {
    const char32_t c = out[i];
    if (c >= kLBase && c < kLBase + kLCount)
      out[i] = kInitialToCompat[c - kLBase];
    else if (c >= kVBase && c < kVBase + kVCount)
      out[i] = 0x314F + (c - kVBase);
  }
}

}  // namespace

void appendFolded(std::string_view utf8, std::u32string& out) {
  const std::size_t from = out.size();
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = nextCodePoint(utf8, i);
    if (c >= 0xFF01 && c <= 0xFF5E)
      c -= 0xFEE0;
    else if (c == 0x3000)
      c = ' ';
    else if (c >= 0xFF66 && c <= 0xFF9D)
      c = kHalfKatakana[c - 0xFF66];
    else if (char32_t h = halfWidthHangul(c))
      c = h;
    c = lowerCase(c);
    if (c >= 0xE0 && c <= 0xFF && c != 0xF7) {
      const Decomposed d = c == 0xFF ? Decomposed{'y', 0x308} : kLatin1[c - 0xE0];
      if (d.base != 0) {
        out.push_back(static_cast<char32_t>(d.base));
        out.push_back(d.mark);
        continue;
      }
    }
    push(out, from, c);
  }
  settleJamo(out, from);
}

std::u32string foldText(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  appendFolded(utf8, out);
  return out;
}

}  // namespace find

namespace find {

int initialConsonantIndex(char32_t c) {
  for (int i = 0; i < 19; ++i)
    if (kInitialToCompat[i] == c) return i;
  return -1;
}

int syllableInitialIndex(char32_t c) {
  if (c < kSBase || c >= kSBase + kLCount * kNCount) return -1;
  return static_cast<int>((c - kSBase) / kNCount);
}

}  // namespace find
