#pragma once
// Where the file dialogs open when no project names a folder: the folder a file was last
// chosen in (remembered for this user across runs), else the user's documents folder. The
// current folder is no choice: started from a shortcut it is the install folder.

#include <QString>

namespace start_folder {

// `lastUsed` while it is an existing folder, else `documents`.
QString choose(const QString& lastUsed, const QString& documents);

// The folder to start in now.
QString folder();

// Remembers the folder of `chosenFile` (a path just answered by a file dialog).
void rememberFileIn(const QString& chosenFile);

}  // namespace start_folder
