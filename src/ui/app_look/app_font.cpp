/*
 * Builds the family lists for the editor's fonts and widens a font for characters its families
 * lack. uiFamilies puts the system default behind a preferred list, unless the list already names
 * it. applyToApplication uses that list for the application font. withCharacter tests each family
 * with familyHas before appending the first other family that has the character.
 */
#include "ui/app_look/app_font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>

namespace app_font {

namespace {

// Whether the installed family `family` itself (no substitute, no fallback) has `ch`.
bool familyHas(const QString& family, char32_t ch) {
  QFont font(family);
  // Qt's fallback merging is turned off so the raw font stands for the named family alone. The
  // name comparison below also rejects a substituted family.
  font.setStyleStrategy(QFont::NoFontMerging);
  const QRawFont raw = QRawFont::fromFont(font);
  return raw.isValid() && raw.familyName().compare(family, Qt::CaseInsensitive) == 0 &&
         raw.supportsCharacter(static_cast<uint>(ch));
}

}  // namespace

QStringList uiFamilies(const QStringList& preferred, const QString& systemDefault) {
  QStringList families = preferred;
  if (!systemDefault.isEmpty() && !families.contains(systemDefault, Qt::CaseInsensitive)) families << systemDefault;
  return families;
}

QStringList platformFamilies() {
#ifdef Q_OS_WIN
  return {QStringLiteral("Malgun Gothic"), QStringLiteral("Segoe UI")};
#else
  return {QStringLiteral("DejaVu Sans"), QStringLiteral("NanumGothic")};
#endif
}

void applyToApplication() {
  QFont font = QGuiApplication::font();
  font.setFamilies(uiFamilies(platformFamilies(), font.family()));
  QGuiApplication::setFont(font);
}

QFont withCharacter(const QFont& font, char32_t ch) {
  QStringList families = font.families();
  if (families.isEmpty()) families << font.family();
  for (const QString& family : families)
    if (familyHas(family, ch)) return font;
  // Families known to carry the common marks come first, then any installed one.
  QStringList candidates = {QStringLiteral("Segoe UI Symbol"), QStringLiteral("Segoe UI"),
                            QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Symbols2")};
  candidates += QFontDatabase::families();
  for (const QString& candidate : candidates) {
    // Families already in the list failed the check above, so they are skipped. The first other
    // family that has the character goes behind the font's own families, which keep priority.
    if (families.contains(candidate, Qt::CaseInsensitive) || !familyHas(candidate, ch)) continue;
    QFont widened = font;
    widened.setFamilies(families << candidate);
    return widened;
  }
  return font;
}

}  // namespace app_font
