#pragma once
// A map as 지도 교체 takes it: a robot map description (.yaml or .yml) and the image it names,
// or an image and the description found beside it, if any. Plain Qt Gui, safe on a worker.

#include <QImage>
#include <optional>
#include <string>

#include "core/map_meta/map_meta.h"

struct MapSource {
  std::string imagePath;             // absolute
  std::optional<FoundMapMeta> meta;  // the description, when there is one
  int width = 0;                     // pixels
  int height = 0;
  QImage image;  // decoded when asked for
};

struct MapSourceResult {
  std::optional<MapSource> map;
  std::string error;  // when there is no map
};

// True for ".yaml" and ".yml" (any case).
bool isDescriptionFile(const std::string& path);

// `path` is absolute. With `decode` false only the image's header is read for its size.
MapSourceResult readMapSource(const std::string& path, bool decode);
