// Cost of recording and restoring history entries on documents of growing size. Every
// recording operation serialises the whole document and compares it with the last entry, so
// this bounds how fast a click, a commit or the end of a drag can be.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/main_cubit.h"

namespace {

// n pins, nine contents pins to one mini-map pin, with names and paths of usual length.
void fill(MainCubit& c, int n) {
  for (int i = 0; i < n; ++i) {
    const double x = (i % 100) * 37.25 + 0.013 * i;
    const double y = (i / 100) * 21.5 + 0.007 * i;
    if (i % 10 == 9) {
      c.miniMapPinList->push_back(std::make_shared<const MiniMapPin>(Rect{x, y, x + 120.5, y + 80.25}, (i % 360) * 1.5,
                                                                      "tiles/tile_" + std::to_string(i) + ".png"));
    } else {
      c.contentsPinList->push_back(std::make_shared<const ContentsPin>(
          Rect{x, y, x + 30.125, y + 18.75}, 0.0,
          std::vector<std::string>{"전시물 " + std::to_string(i), "Exhibit " + std::to_string(i), "展品", "展示物"},
          "images/exhibit_" + std::to_string(i) + ".jpg", "A", 5 + i % 30));
    }
  }
  c.update(true);
}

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
  const auto original = (*c.contentsPinList)[0];
  const auto moved = original->copyWith(Rect{5.5, 6.5, 7.5, 8.5});
  c.selPinList->push_back(original);
  bool flip = false;
  for (auto _ : state) {
    c.updateContentsPin(0, flip ? original : moved, true);
    flip = !flip;
    // Keep memory flat: the history would otherwise hold one document copy per iteration.
    if (c.undoList.size() > 64) c.undoList.erase(c.undoList.begin() + 1, c.undoList.end() - 1);
  }
}

// One undo step: read the previous entry's document and extra JSON and swap them in.
void BM_Undo(benchmark::State& state) {
  MainCubit c;
  fill(c, static_cast<int>(state.range(0)));
  c.setSelPin((*c.contentsPinList)[0]);
  c.updateContentsPin(0, (*c.contentsPinList)[0]->copyWith(Rect{1.5, 2.5, 3.5, 4.5}), true);
  for (auto _ : state) {
    c.undo();
    state.PauseTiming();
    c.redo();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_DocJson)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateUnchanged)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateChanged)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
