#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>

#include "canvas/material_icons.h"

namespace material_icons_test {

const char* const kIconNames[] = {
    "rotate_right", "zoom_out_map", "grid_3x3",  "fit_screen",  "now_wallpaper", "remove_circle", "add_circle",
    "settings",     "link",         "more_vert", "add",         "delete",        "my_location",   "gps_fixed",
    "reorder",      "drag_handle",  "search",    "folder_open", "open_in_new",   "note_add",      "insert_drive_file",
    "save",         "save_as",      "undo",      "redo",        "input",         "output",        "exit_to_app",
    "file_open",
};

TEST(MaterialIconsTest, EmbeddedFontIsRegisteredAndUsed) {
  const QString family = material_icons::family();
  EXPECT_TRUE(QFontDatabase::families().contains(family)) << family.toStdString();
  // The font really resolves to the embedded one, not to a substitute.
  EXPECT_EQ(QFontInfo(material_icons::font(24)).family(), family);
}

TEST(MaterialIconsTest, EveryNamedGlyphExistsInTheFont) {
  const QFontMetrics metrics(material_icons::font(24));
  for (const char* name : kIconNames) {
    const QString text = material_icons::glyph(QString::fromLatin1(name));
    ASSERT_EQ(text.size(), 1) << name;
    EXPECT_TRUE(metrics.inFontUcs4(text.at(0).unicode())) << name;
  }
  EXPECT_TRUE(material_icons::glyph(QStringLiteral("no_such_icon")).isEmpty());
}

// Counts pixels that are clearly drawn in the given colour.
int inkPixels(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qAlpha(p) > 200 && qRed(p) == qRed(colour) && qGreen(p) == qGreen(colour) && qBlue(p) == qBlue(colour)) ++n;
    }
  return n;
}

TEST(MaterialIconsTest, PixmapDrawsTheGlyphAtTheDevicePixelRatio) {
  const QPixmap pm = material_icons::pixmap(QStringLiteral("add"), 24, QColor(255, 0, 0), 2.0);
  EXPECT_EQ(pm.size(), QSize(48, 48));
  EXPECT_EQ(pm.devicePixelRatio(), 2.0);
  const QImage image = pm.toImage().convertToFormat(QImage::Format_ARGB32);
  // The "add" glyph is a plus: its centre is inked, its corners are clear.
  EXPECT_EQ(qRed(image.pixel(24, 24)), 255);
  EXPECT_GT(qAlpha(image.pixel(24, 24)), 200);
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
  EXPECT_GT(inkPixels(image, qRgb(255, 0, 0)), 100);

  // An unknown name gives a blank pixmap of the asked size, never a borrowed text glyph.
  const QImage blank = material_icons::pixmap(QStringLiteral("nope"), 24, Qt::black).toImage();
  EXPECT_EQ(blank.size(), QSize(24, 24));
  EXPECT_EQ(inkPixels(blank.convertToFormat(QImage::Format_ARGB32), qRgb(0, 0, 0)), 0);
}

}  // namespace material_icons_test
