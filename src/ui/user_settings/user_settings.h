#pragma once
// The few things the editor remembers for its user between runs (the folder of the last
// chosen file, whether snapping is on): a small JSON file in the user's configuration
// folder, read and written through the storage layer like every other file.

#include <QString>

namespace user_settings {

QString value(const QString& key, const QString& fallback = {});
// Writes the whole file again; false (with a warning on the debug output) when it could not
// be written, in which case the value is still remembered until the editor ends.
bool setValue(const QString& key, const QString& text);

// Where the file lives (tests point it at a folder of their own); empty: the default.
void setFolder(const QString& folder);
QString filePath();

}  // namespace user_settings
