// Cost of one keystroke in the find bar: the query is searched in every pin's folded texts.
// The goal is at most 5 ms at 20,000 pins. Indexing is measured apart: it runs once per
// document change, and only for the records that changed.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/find/pin_finder.h"

namespace core_find_bench {

struct Lists {
  ContentsPinList contents;
  MiniMapPinList minis;
};

Lists site(int n) {
  Lists d;
  for (int i = 0; i < n; ++i) {
    if (i % 10 == 9) {
      d.minis.push_back(
          std::make_shared<const MiniMapPin>(Rect{0, 0, 100, 100}, 0.0, "tiles/tile_" + std::to_string(i) + ".png"));
    } else {
      const std::string num = std::to_string(i);
      d.contents.push_back(std::make_shared<const ContentsPin>(
          Rect{0, 0, 50, 40}, 0.0,
          std::vector<std::string>{"전시물 회의실 " + num, "Exhibit hall " + num, "展品 " + num, "展示物 " + num},
          "images/exhibit_" + num + ".jpg", i % 3 ? "A" : "B", 5));
    }
  }
  return d;
}

void BM_FindKeystroke(benchmark::State& state) {
  const Lists d = site(static_cast<int>(state.range(0)));
  find::PinFinder finder;
  finder.index(d.contents, d.minis);
  // What a typist's keystrokes give: a few letters, initial consonants, a rare and a common hit.
  const std::vector<std::string> queries = {"e", "ex", "exh", "hall 1999", "ㅎㅇㅅ", "展示物 19", "zzz", "tile_9"};
  std::size_t hits = 0, q = 0;
  for (auto _ : state) {
    auto found = finder.search(queries[q++ % queries.size()]);
    hits += found.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["hits/search"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindKeystroke)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_FindIndex(benchmark::State& state) {
  const Lists d = site(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    find::PinFinder finder;
    finder.index(d.contents, d.minis);
    benchmark::DoNotOptimize(finder);
  }
}
BENCHMARK(BM_FindIndex)->Arg(20000)->Unit(benchmark::kMillisecond);

// One pin changed: the index is brought up to date.
void BM_FindReindexOneChange(benchmark::State& state) {
  Lists d = site(static_cast<int>(state.range(0)));
  find::PinFinder finder;
  finder.index(d.contents, d.minis);
  int i = 0;
  for (auto _ : state) {
    const std::size_t at = static_cast<std::size_t>(i++) % d.contents.size();
    d.contents.set(at, d.contents[at]->copyWith(Rect{1, 1, 51, 41}));
    finder.index(d.contents, d.minis);
  }
}
BENCHMARK(BM_FindReindexOneChange)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace core_find_bench
