#include "core/occupancy/occupancy_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace occupancy {

namespace {

constexpr double kPi = 3.14159265358979323846;
// A turned pin is cut into at most this many strips: a few lookups more than an upright pin.
constexpr int kMaxStrips = 8;
// Tiles of 64 x 64 sums (16 KB).
constexpr int kTileShift = 6;
constexpr int kTile = 1 << kTileShift;

// Far beyond any map; keeps pixel counts of absurd pins within 64 bits.
constexpr double kFar = 1e9;

// First pixel whose centre lies at or after `edge`.
long long firstCentreFrom(double edge) {
  return static_cast<long long>(std::ceil(std::clamp(edge, -kFar, kFar) - 0.5));
}

struct Count {
  std::uint64_t blocked = 0;
  std::uint64_t all = 0;
};

// Pixels with x in [x0, x1), y in [y0, y1) (any integers): inside counted from the table,
// outside as unknown.
Count countPixels(const BlockedTable& table, long long x0, long long y0, long long x1, long long y1) {
  Count c;
  if (x1 <= x0 || y1 <= y0) return c;
  c.all = static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0);
  const long long cx0 = std::clamp<long long>(x0, 0, table.width());
  const long long cx1 = std::clamp<long long>(x1, 0, table.width());
  const long long cy0 = std::clamp<long long>(y0, 0, table.height());
  const long long cy1 = std::clamp<long long>(y1, 0, table.height());
  const std::uint64_t inside = static_cast<std::uint64_t>(cx1 - cx0) * static_cast<std::uint64_t>(cy1 - cy0);
  c.blocked = c.all - inside;
  if (inside > 0) c.blocked += table.blocked(int(cx0), int(cy0), int(cx1), int(cy1));
  return c;
}

}  // namespace

std::optional<Rules> rulesOf(const MapMeta& meta) {
  Rules rules;
  if (meta.mode) {
    if (*meta.mode == "trinary")
      rules.mode = Mode::trinary;
    else if (*meta.mode == "scale")
      rules.mode = Mode::scale;
    else if (*meta.mode == "raw")
      rules.mode = Mode::raw;
    else
      return std::nullopt;
  }
  rules.negate = meta.negate.value_or(false);
  rules.occupiedThresh = meta.occupiedThresh.value_or(rules.occupiedThresh);
  rules.freeThresh = meta.freeThresh.value_or(rules.freeThresh);
  return rules;
}

Cell classify(std::uint8_t grey, const Rules& rules, std::uint8_t alpha) {
  if (rules.mode == Mode::scale && alpha < 255) return Cell::unknown;
  const int v = rules.negate ? 255 - grey : grey;
  double p = 0.0;
  if (rules.mode == Mode::raw) {
    if (v > 100) return Cell::unknown;
    p = v / 100.0;
  } else {
    p = (255.0 - v) / 255.0;
  }
  if (p > rules.occupiedThresh) return Cell::occupied;
  if (p < rules.freeThresh) return Cell::free;
  return rules.mode == Mode::trinary ? Cell::unknown : Cell::partial;
}

BlockedTable BlockedTable::build(const std::uint8_t* grey, int width, int height, std::ptrdiff_t stride,
                                 const Rules& rules, const std::uint8_t* alpha) {
  // Only scale mode reads the alpha channel.
  if (rules.mode != Mode::scale) alpha = nullptr;
  BlockedTable t;
  if (width <= 0 || height <= 0) return t;
  t.width_ = width;
  t.height_ = height;
  std::array<std::uint8_t, 256> blocked{};
  for (int v = 0; v < 256; ++v) {
    const Cell c = classify(static_cast<std::uint8_t>(v), rules);
    blocked[v] = c == Cell::occupied || c == Cell::unknown ? 1 : 0;
  }
  const int w1 = width + 1;
  t.tilesPerRow_ = (w1 + kTile - 1) / kTile;
  const std::size_t tileRows = (static_cast<std::size_t>(height) + 1 + kTile - 1) / kTile;
  t.sums_.assign(tileRows * static_cast<std::size_t>(t.tilesPerRow_) * kTile * kTile, 0u);
  // Row by row with the previous row at hand; each row is then spread over its tiles.
  std::vector<std::uint32_t> above(static_cast<std::size_t>(w1), 0u), current(static_cast<std::size_t>(w1), 0u);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = grey + static_cast<std::ptrdiff_t>(y) * stride;
    const std::uint8_t* rowAlpha = alpha ? alpha + static_cast<std::ptrdiff_t>(y) * stride : nullptr;
    std::uint32_t rowSum = 0;
    current[0] = 0;
    for (int x = 0; x < width; ++x) {
      rowSum += rowAlpha && rowAlpha[x] < 255 ? 1u : blocked[row[x]];
      current[x + 1] = above[x + 1] + rowSum;
    }
    for (int x = 0; x < w1; x += kTile) {
      const int n = std::min(kTile, w1 - x);
      std::copy_n(current.data() + x, n, t.sums_.data() + t.index(x, y + 1));
    }
    std::swap(above, current);
  }
  return t;
}

