// Cost of the disk-free data checks, which the editor runs on a worker thread after every
// change of the document. The goal is at most 20 ms at 20,000 pins.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/checks/checks.h"

namespace core_checks_bench {

struct Document {
  BackgroundPtr background = std::make_shared<const Background>(12000, 9000, "maps/site.png");
  ContentsPinList contents;
  MiniMapPinList minis;
};

// A site as operators lay it out: nine contents pins to one mini-map tile, in rows over the
// map, every fifth pin turned (some of those touch a neighbour), some names repeated, a
// handful of pins off the map.
Document site(int n) {
  Document d;
  for (int i = 0; i < n; ++i) {
    const double x = (i % 160) * 80.0 + (i % 7) * 3.1 - 200.0 * (i % 997 == 0);
    const double y = (i / 160) * 70.0 + (i % 5) * 2.3;
    if (i % 10 == 9) {
      d.minis.push_back(std::make_shared<const MiniMapPin>(Rect{x, y, x + 120.5, y + 80.25}, (i % 360) * 1.5,
                                                           "tiles/tile_" + std::to_string(i) + ".png"));
    } else {
      const double w = 48.0 + (i % 13) * 1.5;
      d.contents.push_back(std::make_shared<const ContentsPin>(
          Rect{x, y, x + w, y + 40.0}, i % 5 == 0 ? (i % 90) * 1.0 : 0.0,
          std::vector<std::string>{"전시물 " + std::to_string(i % 500 == 0 ? 7 : i), "Exhibit", "展品", "展示物"},
          "images/exhibit_" + std::to_string(i) + ".jpg", "A", 5 + i % 30));
    }
  }
  return d;
}

void BM_CheckDocument(benchmark::State& state) {
  const Document d = site(static_cast<int>(state.range(0)));
  std::size_t problems = 0;
  for (auto _ : state) {
    auto found = checkDocument({*d.background, d.contents, d.minis});
    problems = found.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(BM_CheckDocument)->Arg(1000)->Arg(20000)->Arg(150000)->Unit(benchmark::kMillisecond);

// File checks as the worker thread runs them: every distinct path resolved and probed once
// (the probe answers at once here, so this is the bookkeeping alone).
void BM_ProbeFiles(benchmark::State& state) {
  const Document d = site(static_cast<int>(state.range(0)));
  class Instant : public ImageProbe {
   public:
    FileState probe(const std::string& path) override {
      return path.size() % 50 == 0 ? FileState::missing : FileState::ok;
    }
  } instant;
  for (auto _ : state) {
    auto states = probeFiles({*d.background, d.contents, d.minis}, "/sites/site1/project.json", instant);
    benchmark::DoNotOptimize(states);
  }
}
BENCHMARK(BM_ProbeFiles)->Arg(20000)->Unit(benchmark::kMillisecond);

// After every change the editor lists file problems again on the user-interface thread from
// the paths the last file checks found wrong (here 20 of them).
void BM_FileProblemsFromKnownAnswers(benchmark::State& state) {
  const Document d = site(static_cast<int>(state.range(0)));
  FileStates bad;
  for (int i = 0; i < 20; ++i) bad["images/exhibit_" + std::to_string(i * 97) + ".jpg"] = FileState::missing;
  for (auto _ : state) {
    auto found = fileProblems({*d.background, d.contents, d.minis}, bad);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FileProblemsFromKnownAnswers)->Arg(20000)->Unit(benchmark::kMillisecond);

// New pins land on the same spot: the worst heap of overlaps.
void BM_CheckDocumentStacked(benchmark::State& state) {
  Document d;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i)
    d.contents.push_back(std::make_shared<const ContentsPin>(
        Rect{500, 500, 600, 560}, 0.0, std::vector<std::string>{std::to_string(i), "", "", ""}, "", "A", 5));
  for (auto _ : state) {
    auto found = checkDocument({*d.background, d.contents, d.minis});
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_CheckDocumentStacked)->Arg(20000)->Unit(benchmark::kMillisecond);

// A grid of pins after align left (Alt+A with every pin selected): one column, the pins of a
// row on top of each other, every pin but the first of its row an overlap.
void BM_CheckDocumentAlignedLeft(benchmark::State& state) {
  Document d;
  const int n = static_cast<int>(state.range(0));
  const int columns = static_cast<int>(std::ceil(std::sqrt(n)));
  const double cell = 4000.0 / columns;
  for (int i = 0; i < n; ++i) {
    const double y = (i / columns) * cell + 1.0;
    d.contents.push_back(std::make_shared<const ContentsPin>(
        Rect{1.0, y, 1.0 + 0.6 * cell, y + 0.6 * cell}, 0.0,
        std::vector<std::string>{"안내 " + std::to_string(i), "Guide", "", ""}, "", "A", 5));
  }
  std::size_t problems = 0;
  for (auto _ : state) {
    auto found = checkDocument({*d.background, d.contents, d.minis});
    problems = found.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(BM_CheckDocumentAlignedLeft)->Arg(20000)->Arg(150000)->Unit(benchmark::kMillisecond);

}  // namespace core_checks_bench
