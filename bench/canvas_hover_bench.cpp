// Per-event costs of the pointer code on large documents: one hover (hit testing over all
// pins), and one move of a drag of 50 selected pins (its ghost paint, and the commit).

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <string>
#include <vector>

#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/obj.h"
#include "canvas/obj_edit.h"
#include "canvas/obj_manipulator.h"
#include "core/main_cubit.h"

namespace canvas_hover_bench {

constexpr int kSelected = 50;

// A document of n pins on a grid, a quarter of them mini-map pins (some turned), with the
// first kSelected pins of the pick order selected.
struct Scene {
  explicit Scene(int n) {
    const int perRow = 200;
    MiniMapPinList miniMaps;
    ContentsPinList contents;
    for (int i = 0; i < n; ++i) {
      const double x = (i % perRow) * 40.0;
      const double y = (i / perRow) * 40.0;
      const Rect bound{x, y, x + 30.0, y + 20.0};
      if (i % 4 == 0)
        miniMaps.push_back(std::make_shared<const MiniMapPin>(bound, (i % 8) * 15.0, ""));
      else
        contents.push_back(ContentsPin::create(bound));
    }
    cubit.addPins(miniMaps, contents);
    PinList all = cubit.getPinList();
    all.resize(std::min<std::size_t>(all.size(), kSelected));
    cubit.selectPins(std::move(all));
    rebuildObjList();
    maper.viewSize = {1920, 1080};
    maper.orgPt = {960, 540};
    resource.loadCursor();
  }

  void rebuildObjList() {
    objList.clear();
    for (const auto& p : *cubit.state().miniMapPinList) objList.push_back(std::make_shared<MiniMapObj>(p));
    for (const auto& p : *cubit.state().contentsPinList) objList.push_back(std::make_shared<ContentsObj>(p));
  }

  MainCubit cubit;
  Maper maper;
  CenterResource resource;
  ObjList objList;
};

PointerEvent primaryAt(Point p) {
  PointerEvent e;
  e.position = p;
  e.buttons = kPrimaryButton;
  return e;
}

// The worst case: nothing under the pointer, so both passes test every pin.
void BM_HoverOverAllPins(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  Gesture gesture;
  ObjManipulator manipulator{gesture};
  const Point pointer = scene.maper.lpToDp({40 * 7 + 35, 40 * 3 + 30});  // in the gap between four pins
  for (auto _ : state) {
    auto over = manipulator.onPointerHover(pointer, scene.resource, scene.objList, *scene.cubit.state().selPinList,
                                           scene.maper);
    benchmark::DoNotOptimize(over);
  }
  if (!dynamic_cast<const ObjSelectOver*>(manipulator.objOver.get())) state.SkipWithError("expected a miss");
}
BENCHMARK(BM_HoverOverAllPins)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// One move of a bottom-right drag: the new drag record and the previews of 50 pins with the
// arrow and label, painted into a full-HD frame.
void BM_DragMoveGhostPaint(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  Gesture gesture;
  ObjManipulator manipulator{gesture};
  const Rect first = (*scene.cubit.state().miniMapPinList)[0]->bound;
  const Point handle = scene.maper.lpToDp({first.right - 1, first.bottom - 1});
  manipulator.onPointerHover(handle, scene.resource, scene.objList, *scene.cubit.state().selPinList, scene.maper);
  manipulator.onPointerDown(primaryAt(handle), *scene.cubit.state().selPinList, scene.cubit, scene.maper);
  if (!manipulator.editDown()) state.SkipWithError("the press did not start an edit");

  QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::white);
  QPainter painter(&frame);
  painter.translate(960 - scene.maper.orgPt.x, 540 - scene.maper.orgPt.y);
  int step = 0;
  for (auto _ : state) {
    const double d = 20 + (step++ % 40);
    manipulator.onPointerMove(primaryAt({handle.x + d, handle.y + d / 2}), scene.maper);
    manipulator.drawGhostObj(painter, scene.objList, *scene.cubit.state().selPinList, scene.maper);
  }
  painter.end();
}
BENCHMARK(BM_DragMoveGhostPaint)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The release of that drag: 50 pins swapped in silently and one history step, which writes
// the document text of all pins once.
void BM_DragCommit(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  const ObjEditDown down{ObjEditType::bottomRight, {0, 0}};
  int step = 0;
  for (auto _ : state) {
    const double d = (step++ % 2 == 0) ? 5.0 : -5.0;  // alternate so every commit changes the document
    ObjEditFunc::editObj(down, ObjEditDrag{ObjEditType::bottomRight, {d, d}}, *scene.cubit.state().selPinList,
                         scene.cubit);
    state.PauseTiming();
    // Keep the history short so memory stays flat over many iterations.
    if (scene.cubit.undoList().size() > 4) scene.cubit.update(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DragCommit)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace canvas_hover_bench
