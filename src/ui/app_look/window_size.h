#pragma once
// The main window's first size and place: the size the layout was made for, but never more
// than 90 % of the screen's available area (at 150 % or 200 % a 1080p screen has far fewer
// logical pixels than the layout), centred in that area.

#include <QRect>
#include <QSize>

class QWidget;

namespace window_size {

inline constexpr QSize kPreferred{1400, 900};

// The window's frame-less geometry on a screen whose available area is `available`.
QRect initialGeometry(const QSize& preferred, const QRect& available);

// Gives `window` its first geometry on the screen it is on (or the primary screen).
void place(QWidget& window, const QSize& preferred = kPreferred);

}  // namespace window_size
