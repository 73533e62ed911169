#pragma once
// Paths compared the way the host's file system tells files apart: on Windows '\' and '/'
// both separate, so "/p\img/a.png" (a folder joined with a stored relative path) and
// "/p/img/a.png" name the same file. Fakes of the file system look paths up by this key.

#include <string>
#include <vector>

#include "core/path_rules/path_rules.h"

inline std::string hostPathKey(const std::string& path) { return path_rules::normalize(path, "/"); }

inline std::vector<std::string> hostPathKeys(std::vector<std::string> paths) {
  for (std::string& p : paths) p = hostPathKey(p);
  return paths;
}
