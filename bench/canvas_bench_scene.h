/*
 * Builds one painted-canvas scene per map choice and contents-pin count, and sceneFor keeps each
 * in a function-local static map so the costly image loading happens once per process and key. A
 * Scene writes its images into its own temporary folder, has CenterResource load them by polling
 * until cached, then makes pins, their wrapper objects and a fixed selection from seeded random
 * generators, so every run sees the same layout. maperFor then gives a view of it either fitted to
 * the map or at zoom 1 on its centre. Scene::ready stays false if any save or load fails, and
 * callers must check it first.
 */
#pragma once
// The scene the canvas benchmarks paint: a map (generated 4096 x 4096, or the real
// 10976 x 10976 one from the shared folder), 20 mini-map pins with images and a number of
// contents pins, 50 of them selected.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/maper_navigate.h"
#include "canvas/obj.h"
#include "canvas/obj_manipulator.h"
#include "core/main_state.h"

namespace bench_scene {

inline constexpr int kCanvasWidth = 1920;
inline constexpr int kCanvasHeight = 1080;

// The environment variable wins; otherwise the folder is found through __FILE__, so it resolves
// two levels up from this header's place in the source tree, not from the build folder.
inline QString sharedDir() {
  const QByteArray env = qgetenv("PINMAP_SHARED_DIR");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral("../../shared"));
}

// An occupancy-map look: light grey free space, unknown grey outside, black walls.
inline QImage syntheticMap(int size) {
  QImage map(size, size, QImage::Format_RGB32);
  map.fill(QColor(205, 205, 205));
  QPainter p(&map);
  p.setPen(QPen(Qt::black, 3));
  // The fixed seed makes the generated map the same on every run.
  QRandomGenerator rng(7);
  for (int i = 0; i < 400; ++i) {
    const int x = rng.bounded(size), y = rng.bounded(size);
    p.drawRect(x, y, rng.bounded(20, 400), rng.bounded(20, 400));
  }
  // Filled after the walls, so the left eighth covers any walls drawn there.
  p.fillRect(0, 0, size / 8, size, QColor(128, 128, 128));
  return map;
}

inline QImage tileImage(int i) {
  QImage tile(256, 256, QImage::Format_RGB32);
  tile.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
  QPainter p(&tile);
  p.fillRect(0, 0, 128, 128, QColor::fromHsv((i * 37 + 180) % 360, 200, 180));
  return tile;
}

// Asks for the image, then processes events every 2 ms until the resource reports it cached,
// giving up after 120 s; the result is true only when the image is then returned non-null.
inline bool waitCached(CenterResource& res, const std::string& key) {
  res.getImage(key);
  QElapsedTimer t;
  t.start();
  while (!res.isCached(key)) {
    if (t.elapsed() > 120000) return false;
    QCoreApplication::processEvents();
    QThread::msleep(2);
  }
  return res.getImage(key) != nullptr;
}

// Everything one frame is painted from; built once per map.
struct Scene {
  QTemporaryDir dir;
  CenterResource res;
  BackgroundPtr background;
  ObjList objList;
  // The same pins as the document's lists hold them.
  MiniMapPinList miniMapPins;
  ContentsPinList contentsPins;
  PinList selPinList;
  Gesture gesture;
  MaperNavigator navigator{gesture};
  ObjManipulator manipulator{gesture};
  bool ready = false;

  // Any failed save, missing file or load timeout returns early, leaving ready false and the lists
  // partly filled.
  Scene(const QString& mapFile, int contentsCount) {
    // Relative keys such as map.png and the tile names are files written beside this path in the
    // temporary folder; the real map is given by its absolute path.
    res.setDir(QDir(dir.path()).filePath("project.json").toStdString());
    QImage probe;
    std::string mapKey;
    if (mapFile.isEmpty()) {
      if (!syntheticMap(4096).save(dir.filePath("map.png"))) return;
      mapKey = "map.png";
    } else {
      if (!QFileInfo::exists(mapFile)) return;
      mapKey = mapFile.toStdString();
    }
    if (!waitCached(res, mapKey)) return;
    const QImage* map = res.getImage(mapKey);
    background = std::make_shared<const Background>(map->width(), map->height(), mapKey);
    const int w = map->width(), h = map->height();

    QRandomGenerator rng(11);
    std::vector<MiniMapPinPtr> miniMaps;
    for (int i = 0; i < 20; ++i) {
      const std::string name = "tile" + std::to_string(i) + ".png";
      if (!tileImage(i).save(dir.filePath(QString::fromStdString(name)))) return;
      if (!waitCached(res, name)) return;
      // Tiles are at most 599 wide and tall, so left and top below size minus 600 keep each tile
      // inside the map, e.g. with 4096 at most 3495 + 599 = 4094.
      const double x = rng.bounded(w - 600), y = rng.bounded(h - 600);
      miniMaps.push_back(std::make_shared<const MiniMapPin>(
          Rect::fromLTWH(x, y, 200 + rng.bounded(400), 200 + rng.bounded(400)), rng.bounded(360), name));
    }
    std::vector<ContentsPinPtr> contents;
    for (int i = 0; i < contentsCount; ++i) {
      // Contents pins are at most 199 across, so the same bound with 200 keeps them on the map.
      const double x = rng.bounded(w - 200), y = rng.bounded(h - 200);
      contents.push_back(std::make_shared<const ContentsPin>(
          Rect::fromLTWH(x, y, 20 + rng.bounded(180), 20 + rng.bounded(180)), i % 10 == 0 ? rng.bounded(90) : 0.0,
          std::vector<std::string>{"", "", "", ""}, "", "A", 5));
    }
    for (const auto& p : miniMaps) objList.push_back(std::make_shared<MiniMapObj>(p));
    for (const auto& p : contents) objList.push_back(std::make_shared<ContentsObj>(p));
    miniMapPins = MiniMapPinList(miniMaps.begin(), miniMaps.end());
    contentsPins = ContentsPinList(contents.begin(), contents.end());
    // Selects 50 pins: mini-maps 0, 4, 8, 12 and 16, and contents pins at steps of 44, which wrap
    // when the list is short, e.g. with 200 pins the sixth is 220 mod 200 = 20.
    for (int i = 0; i < 5; ++i) selPinList.push_back(miniMaps[i * 4]);
    for (int i = 0; i < 45; ++i) selPinList.push_back(contents[static_cast<std::size_t>(i * 44) % contents.size()]);
    ready = true;
  }
};

// which: 0 = generated 4096 map, 1 = 10976 map; built once for each map and pin count.
inline Scene& sceneFor(int which, int contentsCount = 2000) {
  // Scenes live until the program ends; a failed scene is stored too and is not built again.
  static std::map<std::pair<int, int>, std::unique_ptr<Scene>> scenes;
  auto& scene = scenes[{which, contentsCount}];
  if (!scene)
    scene = std::make_unique<Scene>(which == 0 ? QString{} : sharedDir() + "/maps/range_libc_gigantic/gigantic_map.png",
                                    contentsCount);
  return *scene;
}

// The fit case shows the whole map in the 1920 x 1080 view.
inline Maper maperFor(const Scene& scene, bool fullSize) {
  Maper maper;
  maper.viewSize = {kCanvasWidth, kCanvasHeight};
  if (!fullSize) {
    maper.fit({0, 0, static_cast<double>(scene.background->width), static_cast<double>(scene.background->height)});
  } else {
    maper.zoom = 1.0;
    maper.orgPt = {scene.background->width / 2.0, scene.background->height / 2.0};
  }
  return maper;
}

}  // namespace bench_scene
