/*
 * Gives the main window its first geometry. place takes the window's screen or the primary one,
 * and initialGeometry caps the size and centres it in that screen's available area.
 */
#include "ui/app_look/window_size.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace window_size {

QRect initialGeometry(const QSize& preferred, const QRect& available) {
  if (available.isEmpty()) return QRect(QPoint(0, 0), preferred);
  // At least 1 x 1: a top-level of zero size is never mapped by a bare X server.
  const int width = std::max(1, std::min(preferred.width(), available.width() * 9 / 10));
  const int height = std::max(1, std::min(preferred.height(), available.height() * 9 / 10));
  // Example: preferred 1400 x 900 on an available 1280 x 720 area gives 1152 x 648, centred. A
  // smaller preferred size is kept as it is.
  QRect geometry(0, 0, width, height);
  geometry.moveCenter(available.center());
  return geometry;
}

void place(QWidget& window, const QSize& preferred) {
  QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect();
  const QRect geometry = initialGeometry(preferred, available);
  window.resize(geometry.size());
  if (!available.isEmpty()) window.move(geometry.topLeft());
}

}  // namespace window_size
