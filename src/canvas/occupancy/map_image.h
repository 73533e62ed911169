#pragma once
// Robot map images read for their pixels (not for drawing): the occupancy of the background
// and the new map of 지도 교체. Plain Qt Gui, safe on a worker thread.

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/occupancy/occupancy_grid.h"

// The image at `path`: regular files only, up to a size the largest maps stay well within;
// the format decided by the content. A null image, with `error` set, when that fails.
QImage readMapImage(const QString& path, QString* error = nullptr);

// Grey values of an image as map servers see them: the mean of the colour channels (alpha
// left out), one byte per pixel, rows packed.
std::vector<std::uint8_t> greyValues(const QImage& image);
// The alpha channel the same way; empty for an image without one.
std::vector<std::uint8_t> alphaValues(const QImage& image);

// The blocked-pixel table of a background image with a robot map description beside it.
// Remembers the last table by the image's path, size and time and the description's text,
// so that checking again after an edit builds nothing.
class OccupancyLoader {
 public:
  // `imagePath` resolved already. Nothing when the image has no usable description (none,
  // or a mode the map server does not know) or does not decode.
  std::shared_ptr<const occupancy::BlockedTable> load(const std::string& imagePath);

 private:
  std::mutex mutex_;
  std::string key_;
  std::shared_ptr<const occupancy::BlockedTable> table_;
};
