/*
 * Prepares fonts for offscreen painting. useForOffscreen has to run before the Qt application is
 * made, while uiFont builds the pictures' font from the running application's font.
 */
#include "app/cli/system_fonts.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#ifdef _WIN32
#include <windows.h>
#endif

namespace system_fonts {

void useForOffscreen() {
#ifdef _WIN32
  if (!qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR")) return;
  wchar_t windows[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  // A return of zero means failure, and one of MAX_PATH or more is the size the name would need,
  // so both leave the variable unset.
  if (length == 0 || length >= MAX_PATH) return;
  const QString fonts = QString::fromWCharArray(windows, static_cast<int>(length)) + QStringLiteral("\\Fonts");
  qputenv("QT_QPA_FONTDIR", fonts.toUtf8());
#endif
}

QFont uiFont() {
  QFont font = QGuiApplication::font();
#ifdef _WIN32
  QStringList families = {QStringLiteral("Malgun Gothic"), QStringLiteral("Segoe UI")};
#else
  QStringList families = {QStringLiteral("DejaVu Sans"), QStringLiteral("NanumGothic")};
#endif
  // The application's own family is added last, unless it is already listed.
  if (!families.contains(font.family(), Qt::CaseInsensitive)) families << font.family();
  font.setFamilies(families);
  return font;
}

}  // namespace system_fonts
