/*
 * Fits and builds similarity transforms from old map points to new ones, and puts results in the
 * operator's words. fitSimilarity centres both point sets and sums spread, dot and cross over the
 * pairs to get a and b in closed form. It then places the translation so the old centroid lands on
 * the new one, and measures each pair's residual. descriptionTransform builds the same kind of
 * transform, with no rotation, from two map descriptions. parsePairs reads the command line's
 * pairs, and the text functions format numbers through fixed.
 */
#include "core/remap/similarity.h"

#include <cmath>
#include <string_view>

#include "core/text_number.h"

namespace remap {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Old or new points closer than this to their centroid (squared, summed) carry no direction.
constexpr double kSpreadEpsilon = 1e-12;

// Rounds through formatFixed, then drops a leading minus when no digit 1–9 remains, so "-0.00"
// becomes "0.00" while "-0.01" keeps its sign.
std::string fixed(double value, int digits) {
  std::string text = formatFixed(value, digits);
  // "-0.00" is noise of the rounding, not a direction.
  if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
  return text;
}

}  // namespace

// The length of (a, b): for a = 0.3, b = 0.4 the scale is 0.5.
double Similarity::scale() const { return std::hypot(a, b); }

double Similarity::rotationDegrees() const {
  const double deg = std::atan2(b, a) * 180.0 / kPi;
  // atan2 yields −180 when b is −0.0 and a is negative; folding it to 180 keeps the header's range
  // (−180, 180].
  return deg == -180.0 ? 180.0 : deg;
}

FitResult fitSimilarity(const std::vector<PointPair>& pairs) {
  FitResult result;
  const std::size_t n = pairs.size();
  // One pair cannot fix both rotation and scale; the result carries only the error, with fit left
  // empty.
  if (n < 2) {
    result.error = FitError::tooFewPairs;
    return result;
  }
  Point fromMean, toMean;
  for (const PointPair& p : pairs) {
    fromMean = fromMean + p.from;
    toMean = toMean + p.to;
  }
  fromMean = {fromMean.x / double(n), fromMean.y / double(n)};
  toMean = {toMean.x / double(n), toMean.y / double(n)};

  // Minimising Σ|T(from) − to|² over a, b with the centroids matched gives
  // a = Σ(u·U + v·V) / Σ(u² + v²), b = Σ(u·V − v·U) / Σ(u² + v²) for centred points.
  double fromSpread = 0.0, toSpread = 0.0, dot = 0.0, cross = 0.0;
  for (const PointPair& p : pairs) {
    const Point f = p.from - fromMean;
    const Point t = p.to - toMean;
    fromSpread += f.x * f.x + f.y * f.y;
    toSpread += t.x * t.x + t.y * t.y;
    dot += f.x * t.x + f.y * t.y;
    cross += f.x * t.y - f.y * t.x;
  }
  // The negated comparisons also refuse a NaN spread, and isfinite refuses sums that overflowed.
  // Both sides are checked: two pairs sharing one old point give fromSpread 0, and coinciding new
  // points would make a and b collapse every point onto one.
  if (!(fromSpread > kSpreadEpsilon) || !(toSpread > kSpreadEpsilon) || !std::isfinite(fromSpread + toSpread)) {
    result.error = FitError::samePoints;
    return result;
  }
  SimilarityFit fit;
  Similarity& t = fit.transform;
  // Example: from (0,0),(2,0) to (0,0),(0,4) centre to f = (−1,0),(1,0) and t = (0,−2),(0,2). That
  // gives fromSpread 2, dot 0 and cross 4, so a = 0 and b = 2: scale 2, rotation 90°. Only the old
  // spread divides; toSpread serves the refusal alone.
  t.a = dot / fromSpread;
  t.b = cross / fromSpread;
  // tx and ty make the old centroid map exactly onto the new centroid; in the example above both
  // come out 0, and (2,0) maps to (0,4).
  t.tx = toMean.x - (t.a * fromMean.x - t.b * fromMean.y);
  t.ty = toMean.y - (t.b * fromMean.x + t.a * fromMean.y);

  double sumSquares = 0.0;
  double largest = -1.0;
  for (std::size_t i = 0; i < n; ++i) {
    const Point d = t.apply(pairs[i].from) - pairs[i].to;
    const double r = std::hypot(d.x, d.y);
    fit.residuals.push_back(r);
    sumSquares += r * r;
    // The strict comparison keeps the first of equal largest residuals, and worst stays −1 with
    // two pairs.
    if (n >= 3 && r > largest) {
      largest = r;
      fit.worst = static_cast<int>(i);
    }
  }
  fit.rms = std::sqrt(sumSquares / double(n));
  result.fit = std::move(fit);
  return result;
}

