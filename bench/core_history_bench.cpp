// Cost of recording and restoring history entries on documents of growing size. Every
// recording operation serialises the whole document and compares it with the last entry, so
// this bounds how fast a click, a commit or the end of a drag can be.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#if defined(__linux__)
#include <unistd.h>
#endif

#include "bench_fixture.h"
#include "core/main_cubit.h"

namespace core_history_bench {

using bench_fixture::fill;
using bench_fixture::residentBytes;

void BM_DocJson(benchmark::State& state) {
  MainCubit c;
  fill(c, static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string doc = c.docJson();
    bytes = doc.size();
    benchmark::DoNotOptimize(doc);
  }
  state.counters["doc_bytes"] = static_cast<double>(bytes);
}

// A selection or view change: serialise, compare equal, emit; no entry.
void BM_UpdateUnchanged(benchmark::State& state) {
  MainCubit c;
  fill(c, static_cast<int>(state.range(0)));
  for (auto _ : state) c.update();
}

// An edit of one pin: serialise, compare, store the extra JSON, append the entry.
void BM_UpdateChanged(benchmark::State& state) {
  MainCubit c;
  fill(c, static_cast<int>(state.range(0)));
  const auto original = (*c.state().contentsPinList)[0];
  const auto moved = original->copyWith(Rect{5.5, 6.5, 7.5, 8.5});
  c.setSelPin(original);
  bool flip = false;
  for (auto _ : state) {
    c.updateContentsPin(0, flip ? original : moved, true);
    flip = !flip;
    // Keep memory flat: the history would otherwise hold one document copy per iteration.
    if (c.undoList().size() > 64) c.update(true);
  }
}

// One undo step: read the previous entry's document and extra JSON and swap them in.
void BM_Undo(benchmark::State& state) {
  MainCubit c;
  fill(c, static_cast<int>(state.range(0)));
  c.setSelPin((*c.state().contentsPinList)[0]);
  c.updateContentsPin(0, (*c.state().contentsPinList)[0]->copyWith(Rect{1.5, 2.5, 3.5, 4.5}), true);
  for (auto _ : state) {
    c.undo();
    state.PauseTiming();
    c.redo();
    state.ResumeTiming();
  }
}

// The redo of that step.
void BM_Redo(benchmark::State& state) {
  MainCubit c;
  fill(c, static_cast<int>(state.range(0)));
  c.setSelPin((*c.state().contentsPinList)[0]);
  c.updateContentsPin(0, (*c.state().contentsPinList)[0]->copyWith(Rect{1.5, 2.5, 3.5, 4.5}), true);
  for (auto _ : state) {
    state.PauseTiming();
    c.undo();
    state.ResumeTiming();
    c.redo();
  }
}

// The first undo after a run of edits on a freshly filled document, whose records hold more
// than two decimals: nothing of it has been read back from a history entry yet.
void BM_FirstUndo(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto c = std::make_unique<MainCubit>();
    fill(*c, static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i)
      c->updateContentsPin(
          static_cast<std::size_t>(i * 7),
          (*c->state().contentsPinList)[static_cast<std::size_t>(i * 7)]->copyWith(Rect{1.5 + i, 2.5, 3.5 + i, 4.5}),
          true);
    state.ResumeTiming();
    c->undo();
    state.PauseTiming();
    c.reset();
    state.ResumeTiming();
  }
}

// What a day of editing keeps: 1,000 single-pin edits, each its own history entry, every one
// moving a different pin. Reports the growth of resident memory, in MB and as a multiple of
// the document's text.
void BM_HistoryMemory(benchmark::State& state) {
  constexpr int kEdits = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    auto c = std::make_unique<MainCubit>();
    fill(*c, static_cast<int>(state.range(0)));
    const double docBytes = static_cast<double>(c->docJson().size());
    const std::size_t n = c->state().contentsPinList->size();
    const double before = residentBytes();
    state.ResumeTiming();
    for (int i = 0; i < kEdits; ++i) {
      const std::size_t at = static_cast<std::size_t>(i * 37) % n;
      const auto& pin = (*c->state().contentsPinList)[at];
      c->updateContentsPin(
          at, pin->copyWith(Rect{pin->bound.left + 1.25, pin->bound.top, pin->bound.right + 1.25, pin->bound.bottom}),
          true);
    }
    state.PauseTiming();
    const double growth = residentBytes() - before;
    state.counters["doc_MB"] = docBytes / 1e6;
    state.counters["growth_MB"] = growth / 1e6;
    state.counters["growth_x_doc"] = growth / docBytes;
    state.counters["entries"] = static_cast<double>(c->undoList().size());
    c.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_DocJson)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateUnchanged)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateChanged)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redo)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstUndo)->Arg(1000)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryMemory)->Arg(2000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace core_history_bench
