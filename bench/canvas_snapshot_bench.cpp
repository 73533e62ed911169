// What the canvas does with one snapshot of the editor at the view that fits the 10976 map,
// 1920 x 1080: bring the pin wrappers in line with the document, test the pointer's map point
// again (as the canvas does after every snapshot) and paint the next frame over the cached
// layer. 200, 2,000 or 20,000 contents pins and 20 mini-map pins.
//
//   PINMAP_SHARED_DIR=../shared build/bench/pinmap_bench_canvas --benchmark_filter=BM_Snapshot

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "canvas/canvas_layer.h"
#include "canvas/obj_painter.h"
#include "canvas/obj_store.h"
#include "canvas_bench_scene.h"

namespace canvas_snapshot_bench {

using namespace bench_scene;

// state.range(1): 0 = nothing in the document changed (the selection moved to another pin),
// 1 = one pin moved by a map unit, 2 = a zoom step, 3 = one pin added or removed.
// "layer_paints" and "full_paints" count the layer's repaints per snapshot.
void BM_Snapshot(benchmark::State& state) {
  Scene& scene = sceneFor(1, static_cast<int>(state.range(0)));
  if (!scene.ready) {
    state.SkipWithError("map could not be loaded");
    return;
  }
  Maper maper = maperFor(scene, false);
  const double fitZoom = maper.zoom;
  MiniMapPinList miniMaps = scene.miniMapPins;
  ContentsPinList contents = scene.contentsPins;
  PinList selection{contents[0]};
  QImage canvas(kCanvasWidth, kCanvasHeight, QImage::Format_ARGB32_Premultiplied);
  CanvasLayer layer;
  ObjStore store;
  Gesture gesture;
  ObjManipulator manipulator{gesture};
  MaperNavigator navigator{gesture};
  const ContentsPinPtr moving = contents[contents.size() / 2];
  // The pointer rests on the moving pin.
  manipulator.objOver = std::make_shared<ObjSelectOver>(moving->bound.center(), QCursor());

  const auto apply = [&] {
    store.sync(&miniMaps, &contents);
    manipulator.updateObjOver(scene.res, store.objList(), selection, maper);
    QPainter p(&canvas);
    ObjPainter painter(scene.res, scene.background, store.objList(), selection, maper, &navigator, &manipulator, true,
                       true);
    painter.paintLayered(p, QSizeF(kCanvasWidth, kCanvasHeight), layer, QColor(255, 255, 255));
  };
  apply();
  const int paintsBefore = layer.paintCount();
  const int fullBefore = layer.fullPaintCount();
  int step = 0;
  for (auto _ : state) {
    ++step;
    switch (state.range(1)) {
      case 0: selection = {contents[static_cast<std::size_t>(step % 2)]}; break;
      case 1: {
        const ContentsPinPtr& pin = contents[contents.size() / 2];
        contents.set(contents.size() / 2, pin->copyWith(pin->bound.translated({step % 2 == 0 ? -1.0 : 1.0, 0.0})));
        break;
      }
      case 2: maper.zoom = step % 2 == 0 ? fitZoom : fitZoom * 1.1; break;
      default:
        if (step % 2 == 1)
          contents.push_back(moving->copyWith(moving->bound.translated({40.0, 40.0})));
        else
          contents.pop_back();
        break;
    }
    apply();
    benchmark::DoNotOptimize(canvas.constBits());
  }
  state.counters["layer_paints"] =
      benchmark::Counter(layer.paintCount() - paintsBefore, benchmark::Counter::kAvgIterations);
  state.counters["full_paints"] =
      benchmark::Counter(layer.fullPaintCount() - fullBefore, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_Snapshot)
    ->ArgNames({"pins", "change"})
    ->ArgsProduct({{200, 2000, 20000}, {0, 1, 2, 3}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace canvas_snapshot_bench
