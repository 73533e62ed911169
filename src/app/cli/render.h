#pragma once
// A picture of a whole project as the canvas shows it with the whole background fitted:
// the canvas painter on an image instead of a widget.

#include <QImage>
#include <QSize>
#include <string>
#include <vector>

#include "core/document/document.h"

namespace cli {

struct Rendering {
  QImage image;  // null when no image of this size could be made
  // Image paths (as written in the project) that could not be read or decoded; the frame
  // is painted without them, as the canvas would show it.
  std::vector<std::string> unreadableImages;
};

// Waits for every image the frame shows, then paints it once. The background image is
// shown; the grid when asked; the pins of `selection` in their selected look. Relative image
// paths are read from the folder of `projectPath`.
Rendering renderWholeMap(const Document& document, const std::string& projectPath, const PinList& selection, QSize size,
                         bool grid);

}  // namespace cli
