// One full frame of the map canvas at 1920 x 1080: ruler, background map, grid, 2,000 or
// 20,000 contents pins and 20 mini-map pins with images, 50 of them selected. At the zoom
// that fits the map and at 100 %, with a generated 4096 x 4096 map and with a real
// 10976 x 10976 one. Then the frames that keep the view (a hover, a move preview, a band)
// painted over the cached layer of the still parts.
//
//   build/bench/pinmap_bench_canvas --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas_layer.h"
#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/maper_navigate.h"
#include "canvas/obj.h"
#include "canvas/obj_manipulator.h"
#include "canvas/obj_painter.h"

namespace {

constexpr int kCanvasWidth = 1920;
constexpr int kCanvasHeight = 1080;

QString sharedDir() {
  const QByteArray env = qgetenv("PINMAP_SHARED_DIR");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral("../../shared"));
}

// An occupancy-map look: light grey free space, unknown grey outside, black walls.
QImage syntheticMap(int size) {
  QImage map(size, size, QImage::Format_RGB32);
  map.fill(QColor(205, 205, 205));
  QPainter p(&map);
  p.setPen(QPen(Qt::black, 3));
  QRandomGenerator rng(7);
  for (int i = 0; i < 400; ++i) {
    const int x = rng.bounded(size), y = rng.bounded(size);
    p.drawRect(x, y, rng.bounded(20, 400), rng.bounded(20, 400));
  }
  p.fillRect(0, 0, size / 8, size, QColor(128, 128, 128));
  return map;
}

QImage tileImage(int i) {
  QImage tile(256, 256, QImage::Format_RGB32);
  tile.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
  QPainter p(&tile);
  p.fillRect(0, 0, 128, 128, QColor::fromHsv((i * 37 + 180) % 360, 200, 180));
  return tile;
}

bool waitCached(CenterResource& res, const std::string& key) {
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
  PinList selPinList;
  MaperNavigator navigator;
  ObjManipulator manipulator;
  bool ready = false;

  Scene(const QString& mapFile, int contentsCount) {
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
      const double x = rng.bounded(w - 600), y = rng.bounded(h - 600);
      miniMaps.push_back(std::make_shared<const MiniMapPin>(Rect::fromLTWH(x, y, 200 + rng.bounded(400), 200 + rng.bounded(400)),
                                                            rng.bounded(360), name));
    }
    std::vector<ContentsPinPtr> contents;
    for (int i = 0; i < contentsCount; ++i) {
      const double x = rng.bounded(w - 200), y = rng.bounded(h - 200);
      contents.push_back(std::make_shared<const ContentsPin>(
          Rect::fromLTWH(x, y, 20 + rng.bounded(180), 20 + rng.bounded(180)), i % 10 == 0 ? rng.bounded(90) : 0.0,
          std::vector<std::string>{"", "", "", ""}, "", "A", 5));
    }
    for (const auto& p : miniMaps) objList.push_back(std::make_shared<MiniMapObj>(p));
    for (const auto& p : contents) objList.push_back(std::make_shared<ContentsObj>(p));
    for (int i = 0; i < 5; ++i) selPinList.push_back(miniMaps[i * 4]);
    for (int i = 0; i < 45; ++i) selPinList.push_back(contents[i * 44]);
    ready = true;
  }
};

// which: 0 = generated 4096 map, 1 = 10976 map; built once for each map and pin count.
Scene& sceneFor(int which, int contentsCount = 2000) {
  static std::map<std::pair<int, int>, std::unique_ptr<Scene>> scenes;
  auto& scene = scenes[{which, contentsCount}];
  if (!scene)
    scene = std::make_unique<Scene>(which == 0 ? QString{} : sharedDir() + "/maps/range_libc_gigantic/gigantic_map.png",
                                    contentsCount);
  return *scene;
}

