#include "canvas/material_icons.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QStringList>

namespace material_icons {
namespace {

constexpr const char* kFontResource = ":/fonts/MaterialIcons-Regular.ttf";
// The family the font declares; used as a last resort if registration fails so that a
// missing font shows empty buttons rather than stopping the program.
constexpr const char* kFallbackFamily = "Material Icons";

const QHash<QString, char32_t>& codepoints() {
  static const QHash<QString, char32_t> table = {
      {QStringLiteral("rotate_right"), 0xe41a},
      {QStringLiteral("zoom_out_map"), 0xe56b},
      {QStringLiteral("grid_3x3"), 0xf015},
      {QStringLiteral("fit_screen"), 0xea10},
      {QStringLiteral("now_wallpaper"), 0xe1bc},
      {QStringLiteral("remove_circle"), 0xe15c},
      {QStringLiteral("add_circle"), 0xe147},
      {QStringLiteral("settings"), 0xe8b8},
      {QStringLiteral("link"), 0xe157},
      {QStringLiteral("more_vert"), 0xe5d4},
      {QStringLiteral("add"), 0xe145},
      {QStringLiteral("delete"), 0xe872},
      {QStringLiteral("my_location"), 0xe55c},
      {QStringLiteral("gps_fixed"), 0xe1b3},
      {QStringLiteral("reorder"), 0xe8fe},
      {QStringLiteral("drag_handle"), 0xe25d},
      {QStringLiteral("search"), 0xe8b6},
      {QStringLiteral("folder_open"), 0xe2c8},
      {QStringLiteral("open_in_new"), 0xe89e},
      {QStringLiteral("note_add"), 0xe89c},
      {QStringLiteral("insert_drive_file"), 0xe24d},
      {QStringLiteral("save"), 0xe161},
      {QStringLiteral("save_as"), 0xeb60},
      {QStringLiteral("undo"), 0xe166},
      {QStringLiteral("redo"), 0xe15a},
      {QStringLiteral("input"), 0xe890},
      {QStringLiteral("output"), 0xebbe},
      {QStringLiteral("exit_to_app"), 0xe879},
      {QStringLiteral("file_open"), 0xeaf3},
      {QStringLiteral("keyboard_arrow_up"), 0xe316},
      {QStringLiteral("keyboard_arrow_down"), 0xe313},
      {QStringLiteral("close"), 0xe5cd},
  };
  return table;
}

}  // namespace

QString family() {
  // Registered on first use, from the thread that draws (the GUI thread); the database
  // keeps the font for the life of the process.
  static const QString name = [] {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontResource));
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.isEmpty() ? QString::fromLatin1(kFallbackFamily) : families.first();
  }();
  return name;
}

QFont font(int pixelSize) {
  QFont f(family());
  f.setPixelSize(pixelSize);
  // An unknown glyph must stay blank instead of being borrowed from a text font.
  f.setStyleStrategy(QFont::NoFontMerging);
  return f;
}

QString glyph(const QString& name) {
  const auto& table = codepoints();
  const auto it = table.constFind(name);
  if (it == table.constEnd()) return {};
  const char32_t cp = it.value();
  return QString::fromUcs4(&cp, 1);
}

QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio) {
  if (size <= 0) return {};
  if (!(devicePixelRatio > 0.0)) devicePixelRatio = 1.0;
  const int devicePixels = qMax(1, qRound(size * devicePixelRatio));
  QPixmap pm(devicePixels, devicePixels);
  pm.setDevicePixelRatio(devicePixelRatio);
  pm.fill(Qt::transparent);
  const QString text = glyph(name);
  if (!text.isEmpty()) {
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(font(size));
    p.setPen(color);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, text);
  }
  return pm;
}

QIcon icon(const QString& name, const QColor& color, int size) {
  QIcon result;
  // Both densities, so that the icon stays sharp when a window moves to a high-density screen.
  result.addPixmap(pixmap(name, size, color, 1.0));
  result.addPixmap(pixmap(name, size, color, 2.0));
  return result;
}

}  // namespace material_icons
