#pragma once
// Paths on the machine's own file system, the way Qt Core spells and resolves them: shared by
// the window's host and the command line, which both read and write through the storage
// layer and must agree on which file a path names. Plain Qt Core: no widget, no display.

#include <string>

namespace qt_paths {

// The path made absolute against the current folder, with the system's separators. Paths
// are made absolute where they enter the storage layer: a relative one would follow
// whatever the current folder has become meanwhile. "" stays "".
std::string absolutePath(const std::string& path);

// True when both paths name the same file, however spelled: existing files by their
// resolved paths (links followed, "." and ".." gone, case ignored on Windows), a file that
// does not exist yet by its absolute, cleaned path. An empty path names no file.
bool isSameFile(const std::string& a, const std::string& b);

// The process's current folder, with the system's separators.
std::string currentDir();

}  // namespace qt_paths
