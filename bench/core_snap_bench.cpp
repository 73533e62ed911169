// Cost of snapping while a pin is dragged: the targets are collected once at the press, then
// every pointer move looks up the nearest lines. The goal is at most 1 ms per move at 20,000
// pins (the lookup is a few binary searches, so it should be far below).

#include <benchmark/benchmark.h>

#include <vector>

#include "core/placement/snap.h"

namespace core_snap_bench {

// Pins in rows over a 12000 x 9000 map, as operators lay them out, every fifth one turned.
std::vector<Rect> boxes(int n) {
  std::vector<Rect> out;
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double x = (i % 160) * 80.0 + (i % 7) * 3.1;
    const double y = (i / 160) * 70.0 + (i % 5) * 2.3;
    const Rect b{x, y, x + 48.0 + (i % 13) * 1.5, y + 40.0};
    out.push_back(placement::outlineBox(b, i % 5 == 0 ? (i % 90) * 1.0 : 0.0));
  }
  return out;
}

// At the press: every other pin's lines, sorted.
void BM_SnapTargetsAtPress(benchmark::State& state) {
  const std::vector<Rect> all = boxes(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    placement::SnapTargets targets(all, Size{12000, 9000}, true);
    benchmark::DoNotOptimize(targets.lineCount());
  }
}
BENCHMARK(BM_SnapTargetsAtPress)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// One pointer move of a drag: the selection's box pulled to the nearest lines.
void BM_SnapPerMove(benchmark::State& state) {
  const std::vector<Rect> all = boxes(static_cast<int>(state.range(0)));
  const placement::SnapTargets targets(all, Size{12000, 9000}, state.range(1) != 0);
  const Rect box{5003.3, 4001.7, 5061.3, 4041.7};
  double step = 0.0;
  for (auto _ : state) {
    step = step > 400.0 ? 0.0 : step + 1.37;
    const placement::SnapResult r = placement::snapMove(targets, box, Point{step, step * 0.5}, 8.0);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_SnapPerMove)->Args({2000, 0})->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMicrosecond);

}  // namespace core_snap_bench
