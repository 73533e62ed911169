#pragma once
// The command line paints on Qt's offscreen platform, which on Windows knows only the fonts
// in one folder of font files (QT_QPA_FONTDIR, else a "fonts" folder beside Qt): with none,
// every ruler number of --render is an empty box. It is pointed at the system's font folder.

namespace system_fonts {

// On Windows, unless QT_QPA_FONTDIR is already set, sets it to the Windows font folder
// (%WINDIR%\Fonts). Call it before the Qt application is made. Nothing elsewhere: there the
// offscreen platform asks fontconfig.
void useForOffscreen();

}  // namespace system_fonts
