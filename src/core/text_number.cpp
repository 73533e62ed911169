#include "core/text_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "core/pin.h"

namespace {

// Length of the UTF-8 encoded white space at `pos`, or 0. Besides the ASCII blanks this
// takes the Unicode spaces an input method may leave around a number (no-break space,
// ideographic space, the byte order mark, ...).
std::size_t spaceAt(std::string_view s, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = byte(pos);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  if (c < 0xC2) return 0;
  const std::size_t left = s.size() - pos;
  if (c == 0xC2 && left >= 2) {  // U+0085, U+00A0
    const unsigned char c1 = byte(pos + 1);
    return (c1 == 0x85 || c1 == 0xA0) ? 2 : 0;
  }
  if (left < 3) return 0;
  const unsigned char c1 = byte(pos + 1);
  const unsigned char c2 = byte(pos + 2);
  if (c == 0xE1 && c1 == 0x9A && c2 == 0x80) return 3;  // U+1680
  if (c == 0xE2 && c1 == 0x80) {
    // U+2000..U+200A, U+2028, U+2029, U+202F
    if ((c2 >= 0x80 && c2 <= 0x8A) || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF) return 3;
    return 0;
  }
  if (c == 0xE2 && c1 == 0x81 && c2 == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && c1 == 0x80 && c2 == 0x80) return 3;  // U+3000
  if (c == 0xEF && c1 == 0xBB && c2 == 0xBF) return 3;  // U+FEFF
  return 0;
}

std::string_view trimSpace(std::string_view s) {
  for (;;) {
    if (s.empty()) return s;
    const std::size_t n = spaceAt(s, 0);
    if (n == 0) break;
    s.remove_prefix(n);
  }
  // Trailing white space: step back over the last UTF-8 sequence and test it.
  for (;;) {
    if (s.empty()) return s;
    std::size_t start = s.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 && s.size() - start < 4) --start;
    const std::size_t n = spaceAt(s, start);
    if (n == 0 || start + n != s.size()) break;
    s.remove_suffix(n);
  }
  return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::int64_t> parseInteger(std::string_view text) {
  std::string_view s = trimSpace(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;

  // Accumulate the magnitude unsigned so that the most negative value still fits; anything
  // outside the signed 64-bit range is refused rather than wrapped into a different number.
  constexpr std::uint64_t maxPositive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  const std::uint64_t limit = negative ? maxPositive + 1 : maxPositive;
  std::uint64_t magnitude = 0;
  for (char c : s) {
    const int digit = base == 16 ? hexValue(c) : (isDigit(c) ? c - '0' : -1);
    if (digit < 0) return std::nullopt;
    if (magnitude > (limit - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)) return std::nullopt;
    magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
  }
  if (!negative) return static_cast<std::int64_t>(magnitude);
  if (magnitude == maxPositive + 1) return std::numeric_limits<std::int64_t>::min();
  return -static_cast<std::int64_t>(magnitude);
}

std::optional<double> parseReal(std::string_view text) {
  std::string_view s = trimSpace(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Check the grammar ourselves: from_chars would also take "inf", "nan" and a prefix of the
  // text, and it takes no '+'.
  std::size_t i = 0;
  std::size_t intDigits = 0;
  std::size_t fracDigits = 0;
  long long leadingZeros = 0;  // zeros between the point and the first significant digit
  bool significantSeen = false;
  long long significantIntDigits = 0;
  while (i < s.size() && isDigit(s[i])) {
    if (s[i] != '0') significantSeen = true;
    if (significantSeen) ++significantIntDigits;
    ++intDigits;
    ++i;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) {
      if (!significantSeen) {
        if (s[i] == '0')
          ++leadingZeros;
        else
          significantSeen = true;
      }
      ++fracDigits;
      ++i;
    }
  }
  if (intDigits == 0 && fracDigits == 0) return std::nullopt;
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      expNegative = s[i] == '-';
      ++i;
    }
    const std::size_t expStart = i;
    while (i < s.size() && isDigit(s[i])) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[i] - '0');
      ++i;
    }
    if (i == expStart) return std::nullopt;
    if (expNegative) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;

  double value = 0.0;
  const auto result = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (result.ptr != s.data() + s.size()) return std::nullopt;
  if (result.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: a number that vanishes below the smallest double
    // is zero, one beyond the largest cannot be held by the document.
    const long long magnitude = significantIntDigits > 0 ? significantIntDigits + exponent : exponent - leadingZeros;
    if (magnitude > 0) return std::nullopt;
    value = 0.0;
  } else if (result.ec != std::errc()) {
    return std::nullopt;
  }
  if (!std::isfinite(value)) return std::nullopt;
  // "-0" reads as plain zero, so that it never shows up as -0.0 in a written file.
  if (value == 0.0) return 0.0;
  return negative ? -value : value;
}

std::string formatFixed(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
  double rounded = Pin::toFixedDouble(value, decimals);
  // A value that rounds to zero shows no sign: -0.001 is "0.00", not "-0.00".
  if (rounded == 0.0) rounded = 0.0;
  // Room for the 309 integer digits of the largest double, the sign, the point and the fraction.
  std::string buf(static_cast<std::size_t>(decimals) + 320, '\0');
  const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), rounded, std::chars_format::fixed, decimals);
  buf.resize(static_cast<std::size_t>(result.ptr - buf.data()));
  return buf;
}
