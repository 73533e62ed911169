#pragma once
// A tall menu on a scaled screen. At 150 % or 200 % a 1080p screen offers 720 or 540 logical
// pixels, less than the open-project menu's natural height, and Qt then splits the menu into
// columns. On such a screen the menu's entries and dividers shrink in proportion instead, so the
// menu stays one whole column. At 100 % the sizes stay as designed.

namespace menu_fit {

struct Heights {
  int entry;
  int divider;
};

// The heights to use for a menu of `entries` entries and `dividers` dividers, `padding` pixels
// above and below them together, on a screen `availableHeight` logical pixels high with the
// given device pixel ratio; `natural` when it fits or the screen is not scaled.
Heights fit(Heights natural, int entries, int dividers, int padding, int availableHeight, double devicePixelRatio);

}  // namespace menu_fit
