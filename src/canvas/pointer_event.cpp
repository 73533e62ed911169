#include "canvas/pointer_event.h"

#include <cmath>

// std::round already rounds halves away from zero (10.5 -> 11, -10.5 -> -11), which is what
// the pointer code expects; nearbyint would follow the current rounding mode instead.
Point roundDisplayPoint(Point dp) { return {std::round(dp.x), std::round(dp.y)}; }
