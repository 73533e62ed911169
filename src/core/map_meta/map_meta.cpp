/*
 * Reads the YAML descriptions that robot map servers keep beside a map image, converts between map
 * pixels and metres, and links images and descriptions in a folder. Each parse goes through
 * loadMapping, which caps the size and requires a top-level mapping. Small readers for numbers,
 * text and flags then turn every missing or ill-typed member into nullopt rather than an
 * exception. findMapMeta and mapMetaImagePath take their listings and file texts from a MapFolder
 * only. They compare base names ignoring case just on Windows-style hosts.
 */
#include "core/map_meta/map_meta.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <yaml-cpp/yaml.h>

#include "core/path_rules/path_rules.h"

namespace {

// Descriptions are a few lines long. A larger file named .yaml is something else, and the
// parser is recursive: it is not handed megabytes of nesting.
constexpr std::size_t kMaxMetaBytes = 64 * 1024;

// The order matters: mapMetaImagePath tries replacement images form by form in this order, so a
// "map.png" beside a missing image wins over a "map.jpg".
const char* const kImageExtensions[] = {"png", "pgm", "jpg", "jpeg"};

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// "name.ext" -> {"name", "ext"}; no dot -> {"name", ""}.
std::pair<std::string, std::string> splitExtension(const std::string& fileName) {
  // A leading dot is not an extension: ".yaml" gives {".yaml", ""} and so is never taken as a
  // description, while "map.v2.png" gives {"map.v2", "png"}.
  const auto dot = fileName.rfind('.');
  if (dot == std::string::npos || dot == 0) return {fileName, ""};
  return {fileName.substr(0, dot), fileName.substr(dot + 1)};
}

bool isImageExtension(const std::string& ext) {
  const std::string e = lower(ext);
  return std::any_of(std::begin(kImageExtensions), std::end(kImageExtensions), [&](const char* x) { return e == x; });
}

// Base names compare as the host's file system does.
bool sameBaseName(const std::string& a, const std::string& b) {
  return hostPathStyle() == PathStyle::windows ? lower(a) == lower(b) : a == b;
}

// Robot map descriptions are written with either extension.
bool isDescriptionExtension(const std::string& ext) {
  const std::string e = lower(ext);
  return e == "yaml" || e == "yml";
}

std::optional<YAML::Node> loadMapping(const std::string& text) {
  // The size is checked before the recursive parser sees the text.
  if (text.size() > kMaxMetaBytes) return std::nullopt;
  try {
    YAML::Node root = YAML::Load(text);
    if (!root.IsMap()) return std::nullopt;
    return root;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<double> number(const YAML::Node& node) {
  if (!node || !node.IsScalar()) return std::nullopt;
  try {
    const double v = node.as<double>();
    // Infinite or NaN values are refused, so a resolution or origin taken from here is always
    // finite.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::string> text(const YAML::Node& node) {
  if (!node || !node.IsScalar()) return std::nullopt;
  try {
    return node.as<std::string>();
  } catch (...) {
    return std::nullopt;
  }
}

// Map servers write negate as 0 or 1; YAML's own booleans are taken too.
std::optional<bool> flag(const YAML::Node& node) {
  // Numbers are tried first, so "0" is false and "2" is true. Only then are YAML's word booleans
  // such as "true" read; anything else is nullopt.
  if (const auto v = number(node)) return *v != 0.0;
  if (!node || !node.IsScalar()) return std::nullopt;
  try {
    return node.as<bool>();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<MapMeta> parseMapMeta(const std::string& source) {
  const auto root = loadMapping(source);
  if (!root) return std::nullopt;
  MapMeta meta;
  const auto resolution = number((*root)["resolution"]);
  // A missing, unreadable, zero or negative resolution rejects the whole description, since every
  // conversion divides or multiplies by it.
  if (!resolution || *resolution <= 0.0) return std::nullopt;
  meta.resolution = *resolution;

  const YAML::Node origin = (*root)["origin"];
  // Two numbers are enough: [1.5, -2] gives yaw 0. A longer or shorter list, or a non-list,
  // rejects the description.
  if (!origin || !origin.IsSequence() || origin.size() < 2 || origin.size() > 3) return std::nullopt;
  const auto x = number(origin[0]);
  const auto y = number(origin[1]);
  const auto yaw = origin.size() == 3 ? number(origin[2]) : std::optional<double>(0.0);
  if (!x || !y || !yaw) return std::nullopt;
  meta.originX = *x;
  meta.originY = *y;
  meta.originYaw = *yaw;

  // A missing image is no failure here; it stays empty. The optional members stay nullopt when
  // absent or unreadable.
  meta.image = text((*root)["image"]).value_or("");
  meta.negate = flag((*root)["negate"]);
  meta.occupiedThresh = number((*root)["occupied_thresh"]);
  meta.freeThresh = number((*root)["free_thresh"]);
  meta.mode = text((*root)["mode"]);
  return meta;
}

std::optional<std::string> mapMetaImage(const std::string& source) {
  const auto root = loadMapping(source);
  if (!root) return std::nullopt;
  auto image = text((*root)["image"]);
  if (!image || image->empty()) return std::nullopt;
  return image;
}

Point mapPointToMetres(const MapMeta& meta, Point mapPt, double heightPx) {
  // The image's y grows downwards and the world's upwards, hence the flip. With resolution 0.05,
  // origin (-10, -5) and height 200, point (40, 20) gives (-10 + 2, -5 + 180 * 0.05) = (-8, 4).
  // metresToMapPoint turns (-8, 4) back into (40, 20).
  return {meta.originX + mapPt.x * meta.resolution, meta.originY + (heightPx - mapPt.y) * meta.resolution};
}

Point metresToMapPoint(const MapMeta& meta, Point metres, double heightPx) {
  return {(metres.x - meta.originX) / meta.resolution, heightPx - (metres.y - meta.originY) / meta.resolution};
}

double mapLengthToMetres(const MapMeta& meta, double length) { return length * meta.resolution; }

bool isMapMetaPath(const std::string& path) {
  const auto [base, ext] = splitExtension(path_rules::fileName(path));
  return isDescriptionExtension(ext);
}

bool isMapMetaMapping(const std::string& text) { return loadMapping(text).has_value(); }

std::optional<std::string> mapMetaScaleProblem(const MapMeta& meta) {
  // A robot map spans metres to kilometres; numbers far beyond that are a damaged or
  // hand-made description, and writing them out would make positions hundreds of digits long.
  if (!(meta.resolution >= kMinMapResolution && meta.resolution <= kMaxMapResolution))
    return "해상도(resolution)가 지도로 쓸 수 있는 범위(" + std::string("0.000001–1000 m/px") + ")를 벗어납니다.";
  if (!(std::fabs(meta.originX) <= kMaxMapOriginMetres && std::fabs(meta.originY) <= kMaxMapOriginMetres))
    return "원점(origin)이 지도로 쓸 수 있는 범위(±1,000,000 m)를 벗어납니다.";
  return std::nullopt;
}

std::optional<FoundMapMeta> findMapMeta(const std::string& imagePath, MapFolder& folder) {
  const std::string dir = path_rules::folderPart(imagePath);
  const auto [stem, ext] = splitExtension(path_rules::fileName(imagePath));
  // Only an empty file name gives an empty stem, and it has nothing to match.
  if (stem.empty()) return std::nullopt;

  auto tryFile = [&](const std::string& name) -> std::optional<FoundMapMeta> {
    const std::string path = path_rules::join(dir, name);
    const auto source = folder.readText(path);
    if (!source) return std::nullopt;
    auto meta = parseMapMeta(*source);
    if (!meta) return std::nullopt;
    return FoundMapMeta{path, std::move(*meta)};
  };

  std::vector<std::string> names = folder.fileNames(dir);
  // Sorting makes the choice independent of the listing order: the first match by name wins in
  // both passes.
  std::sort(names.begin(), names.end());
  const auto isDescription = [](const std::string& name) {
    return isDescriptionExtension(splitExtension(name).second);
  };
  // (a) the same base name
  for (const std::string& name : names) {
    if (!isDescription(name) || !sameBaseName(splitExtension(name).first, stem)) continue;
    if (auto found = tryFile(name)) return found;
  }
  // (b) a description naming this image, or its conversion
  const std::string wantDir = path_rules::normalize(dir, dir);
  for (const std::string& name : names) {
    // Same-base descriptions were already tried in pass (a).
    if (!isDescription(name) || sameBaseName(splitExtension(name).first, stem)) continue;
    auto found = tryFile(name);
    if (!found || found->meta.image.empty()) continue;
    const std::string named = path_rules::join(dir, found->meta.image);
    if (path_rules::normalize(path_rules::folderPart(named), dir) != wantDir) continue;
    const auto [namedStem, namedExt] = splitExtension(path_rules::fileName(named));
    if (!sameBaseName(namedStem, stem)) continue;
    // The named image "map.pgm" matches the image "map.png": both extensions are image forms.
    if (lower(namedExt) == lower(ext) || (isImageExtension(namedExt) && isImageExtension(ext))) return found;
  }
  return std::nullopt;
}

std::optional<std::string> mapMetaImagePath(const std::string& metaPath, const std::string& metaText,
                                            MapFolder& folder) {
  const auto image = mapMetaImage(metaText);
  if (!image) return std::nullopt;
  const std::string named = path_rules::join(path_rules::folderPart(metaPath), *image);
  const std::string dir = path_rules::folderPart(named);
  const std::string wanted = path_rules::fileName(named);
  const std::vector<std::string> names = folder.fileNames(dir);
  // The exact name, compared case-sensitively, is preferred over any replacement.
  if (std::find(names.begin(), names.end(), wanted) != names.end()) return named;
  // The named file is gone: its conversion to another image form, in a fixed order of forms.
  const auto [stem, ext] = splitExtension(wanted);
  // The outer loop runs over forms, not files, so the extension order decides among several
  // replacements.
  for (const char* candidateExt : kImageExtensions) {
    for (const std::string& name : names) {
      const auto [s, e] = splitExtension(name);
      if (sameBaseName(s, stem) && lower(e) == candidateExt) return path_rules::join(dir, name);
    }
  }
  return named;  // as named, so that the caller reports the missing file by its own name
}
