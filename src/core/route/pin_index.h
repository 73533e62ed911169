#pragma once
// The contents pins as areas a moving robot can be in, and a spatial index over them that
// answers, for one straight leg of a route, which pins it passes through and exactly which
// part of the leg lies inside each.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "core/main_state.h"

namespace route {

// A pin's turned outline: its rectangle (sides sorted) turned about its centre by its angle,
// as the canvas draws it. The outline's edge belongs to the area.
class PinArea {
 public:
  // Nothing for a pin whose bound or angle is not a finite number: it is nowhere.
  static std::optional<PinArea> of(const Pin& pin);

  // The box around the turned outline.
  const Rect& box() const { return box_; }
  bool contains(Point p) const;
  // The part of the leg from a to b (at u = 0 and u = 1) inside the outline, as [u0, u1], or
  // nothing when the leg misses it. A leg of no length is inside wholly or not at all.
  std::optional<std::pair<double, double>> clip(Point a, Point b) const;

 private:
  // Into the pin's own frame, relative to its centre.
  Point local(Point p) const;

  Point centre_;
  double cos_ = 1.0;
  double sin_ = 0.0;
  double halfWidth_ = 0.0;
  double halfHeight_ = 0.0;
  Rect box_;
};

class PinIndex {
 public:
  // Indexes the pins in list order; hits name pins by their index in this list.
  explicit PinIndex(const ContentsPinList& pins);

  std::size_t pinCount() const { return pinCount_; }

  struct Hit {
    std::uint32_t pin;  // index in the list
    double u0, u1;      // the part of the leg inside, 0 <= u0 <= u1 <= 1
  };

  // Asks the index leg by leg. Holds scratch space of its own, so each thread asks through a
  // query of its own; the index itself is not changed.
  class Query {
   public:
    explicit Query(const PinIndex& index);
    // The pins the leg from a to b meets (in no particular order, each once) into `hits`,
    // which is cleared first.
    void leg(Point a, Point b, std::vector<Hit>& hits);

   private:
    const PinIndex& index_;
    std::vector<std::uint32_t> seen_;  // per pin: the leg that last met it
    std::uint32_t legStamp_ = 0;
  };

 private:
  // Pins sit in grids of several cell sizes, each pin in the finest grid whose cells are at
  // least as large as its box, so a pin lies in at most four cells whatever its size and a
  // leg visits few cells that hold nothing near it.
  struct Grid {
    double cell = 1.0;
    std::int64_t columns = 1;
    std::int64_t rows = 1;
    std::vector<std::uint32_t> start;  // per cell, into pins; one more at the end
    std::vector<std::uint32_t> pins;
  };

  std::size_t pinCount_ = 0;
  std::vector<std::optional<PinArea>> areas_;
  Rect extent_;  // around every box
  std::vector<Grid> grids_;
};

}  // namespace route