std::size_t BlockedTable::index(int x, int y) const {
  const std::size_t tile = static_cast<std::size_t>(y >> kTileShift) * static_cast<std::size_t>(tilesPerRow_) +
                           static_cast<std::size_t>(x >> kTileShift);
  return (tile << (2 * kTileShift)) + (static_cast<std::size_t>(y & (kTile - 1)) << kTileShift) +
         static_cast<std::size_t>(x & (kTile - 1));
}

std::uint64_t BlockedTable::blocked(int x0, int y0, int x1, int y1) const {
  auto at = [&](int x, int y) { return sums_[index(x, y)]; };
  const std::uint32_t count = at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
  return count;
}

double blockedShare(const BlockedTable& table, double backgroundWidth, double backgroundHeight, const Rect& bound,
                    double angle) {
  if (table.width() <= 0 || table.height() <= 0 || backgroundWidth <= 0.0 || backgroundHeight <= 0.0) return 0.0;
  // Map units to image pixels: the canvas stretches the image over the background.
  const double sx = table.width() / backgroundWidth;
  const double sy = table.height() / backgroundHeight;
  const Rect r = Rect::fromPoints(bound.topLeft(), {bound.right, bound.bottom});
  const double turns = angle / 360.0;
  Count total;
  if (!std::isfinite(angle) || turns == std::floor(turns)) {
    total = countPixels(table, firstCentreFrom(r.left * sx), firstCentreFrom(r.top * sy), firstCentreFrom(r.right * sx),
                        firstCentreFrom(r.bottom * sy));
  } else {
    // The turned outline in pixels (positive angles clockwise on the screen).
    const double rad = angle * kPi / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    const Point mid = r.center();
    std::array<Point, 4> corner = {Point{r.left, r.top}, Point{r.right, r.top}, Point{r.right, r.bottom},
                                   Point{r.left, r.bottom}};
    double top = std::numeric_limits<double>::infinity(), bottom = -top;
    for (Point& p : corner) {
      const double dx = p.x - mid.x, dy = p.y - mid.y;
      p = {(mid.x + dx * c - dy * s) * sx, (mid.y + dx * s + dy * c) * sy};
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
    const long long row0 = firstCentreFrom(top);
    const long long row1 = firstCentreFrom(bottom);
    const long long rows = row1 - row0;
    const long long strips = std::min<long long>(kMaxStrips, rows);
    for (long long k = 0; k < strips; ++k) {
      const long long ya = row0 + rows * k / strips;
      const long long yb = row0 + rows * (k + 1) / strips;
      // The outline's width across the strip's middle: what it gains on one side of the
      // middle it loses on the other, so the strip's count comes close to the outline's.
      const double mid = (double(ya) + double(yb)) / 2.0;
      double left = std::numeric_limits<double>::infinity(), right = -left;
      for (int i = 0; i < 4; ++i) {
        const Point a = corner[i], b = corner[(i + 1) % 4];
        if ((a.y - mid) * (b.y - mid) > 0.0 || a.y == b.y) continue;
        const double x = a.x + (b.x - a.x) * (mid - a.y) / (b.y - a.y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
      if (!(left <= right)) continue;
      const Count part = countPixels(table, firstCentreFrom(left), ya, firstCentreFrom(right), yb);
      total.blocked += part.blocked;
      total.all += part.all;
    }
  }
  if (total.all == 0) {
    // Smaller than a pixel: the pixel under its centre decides.
    const Point mid = r.center();
    const long long x = static_cast<long long>(std::floor(std::clamp(mid.x * sx, -kFar, kFar)));
    const long long y = static_cast<long long>(std::floor(std::clamp(mid.y * sy, -kFar, kFar)));
    total = countPixels(table, x, y, x + 1, y + 1);
  }
  return total.all == 0 ? 0.0 : double(total.blocked) / double(total.all);
}

}  // namespace occupancy