Similarity descriptionTransform(const MapMeta& oldMeta, double oldHeight, const MapMeta& newMeta, double newHeight) {
  // metres: mx = ox + x·r, my = oy + (H − y)·r; back on the new map: X = (mx − ox')/r',
  // Y = H' − (my − oy')/r'.
  Similarity t;
  t.a = oldMeta.resolution / newMeta.resolution;
  t.b = 0.0;
  t.tx = (oldMeta.originX - newMeta.originX) / newMeta.resolution;
  // Example: old resolution 0.05, new 0.1, equal origins, heights 100 and 50 give a = 0.5 and ty =
  // 50 − (100·0.05)/0.1 = 0, so old y = 100 lands on new Y = 50.
  t.ty = newHeight - (oldMeta.originY + oldHeight * oldMeta.resolution - newMeta.originY) / newMeta.resolution;
  return t;
}

bool descriptionsHaveYaw(const MapMeta& oldMeta, const MapMeta& newMeta) {
  // Compared exactly with zero: any nonzero yaw, however small, counts.
  return oldMeta.originYaw != 0.0 || newMeta.originYaw != 0.0;
}

// Items are split on ';', each on its first '=' and each side on its first ','. One malformed or
// non-finite item rejects the whole text; an empty text, an empty item or a leading ';' yields
// nullopt.
std::optional<std::vector<PointPair>> parsePairs(const std::string& text) {
  auto readPoint = [](std::string_view part) -> std::optional<Point> {
    const std::size_t comma = part.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto x = parseReal(std::string(part.substr(0, comma)));
    const auto y = parseReal(std::string(part.substr(comma + 1)));
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return std::nullopt;
    return Point{*x, *y};
  };
  std::vector<PointPair> pairs;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t semi = rest.find(';');
    const std::string_view item = rest.substr(0, semi);
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const auto from = readPoint(item.substr(0, equals));
    const auto to = readPoint(item.substr(equals + 1));
    if (!from || !to) return std::nullopt;
    pairs.push_back({*from, *to});
    // No ';' left means this was the last item; a trailing ';' instead empties rest and ends the
    // loop.
    if (semi == std::string_view::npos) break;
    rest.remove_prefix(semi + 1);
  }
  if (pairs.empty()) return std::nullopt;
  return pairs;
}

std::string transformWords(const Similarity& t, std::optional<double> rms, std::optional<double> metresPerUnit) {
  std::string text = "회전 " + fixed(t.rotationDegrees(), 2) + "°, 배율 " + fixed(t.scale(), 3) + "배, 이동 (" +
                     fixed(t.tx, 2) + ", " + fixed(t.ty, 2) + ")";
  if (rms) {
    text += ", RMS " + fixed(*rms, 2);
    // The metre figure appears only when the RMS itself is given.
    if (metresPerUnit) text += " (" + fixed(*rms * *metresPerUnit, 3) + " m)";
  }
  return text;
}

std::string fitErrorText(FitError error) {
  switch (error) {
    case FitError::tooFewPairs: return "점 쌍이 두 개 이상 있어야 합니다.";
    case FitError::samePoints: return "점 쌍의 점들이 한곳에 모여 있어 회전과 배율을 정할 수 없습니다.";
  }
  // Reached only for a value outside the enum's two cases; the text is then empty.
  return {};
}

}  // namespace remap
