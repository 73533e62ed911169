#include "core/pin.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

namespace {

// Rounds the fixed-notation digits in buf (as produced by to_chars with many fraction
// digits, exact) to n fraction digits, exact halves away from zero, and reads them back.
double roundExactDigits(const char* first, const char* last, int n) {
  std::string s(first, last);
  const bool negative = !s.empty() && s.front() == '-';
  if (negative) s.erase(0, 1);
  const auto dot = s.find('.');
  std::string intPart = dot == std::string::npos ? s : s.substr(0, dot);
  std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
  if (static_cast<int>(frac.size()) < n + 1) frac.append(static_cast<std::size_t>(n + 1) - frac.size(), '0');
  const char decider = frac[static_cast<std::size_t>(n)];
  std::string kept = intPart + frac.substr(0, static_cast<std::size_t>(n));
  // decider >= '5' rounds up: above half, or an exact half (away from zero).
  if (decider >= '5') {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
    if (i < 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[static_cast<std::size_t>(i)];
  }
  std::string out = negative ? "-" : "";
  const std::size_t intLen = kept.size() - static_cast<std::size_t>(n);
  out += kept.substr(0, intLen);
  if (n > 0) out += "." + kept.substr(intLen);
  double result = 0.0;
  std::from_chars(out.data(), out.data() + out.size(), result);
  return result;
}

}  // namespace

namespace {

// 10^n for the n the fast path takes: every one exact as a double.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// The rule worked out in binary for the numbers a document holds (every save and every edit
// rounds each of its numbers): |value| * 10^n is held exactly as the unevaluated sum p + e of
// the rounded product and its error (fma gives the error exactly), so comparing its fraction
// with one half is exact, and K / 10^n, both exact, is divided with one correct rounding,
// which gives the double nearest to the decimal K / 10^n, as reading its digits would.
// nullopt where that does not hold (large or tiny magnitudes, many digits).
std::optional<double> roundedInBinary(double value, int n) {
  if (n >= static_cast<int>(std::size(kPowersOfTen))) return std::nullopt;
  const double scale = kPowersOfTen[n];
  const double magnitude = std::fabs(value);
  const double p = magnitude * scale;
  // Below 2^50 the product keeps at least two fraction bits, so floor(p) and p - floor(p) are
  // exact, and its error is small against one half. Far below 1, the error could underflow.
  if (!(p < 0x1p50) || (magnitude != 0.0 && magnitude < 0x1p-500)) return std::nullopt;
  const double e = std::fma(magnitude, scale, -p);
  const double whole = std::floor(p);
  const double fraction = p - whole;  // exact; the true fraction is fraction + e
  // Halves and above go up (away from zero, as the sign is put back after). Below a quarter
  // the sum is below one half whatever e is; from there on fraction - 0.5 is exact.
  const bool up = fraction >= 0.25 && fraction - 0.5 >= -e;
  const double k = up ? whole + 1.0 : whole;
  const double result = k / scale;
  return std::signbit(value) ? -result : result;
}

}  // namespace

double Pin::toFixedDouble(double value, int n) {
  if (!std::isfinite(value) || n < 0) return value;
  if (const std::optional<double> quick = roundedInBinary(value, n)) return *quick;
  char buf[1600];
  // Fast path: correctly rounded to n digits, which differs from our rule only on an exact
  // half. An exact half shows a '5' as digit n+1 when rounded to n+1 digits.
  auto probe = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, n + 1);
  if (probe.ec == std::errc() && *(probe.ptr - 1) != '5') {
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, n);
    double result = 0.0;
    std::from_chars(buf, r.ptr, result);
    return result;
  }
  // Slow path: the exact decimal expansion of the binary value (at most 1074 fraction digits).
  auto exact = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1100);
  if (exact.ec != std::errc()) return value;
  return roundExactDigits(buf, exact.ptr, n);
}

PinNames::PinNames() : PinNames(std::vector<std::string>{}) {}

PinNames::PinNames(std::vector<std::string> names)
    : list_(std::make_shared<const std::vector<std::string>>(std::move(names))),
      data_(list_->data()),
      size_(list_->size()) {}

ContentsPinPtr ContentsPin::create(Rect bound) {
  return std::make_shared<const ContentsPin>(bound, 0.0, std::vector<std::string>{"", "", "", ""}, "", "A", 5);
}

ContentsPinPtr ContentsPin::copyWith(std::optional<Rect> bound_, std::optional<std::string> imagePath_,
                                     std::optional<std::vector<std::string>> nameArr_,
                                     std::optional<std::int64_t> remainTime_,
                                     std::optional<std::string> serviceRank_) const {
  // Names not given are shared with this record, not copied.
  return std::make_shared<const ContentsPin>(
      bound_.value_or(bound), angle, nameArr_ ? PinNames(std::move(*nameArr_)) : nameArr,
      imagePath_ ? std::move(*imagePath_) : imagePath, serviceRank_ ? std::move(*serviceRank_) : serviceRank,
      remainTime_.value_or(remainTime));
}

MiniMapPinPtr MiniMapPin::create(Rect bound) { return std::make_shared<const MiniMapPin>(bound, 0.0, ""); }

MiniMapPinPtr MiniMapPin::copyWith(std::optional<double> angle_, std::optional<Rect> bound_,
                                   std::optional<std::string> imagePath_) const {
  return std::make_shared<const MiniMapPin>(bound_.value_or(bound), angle_.value_or(angle),
                                            imagePath_ ? std::move(*imagePath_) : imagePath);
}

BackgroundPtr Background::copyWith(std::optional<std::int64_t> width_, std::optional<std::int64_t> height_,
                                   std::optional<std::string> image_) const {
  return std::make_shared<const Background>(width_.value_or(width), height_.value_or(height),
                                            image_ ? std::move(*image_) : image);
}
