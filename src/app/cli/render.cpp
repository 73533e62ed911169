#include "app/cli/render.h"

#include <QEventLoop>
#include <QObject>
#include <QPainter>
#include <algorithm>
#include <memory>

#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/obj.h"
#include "canvas/obj_painter.h"

namespace cli {

namespace {

// What the canvas surface lies on before the painter draws.
const QColor kCanvasColor(255, 255, 255);

// The image paths a frame draws: the background map and every mini-map pin's image.
std::vector<std::string> shownImages(const Document& document) {
  std::vector<std::string> paths;
  auto add = [&paths](const std::string& path) {
    if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
  };
  add(document.background->image);
  for (const MiniMapPinPtr& pin : *document.miniMapPinList) add(pin->imagePath);
  return paths;
}

// The cache loads images off this thread; a frame painted before they arrive would lack them.
void loadAll(CenterResource& resource, const std::vector<std::string>& paths) {
  auto allCached = [&] {
    return std::all_of(paths.begin(), paths.end(), [&](const std::string& p) { return resource.isCached(p); });
  };
  QEventLoop loop;
  QObject::connect(&resource, &CenterResource::imageLoaded, &loop, [&] {
    if (allCached()) loop.quit();
  });
  for (const std::string& path : paths) resource.getImage(path);
  if (!allCached()) loop.exec();
}

}  // namespace

Rendering renderWholeMap(const Document& document, const std::string& projectPath, const PinList& selection, QSize size,
                         bool grid) {
  Rendering result;

  // The same objects the center panel builds: mini-map pins under contents pins.
  ObjList objList;
  for (const MiniMapPinPtr& pin : *document.miniMapPinList) objList.push_back(std::make_shared<MiniMapObj>(pin));
  for (const ContentsPinPtr& pin : *document.contentsPinList) objList.push_back(std::make_shared<ContentsObj>(pin));

  CenterResource resource;
  resource.setDir(projectPath);
  const std::vector<std::string> paths = shownImages(document);
  loadAll(resource, paths);
  for (const std::string& path : paths)
    if (resource.getImage(path) == nullptr) result.unreadableImages.push_back(path);

  // The fit button with nothing selected: the whole background, in a view of this size.
  Maper maper;
  maper.viewSize = {static_cast<double>(size.width()), static_cast<double>(size.height())};
  maper.fit(Rect{0.0, 0.0, static_cast<double>(document.background->width),
                 static_cast<double>(document.background->height)});

  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) return result;
  image.fill(kCanvasColor);
  QPainter canvas(&image);
  ObjPainter(resource, document.background, objList, selection, maper, nullptr, nullptr, true, grid)
      .paint(canvas, QSizeF(size));
  canvas.end();
  result.image = std::move(image);
  return result;
}

}  // namespace cli
