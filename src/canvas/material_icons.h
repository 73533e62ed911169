#pragma once
// The Material Icons font, embedded in the program, and its glyphs by name.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace material_icons {

// Loads the embedded font once; the family name to use.
QString family();
QFont font(int pixelSize);
// The glyph text for an icon name such as "rotate_right" or "grid_3x3" (empty if unknown).
QString glyph(const QString& name);
// The glyph rendered into a pixmap of size x size logical pixels at the device pixel ratio.
QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1.0);
QIcon icon(const QString& name, const QColor& color, int size = 24);

}  // namespace material_icons
