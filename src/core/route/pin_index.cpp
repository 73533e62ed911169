#include "core/route/pin_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace route {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Boxes are widened by this share of their coordinates, so that rounding in the turn never
// leaves a point the outline holds outside its box.
constexpr double kBoxSlack = 1e-12;
// A leg is walked through the cells with this much to spare on either side, in cells.
constexpr double kCellSlack = 1e-6;

bool finite(const Rect& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom) &&
         std::isfinite(r.width()) && std::isfinite(r.height());
}

bool meets(const Rect& a, const Rect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The part [u0, u1] of the leg a + u (b - a) whose coordinates lie within [lo, hi] on both
// axes (Liang and Barsky's clipping), or nothing.
std::optional<std::pair<double, double>> clipToBox(Point a, Point b, Point lo, Point hi) {
  double u0 = 0.0;
  double u1 = 1.0;
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - lo.x, hi.x - a.x, a.y - lo.y, hi.y - a.y};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0) {
      if (q[k] < 0.0) return std::nullopt;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0.0)
      u0 = std::max(u0, r);
    else
      u1 = std::min(u1, r);
    if (u0 > u1) return std::nullopt;
  }
  return std::pair{u0, u1};
}

}  // namespace

std::optional<PinArea> PinArea::of(const Pin& pin) {
  if (!finite(pin.bound) || !std::isfinite(pin.angle)) return std::nullopt;
  const Rect r = Rect::fromPoints(pin.bound.topLeft(), {pin.bound.right, pin.bound.bottom});
  PinArea area;
  area.centre_ = r.center();
  area.halfWidth_ = r.width() / 2.0;
  area.halfHeight_ = r.height() / 2.0;
  // A whole number of turns draws the pin upright; the sine of 2π is not quite 0.
  const double turns = pin.angle / 360.0;
  if (turns != std::floor(turns)) {
    const double rad = pin.angle * kPi / 180.0;
    area.cos_ = std::cos(rad);
    area.sin_ = std::sin(rad);
  }
  // Positive angles turn clockwise on the screen, where y grows downward.
  const double ex = std::fabs(area.halfWidth_ * area.cos_) + std::fabs(area.halfHeight_ * area.sin_);
  const double ey = std::fabs(area.halfWidth_ * area.sin_) + std::fabs(area.halfHeight_ * area.cos_);
  const double slack = kBoxSlack * (std::fabs(area.centre_.x) + std::fabs(area.centre_.y) + ex + ey);
  area.box_ = {area.centre_.x - ex - slack, area.centre_.y - ey - slack, area.centre_.x + ex + slack,
               area.centre_.y + ey + slack};
  return area;
}

Point PinArea::local(Point p) const {
  const double dx = p.x - centre_.x;
  const double dy = p.y - centre_.y;
  return {cos_ * dx + sin_ * dy, -sin_ * dx + cos_ * dy};
}

bool PinArea::contains(Point p) const {
  const Point q = local(p);
  return std::fabs(q.x) <= halfWidth_ && std::fabs(q.y) <= halfHeight_;
}

std::optional<std::pair<double, double>> PinArea::clip(Point a, Point b) const {
  return clipToBox(local(a), local(b), {-halfWidth_, -halfHeight_}, {halfWidth_, halfHeight_});
}

PinIndex::PinIndex(const ContentsPinList& pins) : pinCount_(pins.size()) {
  areas_.reserve(pins.size());
  std::vector<double> sides;
  bool any = false;
  for (const auto& pin : pins) {
    areas_.push_back(pin ? PinArea::of(*pin) : std::nullopt);
    if (!areas_.back()) continue;
    const Rect& box = areas_.back()->box();
    extent_ = any ? extent_.united(box) : box;
    any = true;
    sides.push_back(std::max(box.width(), box.height()));
  }
  if (!any) return;

  // The finest cells: about a usual pin's size, but never so many that the grid outweighs the
  // pins (at most four cells a pin along each side and over the whole extent).
  const double n = double(sides.size());
  const auto median = sides.begin() + std::ptrdiff_t(sides.size() / 2);
  std::nth_element(sides.begin(), median, sides.end());
  const double width = extent_.width();
  const double height = extent_.height();
  const double far = std::max(
      {std::fabs(extent_.left), std::fabs(extent_.right), std::fabs(extent_.top), std::fabs(extent_.bottom), 1.0});
  double base =
      std::max({*median, std::sqrt(width * height / (4.0 * n)), std::max(width, height) / (4.0 * n), far * 1e-9});

  // Each pin's grid: the first whose cell is at least its side.
  std::vector<int> level(areas_.size(), -1);
  int levels = 0;
  for (std::size_t i = 0; i < areas_.size(); ++i) {
    if (!areas_[i]) continue;
    const Rect& box = areas_[i]->box();
    const double side = std::max(box.width(), box.height());
    int l = 0;
    for (double cell = base; cell < side; cell *= 2.0) ++l;
    level[i] = l;
    levels = std::max(levels, l + 1);
  }
  std::vector<Grid> byLevel(static_cast<std::size_t>(levels));
  for (int l = 0; l < levels; ++l) {
    Grid& g = byLevel[std::size_t(l)];
    g.cell = std::ldexp(base, l);
    g.columns = std::max<std::int64_t>(1, std::int64_t(std::ceil(width / g.cell)));
    g.rows = std::max<std::int64_t>(1, std::int64_t(std::ceil(height / g.cell)));
  }
  // Counting, then filling: each pin in the cells its box covers.
  const auto cover = [&](const Grid& g, const Rect& box, auto&& each) {
    const auto col = [&](double x) {
      return std::clamp<std::int64_t>(std::int64_t(std::floor((x - extent_.left) / g.cell)), 0, g.columns - 1);
    };
    const auto row = [&](double y) {
      return std::clamp<std::int64_t>(std::int64_t(std::floor((y - extent_.top) / g.cell)), 0, g.rows - 1);
    };
    for (std::int64_t r = row(box.top); r <= row(box.bottom); ++r)
      for (std::int64_t c = col(box.left); c <= col(box.right); ++c) each(std::size_t(r * g.columns + c));
  };
  for (auto& g : byLevel) g.start.assign(std::size_t(g.columns * g.rows) + 1, 0);
  for (std::size_t i = 0; i < areas_.size(); ++i) {
    if (level[i] < 0) continue;
    Grid& g = byLevel[std::size_t(level[i])];
    cover(g, areas_[i]->box(), [&](std::size_t cell) { ++g.start[cell + 1]; });
  }
  for (auto& g : byLevel) {
    for (std::size_t c = 1; c < g.start.size(); ++c) g.start[c] += g.start[c - 1];
    g.pins.resize(g.start.back());
  }
  std::vector<std::vector<std::uint32_t>> fill(byLevel.size());
  for (std::size_t l = 0; l < byLevel.size(); ++l) fill[l].assign(byLevel[l].start.begin(), byLevel[l].start.end() - 1);
  for (std::size_t i = 0; i < areas_.size(); ++i) {
    if (level[i] < 0) continue;
    const std::size_t l = std::size_t(level[i]);
    Grid& g = byLevel[l];
    cover(g, areas_[i]->box(), [&](std::size_t cell) { g.pins[fill[l][cell]++] = std::uint32_t(i); });
  }
  for (auto& g : byLevel)
    if (!g.pins.empty()) grids_.push_back(std::move(g));
}

