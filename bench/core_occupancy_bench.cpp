// The walls check on the largest map we meet (10976 x 10976 pixels): building the table once
// per map, and then measuring every contents pin. The goal for the second is at most 20 ms at
// 20,000 pins.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/occupancy/obstacle_check.h"
#include "core/occupancy/occupancy_grid.h"

namespace core_occupancy_bench {

constexpr int kSide = 10976;

// A map of rooms: free floor, walls every 200 pixels both ways with doors in them, and an
// unexplored band along the edges.
const std::vector<std::uint8_t>& mapPixels() {
  static const std::vector<std::uint8_t> pixels = [] {
    std::vector<std::uint8_t> grey(std::size_t(kSide) * kSide, 254);
    for (int y = 0; y < kSide; ++y) {
      std::uint8_t* row = grey.data() + std::size_t(y) * kSide;
      const bool wallRow = y % 200 < 4 && (y / 4) % 10 != 3;
      for (int x = 0; x < kSide; ++x) {
        if (x < 150 || y < 150 || x >= kSide - 150 || y >= kSide - 150)
          row[x] = 205;
        else if (wallRow || (x % 200 < 4 && (x / 4) % 10 != 5))
          row[x] = 0;
      }
    }
    return grey;
  }();
  return pixels;
}

const occupancy::BlockedTable& table() {
  static const occupancy::BlockedTable t =
      occupancy::BlockedTable::build(mapPixels().data(), kSide, kSide, kSide, occupancy::Rules{});
  return t;
}

void BM_BuildTable(benchmark::State& state) {
  const auto& pixels = mapPixels();
  for (auto _ : state) {
    occupancy::BlockedTable t = occupancy::BlockedTable::build(pixels.data(), kSide, kSide, kSide, occupancy::Rules{});
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_BuildTable)->Unit(benchmark::kMillisecond)->Iterations(2);

// 20,000 contents pins over the map, of all sizes; every fifth one turned (none with a
// second argument of 0).
void BM_CheckPins(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool turned = state.range(1) != 0;
  ContentsPinList contents;
  for (int i = 0; i < n; ++i) {
    const double x = 160.0 + (i % 141) * 75.0 + (i % 7) * 3.1;
    const double y = 160.0 + (i / 141) * 75.0 + (i % 5) * 2.3;
    const double w = 20.0 + (i % 23) * 4.0, h = 15.0 + (i % 17) * 5.0;
    contents.push_back(std::make_shared<const ContentsPin>(Rect{x, y, x + w, y + h},
                                                           turned && i % 5 == 0 ? (i % 90) * 1.0 : 0.0,
                                                           std::vector<std::string>{"전시물"}, "", "A", 5));
  }
  const Background background(kSide, kSide, "maps/site.png");
  const MiniMapPinList minis;
  const auto& t = table();
  std::size_t found = 0;
  for (auto _ : state) {
    const auto problems = occupancy::obstacleProblems({background, contents, minis}, t);
    found = problems.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["problems"] = double(found);
}
BENCHMARK(BM_CheckPins)->Args({20000, 1})->Args({20000, 0})->Unit(benchmark::kMillisecond);

}  // namespace core_occupancy_bench
