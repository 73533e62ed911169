#pragma once
// Path rules in two styles. Windows: drive letters, UNC shares, '\' and '/' both separate,
// components compare without regard to case. POSIX: '/' separates, case matters.
// The program uses its host's style; tests run the Windows examples on every host.

#include <string>

enum class PathStyle { windows, posix };

constexpr PathStyle hostPathStyle() {
#ifdef _WIN32
  return PathStyle::windows;
#else
  return PathStyle::posix;
#endif
}

namespace path_rules {

// "C:\", "\\server\share\", "\" (a single leading separator), "/" (POSIX) or "".
std::string rootPrefix(const std::string& path, PathStyle style = hostPathStyle());
// The path without its last component (trailing separators ignored first); the root when
// only the root would remain; "." for one component without a root.
std::string folderPart(const std::string& path, PathStyle style = hostPathStyle());
// The part after the last separator.
std::string fileName(const std::string& path, PathStyle style = hostPathStyle());
// The second path alone if it has a root, else first + separator (if needed) + second.
std::string join(const std::string& first, const std::string& second, PathStyle style = hostPathStyle());
bool isAbsolute(const std::string& path, PathStyle style = hostPathStyle());
// Absolute against cwd, "." dropped, ".." folded, separators unified, trailing ones dropped.
std::string normalize(const std::string& path, const std::string& cwd, PathStyle style = hostPathStyle());
// F relative to folder B (both made absolute against cwd). Different roots: F normalised.
std::string relativePath(const std::string& file, const std::string& base, const std::string& cwd,
                         PathStyle style = hostPathStyle());

// A path relative to the folder of sourceFile, rewritten to name the same file from the folder
// of targetFile ('/' between components). Empty paths, paths with a root (absolute, or on
// Windows "\x" of the current drive), and paths between files in the same folder, stay as
// they are; a file on another drive comes out absolute.
std::string rebaseRelative(const std::string& path, const std::string& sourceFile, const std::string& targetFile,
                           const std::string& cwd, PathStyle style = hostPathStyle());

}  // namespace path_rules
