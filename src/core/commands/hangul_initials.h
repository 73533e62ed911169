#pragma once
// The small piece of Hangul that typing in the palette needs: UTF-8 to code points and the
// initial consonant of a syllable, so that "ㅇㅉ" can stand for "왼쪽".

#include <string>
#include <string_view>

namespace hangul {

// Decodes UTF-8; a malformed byte becomes U+FFFD and decoding goes on.
std::u32string decodeUtf8(std::string_view text);

// The initial consonant of a precomposed syllable (가..힣) as a compatibility jamo
// (ㄱ, ㄲ, ㄴ, ...); 0 for any other character.
char32_t initialOf(char32_t ch);

// True for the compatibility jamo that can start a syllable (ㄱ..ㅎ, the 19 initials).
bool isInitialJamo(char32_t ch);

// Does `query` character q match text character t? Equal characters match, ASCII letters in
// any case, and an initial jamo matches every syllable that starts with it.
bool charMatches(char32_t q, char32_t t);

}  // namespace hangul
