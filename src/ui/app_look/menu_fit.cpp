#include "ui/app_look/menu_fit.h"

#include <algorithm>
#include <cmath>

namespace menu_fit {

Heights fit(Heights natural, int entries, int dividers, int padding, int availableHeight, double devicePixelRatio) {
  const int height = entries * natural.entry + dividers * natural.divider + padding;
  if (devicePixelRatio <= 1.0 || height <= availableHeight || entries <= 0) return natural;
  // A few pixels to spare for the menu's frame.
  const int room = availableHeight - padding - 4;
  const double factor = std::max(0.0, double(room) / double(height - padding));
  Heights fitted{std::max(1, int(std::floor(natural.entry * factor))),
                 std::max(1, int(std::floor(natural.divider * factor)))};
  // Rounding never brings the total back over the room.
  while (entries * fitted.entry + dividers * fitted.divider > room && fitted.entry > 1) --fitted.entry;
  return fitted;
}

}  // namespace menu_fit
