#pragma once
// Qt's own texts in Korean: the text fields' context menu, the file dialogs' labels and the
// messages Qt writes itself ("Existing file … is not writable").

#include <QString>
#include <QStringList>

class QTranslator;

namespace qt_translation {

// Where qtbase_ko.qm is looked for, in order: "translations" beside the program (the Windows
// package), then the folder of the Qt the program runs with (Linux: Debian's
// qt6-translations-l10n).
QStringList searchFolders();

// Loads qtbase_ko.qm from the first folder in `folders` that has it and installs it in the
// application; the translator (owned by the application), or null when no folder has it.
QTranslator* install(const QStringList& folders = searchFolders());

}  // namespace qt_translation
