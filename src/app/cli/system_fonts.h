#pragma once
// The command line paints on Qt's offscreen platform, which on Windows knows only the fonts
// in one folder of font files (QT_QPA_FONTDIR, else a "fonts" folder beside Qt): with none,
// every ruler number of --render is an empty box. It is pointed at the system's font folder.

#include <QFont>

namespace system_fonts {

// On Windows, unless QT_QPA_FONTDIR is already set, sets it to the Windows font folder
// (%WINDIR%\Fonts). Call it before the Qt application is made. Nothing elsewhere: there the
// offscreen platform asks fontconfig.
void useForOffscreen();

// The font the command line's pictures write their words in: the application's, with the
// families the editor's window asks for first (the Korean UI font on Windows), so Korean
// names show as they do in the window. Needs a running QGuiApplication.
QFont uiFont();

}  // namespace system_fonts
