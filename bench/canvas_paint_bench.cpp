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
#include "canvas_bench_scene.h"

namespace canvas_paint_bench {

using namespace bench_scene;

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
// 50 selected pins goes on by a pixel, 2 = a band grows by a pixel; with the find bar's light
// on a third of the pins, 3 = the hover of 0, 4 = the hover and a new found set every frame
// (a keystroke: the layer is painted again). state.range(1): contents pins. The layer is
// painted once before the timing; "layer_paints" counts any repaint after.
void BM_LayeredFrame(benchmark::State& state) {
  Scene& scene = sceneFor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!scene.ready) {
    state.SkipWithError("map could not be loaded");
    return;
  }
  Maper maper = maperFor(scene, false);
  QImage canvas(kCanvasWidth, kCanvasHeight, QImage::Format_ARGB32_Premultiplied);
  CanvasLayer layer;
  Gesture gesture;
  ObjManipulator manipulator{gesture};
  const bool lit = state.range(2) >= 3;
  const auto foundSet = [&](std::size_t offset) {
    auto set = std::make_shared<PinLookup>();
    set->reserve(scene.objList.size() / 3 + 1);
    for (std::size_t i = offset % 3; i < scene.objList.size(); i += 3) set->insert(scene.objList[i]->rawPin());
    return set;
  };
  std::shared_ptr<const PinLookup> found = lit ? foundSet(0) : nullptr;
  const auto frame = [&] {
    QPainter p(&canvas);
    ObjPainter painter(scene.res, scene.background, scene.objList, scene.selPinList, maper, &scene.navigator,
                       &manipulator, true, true);
    painter.setFoundPins(found);
    painter.paintLayered(p, QSizeF(kCanvasWidth, kCanvasHeight), layer, QColor(255, 255, 255));
  };
  frame();
  const int paintsBefore = layer.paintCount();
  const Point centre = scene.selPinList[10]->bound.center();
  if (state.range(2) == 1) {
    gesture = EditGesture{{ObjEditType::center, centre}, {ObjEditType::center, centre}};
  } else if (state.range(2) == 2) {
    gesture = BandGesture{{centre}, {centre}};
  }
  int step = 0;
  for (auto _ : state) {
    ++step;
    const double d = (step % 200) / maper.zoom;
    if (state.range(2) == 4) {
      state.PauseTiming();  // the search and its set are the find bar's, not the painter's
      found = foundSet(static_cast<std::size_t>(step));
      state.ResumeTiming();
    }
    switch (state.range(2)) {
      case 0:
      case 3:
      case 4: {
        const auto& obj = scene.objList[static_cast<std::size_t>(step * 7919) % scene.objList.size()];
        manipulator.objOver = std::make_shared<ObjMoveOver>(centre, QCursor(), obj->getPin(), ObjEditType::left);
        break;
      }
      case 1: std::get<EditGesture>(gesture).drag = {ObjEditType::center, {centre.x + d, centre.y + d / 2}}; break;
      default: std::get<BandGesture>(gesture).drag = {{centre.x + d, centre.y + d}}; break;
    }
    frame();
    benchmark::DoNotOptimize(canvas.constBits());
  }
  state.counters["layer_paints"] = layer.paintCount() - paintsBefore;
}

BENCHMARK(BM_LayeredFrame)
    ->ArgNames({"map10976", "pins", "preview"})
    ->ArgsProduct({{0, 1}, {2000, 20000}, {0, 1, 2, 3, 4}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Where a frame's time goes: one step of the frame alone, under the frame's transformation.
// state.range(2): 0 ruler, 1 background image, 2 grid, 3 all pins, 4 selected pins;
// state.range(3): 1 = the view moves by a pixel every frame, as in BM_PaintFrame;
// state.range(4): contents pins.
void BM_PaintStep(benchmark::State& state) {
  Scene& scene = sceneFor(static_cast<int>(state.range(0)), static_cast<int>(state.range(4)));
  if (!scene.ready) {
    state.SkipWithError("map could not be loaded");
    return;
  }
  Maper maper = maperFor(scene, state.range(1) != 0);
  QImage canvas(kCanvasWidth, kCanvasHeight, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(QColor(255, 255, 255));
  ObjPainter painter(scene.res, scene.background, scene.objList, scene.selPinList, maper, nullptr, nullptr, true, true);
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
    ->ArgNames({"map10976", "full_size", "step", "panning", "pins"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1, 2, 3, 4}, {0, 1}, {2000, 20000}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace canvas_paint_bench
