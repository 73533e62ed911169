#pragma once
// What a robot's map server makes of a map image: each pixel free, occupied or unknown (or,
// in "scale" and "raw" modes, a known in-between occupancy), and a summed-area table of the
// pixels a robot cannot go (occupied or unknown), so that the share of any area is four
// lookups. The image arrives as plain grey values (the editor decodes it); no Qt here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "core/map_meta/map_meta.h"

namespace occupancy {

enum class Mode { trinary, scale, raw };

// The description's reading rules, with the map server's defaults where it says nothing.
struct Rules {
  Mode mode = Mode::trinary;
  bool negate = false;
  double occupiedThresh = 0.65;
  double freeThresh = 0.196;
};

// nullopt for a mode the map server does not know (it would refuse the map).
std::optional<Rules> rulesOf(const MapMeta& meta);

enum class Cell : std::uint8_t { free, occupied, unknown, partial };

// One grey value (0 black .. 255 white; colour pixels averaged by the caller), as the map
// server reads it: p = (255 − v) / 255, or v / 255 with negate; p above the occupied
// threshold is occupied, below the free threshold free, between: unknown (trinary) or a known
// in-between occupancy (scale). Raw takes the value itself as occupancy in percent (after
// negate), values above 100 unknown, and sorts it by the same thresholds. In scale mode a
// pixel that is not fully opaque (alpha below 255) is unknown whatever its grey value.
Cell classify(std::uint8_t grey, const Rules& rules, std::uint8_t alpha = 255);

// Counts of blocked pixels (occupied or unknown) over any rectangle of pixels.
class BlockedTable {
 public:
  BlockedTable() = default;
  // `grey` holds `height` rows of `width` values, `stride` values apart; `alpha`, when the
  // image has it, the same way.
  static BlockedTable build(const std::uint8_t* grey, int width, int height, std::ptrdiff_t stride, const Rules& rules,
                            const std::uint8_t* alpha = nullptr);

  int width() const { return width_; }
  int height() const { return height_; }
  // Blocked pixels with x in [x0, x1) and y in [y0, y1), the range already inside the map.
  std::uint64_t blocked(int x0, int y0, int x1, int y1) const;

 private:
  std::size_t index(int x, int y) const;

  int width_ = 0;
  int height_ = 0;
  int tilesPerRow_ = 0;
  // (width + 1) x (height + 1) running sums. Kept modulo 2^32: any rectangle's count is below
  // that (a map has fewer pixels), so the four-corner difference comes out exact in unsigned
  // arithmetic, at half the memory of 64-bit sums. Stored in square tiles rather than rows:
  // the corners a pin looks up then lie on a few memory pages, not one page per row.
  std::vector<std::uint32_t> sums_;
};

// The share (0..1) of a pin's area that is blocked, on a map whose image is table.width() x
// table.height() pixels drawn over a background of backgroundWidth x backgroundHeight map
// units. A pixel counts when its centre lies in the area; pixels beyond the image count as
// unknown. An upright pin is one rectangle; a turned pin is measured over its turned outline,
// cut into up to eight horizontal strips, each as wide as the outline across its middle.
double blockedShare(const BlockedTable& table, double backgroundWidth, double backgroundHeight, const Rect& bound,
                    double angle);

}  // namespace occupancy
