// Edits of every pin at once in the owner, without a window: an arrow press (the silent move
// that is shown at once, then its recording), and align left with its history entry. Nine
// contents pins to one mini-map pin, all selected.
//
//   build/bench/pinmap_bench_core --benchmark_filter=ManyPins

#include <benchmark/benchmark.h>

#include "bench_fixture.h"
#include "core/main_cubit.h"
#include "core/placement/arrange.h"

namespace core_many_pins_bench {

void selectEveryPin(MainCubit& c, int n) {
  bench_fixture::fill(c, n);
  c.selectAll();
}

// The move itself, silent: what each press of a held arrow key costs before the window shows it.
void BM_ManyPinsNudgeSilent(benchmark::State& state) {
  MainCubit c;
  selectEveryPin(c, static_cast<int>(state.range(0)));
  double step = 1.0;
  for (auto _ : state) {
    c.moveSelPin({step, 0.0}, false);
    step = -step;
  }
}

// One press and its recording: the move, then the one history entry of the hold.
void BM_ManyPinsNudgeRecorded(benchmark::State& state) {
  MainCubit c;
  selectEveryPin(c, static_cast<int>(state.range(0)));
  double step = 1.0;
  for (auto _ : state) {
    c.moveSelPin({step, 0.0}, false);
    c.update();
    step = -step;
  }
  state.counters["history"] = static_cast<double>(c.undoList().size());
}

// Align left and then right, alternately, so that every round changes every pin.
void BM_ManyPinsAlign(benchmark::State& state) {
  MainCubit c;
  selectEveryPin(c, static_cast<int>(state.range(0)));
  bool left = true;
  for (auto _ : state) {
    placement::arrangeSelection(c, left ? placement::Arrange::alignLeft : placement::Arrange::alignRight);
    left = !left;
  }
  state.counters["history"] = static_cast<double>(c.undoList().size());
}

BENCHMARK(BM_ManyPinsNudgeSilent)->Arg(2000)->Arg(20000)->Arg(150000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyPinsNudgeRecorded)->Arg(2000)->Arg(20000)->Arg(150000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyPinsAlign)->Arg(2000)->Arg(20000)->Arg(150000)->Unit(benchmark::kMillisecond);

}  // namespace core_many_pins_bench
