/*
 * Turns one chosen path into a MapSource. A description path is read and parsed for its scale and
 * origin and gives the image it names; an image path gets whatever description is found beside it.
 * The image is then either decoded in full or only measured from its header. Each failure returns
 * at once with an error message and no map.
 */
#include "canvas/remap/map_source.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cctype>

#include "canvas/occupancy/map_image.h"
#include "canvas/qt_map_folder.h"
#include "core/path_rules/path_rules.h"

bool isDescriptionFile(const std::string& path) {
  std::string name = path_rules::fileName(path);
  // The name is lower-cased first, so "MAP.YML" also counts.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  auto endsWith = [&](const std::string& tail) {
    // The strict comparison means a name that is nothing but ".yaml" is not a description file.
    return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
  };
  return endsWith(".yaml") || endsWith(".yml");
}

MapSourceResult readMapSource(const std::string& path, bool decode) {
  MapSourceResult result;
  QtMapFolder folder;
  MapSource map;
  if (isDescriptionFile(path)) {
    const auto text = folder.readText(path);
    if (!text) {
      result.error = "지도 설명 파일('" + path + "')을 읽을 수 없습니다.";
      return result;
    }
    auto meta = parseMapMeta(*text);
    if (!meta) {
      result.error = "지도 설명 파일('" + path + "')에 해상도(resolution)와 원점(origin)이 없습니다.";
      return result;
    }
    const auto image = mapMetaImagePath(path, *text, folder);
    if (!image) {
      result.error = "지도 설명 파일('" + path + "')에 이미지(image)가 없습니다.";
      return result;
    }
    map.imagePath = *image;
    map.meta = FoundMapMeta{path, std::move(*meta)};
  } else {
    map.imagePath = path;
    map.meta = findMapMeta(path, folder);
  }

  const QString imageFile = QString::fromStdString(map.imagePath);
  if (decode) {
    QString error;
    map.image = readMapImage(imageFile, &error);
    // When decoding fails, the image reader's own message is passed on as the error.
    if (map.image.isNull()) {
      result.error = error.toStdString();
      return result;
    }
    map.width = map.image.width();
    map.height = map.image.height();
  } else {
    const QFileInfo info(imageFile);
    if (!info.isFile()) {
      result.error = (info.exists() ? "Not a regular file, path = '" : "No such file, path = '") + map.imagePath + "'";
      return result;
    }
    QImageReader reader(imageFile);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // A header that reports an empty size is refused like one that cannot be read at all.
    if (!size.isValid() || size.isEmpty()) {
      result.error = "Cannot decode image, path = '" + map.imagePath + "' (" + reader.errorString().toStdString() + ")";
      return result;
    }
    map.width = size.width();
    map.height = size.height();
  }
  result.map = std::move(map);
  return result;
}
