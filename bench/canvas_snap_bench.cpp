// Snapping as the canvas runs it during a drag: the press collects the targets once, then each
// pointer move of the grabbed pin asks for the pulled point. Goal: at most 1 ms per move at
// 20,000 pins.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "canvas/obj_manipulator.h"
#include "canvas/placement/placement_aids.h"
#include "core/pin.h"

namespace canvas_snap_bench {

// Lays n pins in rows of 160 on an 80 by 70 grid, with small index-driven offsets and widths so
// edges rarely line up; every fourth pin is a turned mini-map pin.
struct Scene {
  explicit Scene(int n) {
    for (int i = 0; i < n; ++i) {
      const double x = (i % 160) * 80.0 + (i % 7) * 3.1, y = (i / 160) * 70.0 + (i % 5) * 2.3;
      const Rect b{x, y, x + 48.0 + (i % 13) * 1.5, y + 40.0};
      if (i % 4 == 0)
        pins.push_back(std::make_shared<const MiniMapPin>(b, (i % 90) * 1.0, "tiles/t.png"));
      else
        pins.push_back(
            std::make_shared<const ContentsPin>(b, 0.0, std::vector<std::string>{"", "", "", ""}, "", "A", 5));
    }
  }
  PinList pins;
  // 160 columns of 80 fill the 12800 width; 20,000 pins make 125 rows of 70, 8750 high, inside
  // 9000.
  BackgroundPtr map = std::make_shared<const Background>(12800, 9000, "");
};

// Times the press alone: target collection for the middle pin with snapping and grid both on.
void BM_SnapAtPress(benchmark::State& state) {
  const Scene scene(static_cast<int>(state.range(0)));
  Gesture gesture;
  PlacementAids aids{gesture};
  aids.snapOn = true;
  aids.gridShown = true;
  const PinPtr grabbed = scene.pins[scene.pins.size() / 2];
  for (auto _ : state) aids.beginEdit(grabbed, {grabbed}, scene.pins, scene.map);
}
BENCHMARK(BM_SnapAtPress)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SnapPerPointerMove(benchmark::State& state) {
  const Scene scene(static_cast<int>(state.range(0)));
  Gesture gesture;
  PlacementAids aids{gesture};
  aids.snapOn = true;
  aids.gridShown = true;
  const PinPtr grabbed = scene.pins[scene.pins.size() / 2];
  // Targets are collected once before timing, so the loop times only the per-move query.
  aids.beginEdit(grabbed, {grabbed}, scene.pins, scene.map);
  const ObjEditDown down{ObjEditType::center, grabbed->bound.center()};
  double step = 0.0;
  for (auto _ : state) {
    // The offset grows by 1.37 and restarts after passing 400, so the pointer sweeps a 400 by 200
    // diagonal across many targets.
    step = step > 400.0 ? 0.0 : step + 1.37;
    benchmark::DoNotOptimize(aids.snapEditPoint(down, down.pt + Point{step, step * 0.5}, false, 1.0));
  }
}
BENCHMARK(BM_SnapPerPointerMove)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace canvas_snap_bench