Maper maperFor(const Scene& scene, bool fullSize) {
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

// state.range(0): 0 = generated 4096 map, 1 = 10976 map; state.range(1): 0 = fit, 1 = 100 %;
// state.range(2): 1 = the view moves by a pixel every frame (panning), 0 = it stays;
// state.range(3): contents pins. Every frame is painted whole, as when the document changes.
void BM_PaintFrame(benchmark::State& state) {
  Scene& scene = sceneFor(static_cast<int>(state.range(0)), static_cast<int>(state.range(3)));
  if (!scene.ready) {
    state.SkipWithError("map could not be loaded");
    return;
  }
  Maper maper = maperFor(scene, state.range(1) != 0);
  state.SetLabel(QStringLiteral("zoom %1").arg(maper.zoom).toStdString());
  QImage canvas(kCanvasWidth, kCanvasHeight, QImage::Format_ARGB32_Premultiplied);
  const bool panning = state.range(2) != 0;
  int frame = 0;
  for (auto _ : state) {
    if (panning) maper.orgPt.x += ((++frame / 50) % 2 == 0 ? 1.0 : -1.0) / maper.zoom;
    canvas.fill(QColor(255, 255, 255));
    QPainter p(&canvas);
    ObjPainter painter(scene.res, scene.background, scene.objList, scene.selPinList, maper, &scene.navigator,
                       &scene.manipulator, true, true);
    painter.paint(p, QSizeF(kCanvasWidth, kCanvasHeight));
    p.end();
    benchmark::DoNotOptimize(canvas.constBits());
  }
  if (!qEnvironmentVariableIsEmpty("PINMAP_BENCH_SAVE"))
    canvas.save(QStringLiteral("%1/frame_%2_%3_%4.png")
                    .arg(qEnvironmentVariable("PINMAP_BENCH_SAVE"))
                    .arg(state.range(0))
                    .arg(state.range(1))
                    .arg(state.range(2)));
}

// "Time" is the wall time of a frame; "CPU" the CPU time of the whole process, which counts
// the threads Qt fills large areas with and does not grow when other programs load the machine.
BENCHMARK(BM_PaintFrame)
    ->ArgNames({"map10976", "full_size", "panning", "pins"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}, {2000, 20000}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Frames that keep the view, painted over the cached layer as the canvas surface paints them:
// state.range(2): 0 = the outline under the pointer moves to another pin, 1 = a move of the
// 50 selected pins goes on by a pixel, 2 = a band grows by a pixel. state.range(1): contents
// pins. The layer is painted once before the timing; "layer_paints" counts any repaint after.
void BM_LayeredFrame(benchmark::State& state) {
  Scene& scene = sceneFor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!scene.ready) {
    state.SkipWithError("map could not be loaded");
    return;
  }
  Maper maper = maperFor(scene, false);
  QImage canvas(kCanvasWidth, kCanvasHeight, QImage::Format_ARGB32_Premultiplied);
  CanvasLayer layer;
  ObjManipulator manipulator;
  const auto frame = [&] {
    QPainter p(&canvas);
    ObjPainter painter(scene.res, scene.background, scene.objList, scene.selPinList, maper, &scene.navigator,
                       &manipulator, true, true);
    painter.paintLayered(p, QSizeF(kCanvasWidth, kCanvasHeight), layer, QColor(255, 255, 255));
  };
  frame();
  const int paintsBefore = layer.paintCount();
  const Point centre = scene.selPinList[10]->bound.center();
  if (state.range(2) == 1) {
    manipulator.editDown = ObjEditDown{ObjEditType::center, centre};
    manipulator.editDrag = ObjEditDrag{ObjEditType::center, centre};
  } else if (state.range(2) == 2) {
    manipulator.selectDown = ObjSelectDown{centre};
    manipulator.selectDrag = ObjSelectDrag{centre};
  }
  int step = 0;
  for (auto _ : state) {
    ++step;
    const double d = (step % 200) / maper.zoom;
    switch (state.range(2)) {
      case 0: {
        const auto& obj = scene.objList[static_cast<std::size_t>(step * 7919) % scene.objList.size()];
        manipulator.objOver = std::make_shared<ObjMoveOver>(centre, QCursor(), obj->getPin(), ObjEditType::left);
        break;
      }
      case 1: manipulator.editDrag = ObjEditDrag{ObjEditType::center, {centre.x + d, centre.y + d / 2}}; break;
      default: manipulator.selectDrag = ObjSelectDrag{{centre.x + d, centre.y + d}}; break;
    }
    frame();
    benchmark::DoNotOptimize(canvas.constBits());
  }
  state.counters["layer_paints"] = layer.paintCount() - paintsBefore;
}

BENCHMARK(BM_LayeredFrame)
    ->ArgNames({"map10976", "pins", "preview"})
    ->ArgsProduct({{0, 1}, {2000, 20000}, {0, 1, 2}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Where a frame's time goes: one step of the frame alone, under the frame's transformation.
// state.range(2): 0 ruler, 1 background image, 2 grid, 3 all pins, 4 selected pins;
// state.range(3): 1 = the view moves by a pixel every frame, as in BM_PaintFrame.
void BM_PaintStep(benchmark::State& state) {
  Scene& scene = sceneFor(static_cast<int>(state.range(0)));
  if (!scene.ready) {
    state.SkipWithError("map could not be loaded");
    return;
  }
  Maper maper = maperFor(scene, state.range(1) != 0);
  QImage canvas(kCanvasWidth, kCanvasHeight, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(QColor(255, 255, 255));
  ObjPainter painter(scene.res, scene.background, scene.objList, scene.selPinList, maper, nullptr, nullptr, true,
                     true);
  const bool panning = state.range(3) != 0;
  int frame = 0;
  for (auto _ : state) {
    if (panning) maper.orgPt.x += ((++frame / 50) % 2 == 0 ? 1.0 : -1.0) / maper.zoom;
    QPainter p(&canvas);
    p.setClipRect(QRectF(0, 0, kCanvasWidth, kCanvasHeight));
    p.translate(kCanvasWidth / 2.0, kCanvasHeight / 2.0);
    p.scale(maper.zoom, maper.zoom);
    p.translate(-maper.orgPt.x, -maper.orgPt.y);
    switch (state.range(2)) {
      case 0: painter.drawRuler(p); break;
      case 1: painter.drawBackgroundImage(p); break;
      case 2: painter.drawGrid(p); break;
      case 3: painter.drawAllObj(p); break;
      default: painter.drawAllSelObj(p); break;
    }
    p.end();
    benchmark::DoNotOptimize(canvas.constBits());
  }
}

BENCHMARK(BM_PaintStep)
    ->ArgNames({"map10976", "full_size", "step", "panning"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1, 2, 3, 4}, {0, 1}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
