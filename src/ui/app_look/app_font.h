#pragma once
// The typefaces of the editor's own widgets.
//
// Left to itself Qt asks Windows for "MS Shell Dlg 2", which a system without Tahoma maps to
// nothing: fields then draw Latin text and digits as empty boxes. The editor names its
// families instead: on Windows the Korean UI font, then the Latin UI font, then the system's
// default; elsewhere the families the install step brings (DejaVu Sans, NanumGothic).

#include <QFont>
#include <QStringList>

namespace app_font {

// The families asked for, in order: `preferred`, then `systemDefault` unless already named.
QStringList uiFamilies(const QStringList& preferred, const QString& systemDefault);

// This platform's preferred families.
QStringList platformFamilies();

// Sets the application font (size and style as they were) to this platform's family list.
// Needs a running QGuiApplication; call it before any widget is made.
void applyToApplication();

// `font`, or `font` with one more family behind its own when none of its families has the
// character `ch` (a mark such as ✓ that Korean fonts often lack): the first installed family
// that has it. `font` unchanged when no installed family has it.
QFont withCharacter(const QFont& font, char32_t ch);

}  // namespace app_font
