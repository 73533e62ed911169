#pragma once
// Folding of texts for searching: both the searched texts and the typed query are brought to
// one form, so that case, full-width / half-width forms and composed / decomposed writing do
// not decide whether a pin is found.

#include <string>
#include <string_view>

namespace find {

// UTF-8 in, one code point per element out:
// - lower case for ASCII, Latin-1, Latin Extended-A pairs, Greek and Cyrillic capitals;
// - full-width ASCII and the ideographic space become ASCII, half-width katakana and
//   half-width Hangul letters become their usual forms;
// - Hangul: conjoining jamo sequences are composed into syllables (arithmetically), a lone
//   conjoining consonant or vowel becomes its compatibility letter (the one a keyboard types);
// - Latin letters with an accent are written as the letter followed by the combining mark,
//   so that the composed and the decomposed spelling fold alike; a kana followed by a
//   (combining or half-width) voicing mark becomes the voiced kana.
// Bytes that are not UTF-8 become U+FFFD.
std::u32string foldText(std::string_view utf8);

// Appends the folded text to `out` (the same as foldText, without a new string).
void appendFolded(std::string_view utf8, std::u32string& out);

}  // namespace find

namespace find {

// The position (0..18) among the initial consonants of a compatibility consonant letter
// (ㄱ ㄲ ㄴ ㄷ ㄸ ㄹ ㅁ ㅂ ㅃ ㅅ ㅆ ㅇ ㅈ ㅉ ㅊ ㅋ ㅌ ㅍ ㅎ), or -1 for anything else.
int initialConsonantIndex(char32_t c);
// The initial consonant position of a Hangul syllable, or -1 for anything else.
int syllableInitialIndex(char32_t c);

}  // namespace find
