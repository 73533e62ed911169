#pragma once
// Align, distribute and match size over the selected pins. A turned pin is placed by the
// axis-aligned box of its outline and keeps its angle. Results carry the two decimals the
// project file keeps, so that aligned edges are equal in the saved file.

#include <optional>
#include <string>
#include <vector>

#include "core/geometry.h"

class MainCubit;

namespace placement {

enum class Arrange {
  alignLeft,
  alignCenterX,
  alignRight,
  alignTop,
  alignMiddleY,
  alignBottom,
  distributeX,
  distributeY,
  sameWidth,
  sameHeight,
};

struct ArrangePin {
  Rect bound;
  double angle = 0.0;
};

// Why the command cannot act on `selected` pins (the toast's text), or nullopt.
std::optional<std::string> arrangeWhyNot(Arrange command, std::size_t selected);

// The new bound of every pin, in the given order (the selection's). One pin alone is aligned
// to the map's rectangle (0, 0, map width, map height). Precondition: arrangeWhyNot is nullopt.
std::vector<Rect> arrange(Arrange command, const std::vector<ArrangePin>& pins, Size map);

// Runs the command on the editor's selection as one history entry; when too little is
// selected, nothing changes and the reason goes to the host's toast. Returns that reason.
std::optional<std::string> arrangeSelection(MainCubit& mainCubit, Arrange command);

}  // namespace placement
