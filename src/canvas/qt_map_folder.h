#pragma once
// Files of a folder and their text, for finding robot map descriptions. Plain Qt Core, so it
// may run on a worker thread.

#include "core/map_meta/map_meta.h"

class QtMapFolder : public MapFolder {
 public:
  std::vector<std::string> fileNames(const std::string& folder) override;
  // Files beyond a small size are not descriptions and are not read.
  std::optional<std::string> readText(const std::string& path) override;
};