PinIndex::Query::Query(const PinIndex& index) : index_(index), seen_(index.pinCount_, 0) {}

void PinIndex::Query::leg(Point a, Point b, std::vector<Hit>& hits) {
  hits.clear();
  if (index_.grids_.empty()) return;
  // A position that is not a number is nowhere (MapPath's maker may be any caller).
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
  const Rect legBox = Rect::fromPoints(a, b);
  if (!meets(legBox, index_.extent_)) return;
  if (++legStamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    legStamp_ = 1;
  }
  const Rect& extent = index_.extent_;
  const auto consider = [&](std::uint32_t pin) {
    if (seen_[pin] == legStamp_) return;
    seen_[pin] = legStamp_;
    const PinArea& area = *index_.areas_[pin];
    if (!meets(area.box(), legBox)) return;
    if (const auto part = area.clip(a, b)) hits.push_back({pin, part->first, part->second});
  };
  for (const Grid& g : index_.grids_) {
    // The leg in cell units, cut to the grid (with a cell's slack: rounding at the extent's
    // edge must not lose a pin there).
    const Point pa{(a.x - extent.left) / g.cell, (a.y - extent.top) / g.cell};
    const Point pb{(b.x - extent.left) / g.cell, (b.y - extent.top) / g.cell};
    const auto inside = clipToBox(pa, pb, {-1.0, -1.0}, {double(g.columns) + 1.0, double(g.rows) + 1.0});
    if (!inside) continue;
    const auto at = [&](double u) { return Point{pa.x + (pb.x - pa.x) * u, pa.y + (pb.y - pa.y) * u}; };
    const Point ca = at(inside->first);
    const Point cb = at(inside->second);
    const auto clampRow = [&](double y) {
      return std::clamp<std::int64_t>(std::int64_t(std::floor(y)), 0, g.rows - 1);
    };
    const std::int64_t firstRow = clampRow(std::min(ca.y, cb.y) - kCellSlack);
    const std::int64_t lastRow = clampRow(std::max(ca.y, cb.y) + kCellSlack);
    for (std::int64_t r = firstRow; r <= lastRow; ++r) {
      // The leg's columns within this row (the first and last rows reach past the grid, where
      // the clamped cells hold what lies beyond).
      double lo = std::min(ca.x, cb.x);
      double hi = std::max(ca.x, cb.x);
      if (ca.y != cb.y) {
        const double top = r == firstRow ? -std::numeric_limits<double>::infinity() : double(r) - kCellSlack;
        const double bottom = r == lastRow ? std::numeric_limits<double>::infinity() : double(r + 1) + kCellSlack;
        const double u0 = std::clamp((top - ca.y) / (cb.y - ca.y), 0.0, 1.0);
        const double u1 = std::clamp((bottom - ca.y) / (cb.y - ca.y), 0.0, 1.0);
        const double x0 = ca.x + (cb.x - ca.x) * u0;
        const double x1 = ca.x + (cb.x - ca.x) * u1;
        lo = std::min(x0, x1);
        hi = std::max(x0, x1);
      }
      const std::int64_t firstColumn =
          std::clamp<std::int64_t>(std::int64_t(std::floor(lo - kCellSlack)), 0, g.columns - 1);
      const std::int64_t lastColumn =
          std::clamp<std::int64_t>(std::int64_t(std::floor(hi + kCellSlack)), 0, g.columns - 1);
      for (std::int64_t c = firstColumn; c <= lastColumn; ++c) {
        const std::size_t cell = std::size_t(r * g.columns + c);
        for (std::uint32_t k = g.start[cell]; k < g.start[cell + 1]; ++k) consider(g.pins[k]);
      }
    }
  }
}

}  // namespace route
