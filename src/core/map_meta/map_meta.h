#pragma once
// Robot map descriptions: the YAML file that robot map servers read beside a map image
// (image, resolution in metres per pixel, origin [x, y, yaw] of the image's bottom-left pixel
// in metres, and optional negate / occupied_thresh / free_thresh / mode), and the conversion
// of map points to world positions in metres.

#include <optional>
#include <string>
#include <vector>

#include "core/geometry.h"

struct MapMeta {
  std::string image;        // as written: relative to the description's folder, or absolute
  double resolution = 0.0;  // metres per pixel, > 0
  double originX = 0.0;     // metres
  double originY = 0.0;
  double originYaw = 0.0;  // radians; not applied to positions
  std::optional<bool> negate;
  std::optional<double> occupiedThresh;
  std::optional<double> freeThresh;
  std::optional<std::string> mode;
};

// Reads a description. nullopt when the text is no YAML mapping or lacks a usable
// resolution (a positive number) or origin (two or three numbers). Never throws.
std::optional<MapMeta> parseMapMeta(const std::string& text);
// The image a description names, when the text is a YAML mapping with a non-empty `image`,
// whether or not it has a scale. Never throws.
std::optional<std::string> mapMetaImage(const std::string& text);

// World position in metres of a map point on a map `heightPx` pixels high, as map servers
// define it: x = origin x + x * resolution, y = origin y + (height - y) * resolution.
// The origin's yaw is not applied.
Point mapPointToMetres(const MapMeta& meta, Point mapPt, double heightPx);
// The inverse: a position in metres in the map frame as a map point (x = (X - origin x) /
// resolution, y = height - (Y - origin y) / resolution).
Point metresToMapPoint(const MapMeta& meta, Point metres, double heightPx);
// A length in map units, in metres.
double mapLengthToMetres(const MapMeta& meta, double length);

// True for a path whose extension is ".yaml" or ".yml" (any case).
bool isMapMetaPath(const std::string& path);
// True when the text is a YAML mapping at all (a description that does not parse is told
// apart from one that lacks a member).
bool isMapMetaMapping(const std::string& text);

// The range of scales whose metres the editor can show sensibly.
inline constexpr double kMinMapResolution = 1e-6;  // metres per pixel
inline constexpr double kMaxMapResolution = 1e3;
inline constexpr double kMaxMapOriginMetres = 1e6;
// Why a description's scale cannot be used for metres (in the operator's words), or nothing
// when it can.
std::optional<std::string> mapMetaScaleProblem(const MapMeta& meta);

// What finding a description needs from the disk; the editor implements it with Qt and runs
// the search off the user-interface thread.
class MapFolder {
 public:
  virtual ~MapFolder() = default;
  // Names (not paths) of the files in a folder; empty when it cannot be listed.
  virtual std::vector<std::string> fileNames(const std::string& folder) = 0;
  // The whole text of a file, nullopt when it cannot be read.
  virtual std::optional<std::string> readText(const std::string& path) = 0;
};

struct FoundMapMeta {
  std::string path;  // of the description
  MapMeta meta;
};

// The description that gives the scale of a map image (`imagePath` resolved already): first
// a ".yaml" beside it with the same base name; then, in name order, a ".yaml" in that folder
// whose `image` names this image, or the same base name with another image extension (maps
// are often converted from PGM to PNG after the description was written). Descriptions that
// cannot be read or have no scale are passed over.
std::optional<FoundMapMeta> findMapMeta(const std::string& imagePath, MapFolder& folder);

// The image file a description at `metaPath` names, resolved against its folder. When that
// file is absent, a file beside it with the same base name and another image extension is
// taken instead (see above). nullopt when the description names no image.
std::optional<std::string> mapMetaImagePath(const std::string& metaPath, const std::string& metaText,
                                            MapFolder& folder);
