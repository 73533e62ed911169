// Cost of walking a route over the contents pins, which the timeline panel and --simulate do
// whenever the route or the pins change. The goal is at most 200 ms for 20,000 pins and a
// route of 100,000 samples.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/route/map_path.h"
#include "core/route/pin_index.h"
#include "core/route/route_walk.h"

namespace route_walk_bench {

// A site as operators lay it out: pins in rows 80 by 70 pixels apart, 160 to a row, of
// usual sizes, every fifth turned, with activation times of 5 to 34 seconds.
ContentsPinList site(int n) {
  ContentsPinList pins;
  pins.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    const double x = (i % 160) * 80.0 + (i % 7) * 3.1;
    const double y = (i / 160) * 70.0 + (i % 5) * 2.3;
    const double w = 48.0 + (i % 13) * 1.5;
    pins.push_back(std::make_shared<const ContentsPin>(
        Rect{x, y, x + w, y + 40.0}, i % 5 == 0 ? (i % 90) * 1.0 : 0.0,
        std::vector<std::string>{"전시물 " + std::to_string(i), "Exhibit", "展品", "展示物"}, "", "A", 5 + i % 30));
  }
  return pins;
}

// A robot sweeping the whole site row by row, sampled every 16 pixels with a little wobble,
// 1.6 seconds apart: it passes through nearly every pin.
route::MapPath sweep(int samples, double width, double height) {
  std::vector<route::TimedPoint> points;
  points.reserve(std::size_t(samples));
  const double step = 16.0;
  const double perRow = std::floor(width / step);
  const double rowGap = height / std::ceil(samples / perRow);
  for (int k = 0; k < samples; ++k) {
    const double row = std::floor(k / perRow);
    const double along = std::fmod(k, perRow) * step;
    const double x = std::fmod(row, 2.0) == 0.0 ? along : width - along;
    points.push_back({k * 1.6, {x, 20.0 + row * rowGap + 6.0 * std::sin(k * 0.3)}});
  }
  return route::MapPath(std::move(points));
}

// A drawn route of long legs corner to corner across the site.
route::MapPath zigzag(int legs, double width, double height) {
  std::vector<route::TimedPoint> points;
  for (int k = 0; k <= legs; ++k) points.push_back({k * 100.0, {k % 2 == 0 ? 0.0 : width, height * k / legs}});
  return route::MapPath(std::move(points));
}

constexpr double kWidth = 12900.0;
constexpr double kHeight = 8800.0;

void reportCounts(benchmark::State& state, const route::WalkReport& report) {
  const auto counts = report.counts();
  state.counters["reached"] = double(counts.reached);
  state.counters["overlap"] = double(counts.overlap);
  state.counters["short"] = double(counts.shortStay);
}

// The whole walk as the panel runs it after a change of the pins: the index built, the route
// walked, the report made.
void indexAndWalk(benchmark::State& state, const ContentsPinList& pins, const route::MapPath& path) {
  route::WalkReport report;
  for (auto _ : state) {
    report = route::walk(path, pins);
    benchmark::DoNotOptimize(report);
  }
  reportCounts(state, report);
}

void BM_IndexAndWalk(benchmark::State& state) {
  indexAndWalk(state, site(int(state.range(0))), sweep(int(state.range(1)), kWidth, kHeight));
}
BENCHMARK(BM_IndexAndWalk)->Args({1000, 10000})->Args({20000, 100000})->Unit(benchmark::kMillisecond);

// After a change of the route alone: the index is kept.
void BM_WalkOnly(benchmark::State& state) {
  const ContentsPinList pins = site(int(state.range(0)));
  const route::PinIndex index(pins);
  const route::MapPath path = sweep(int(state.range(1)), kWidth, kHeight);
  route::WalkReport report;
  for (auto _ : state) {
    report = route::walk(path, pins, index);
    benchmark::DoNotOptimize(report);
  }
  reportCounts(state, report);
}
BENCHMARK(BM_WalkOnly)->Args({20000, 100000})->Unit(benchmark::kMillisecond);

void BM_IndexOnly(benchmark::State& state) {
  const ContentsPinList pins = site(int(state.range(0)));
  for (auto _ : state) {
    route::PinIndex index(pins);
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_IndexOnly)->Arg(20000)->Unit(benchmark::kMillisecond);

// A drawn route: few legs, each across the whole site.
void BM_LongLegs(benchmark::State& state) {
  indexAndWalk(state, site(20000), zigzag(int(state.range(0)), kWidth, kHeight));
}
BENCHMARK(BM_LongLegs)->Arg(200)->Unit(benchmark::kMillisecond);

// The playhead: the robot's position at a time, asked at every frame of playback.
void BM_PositionAt(benchmark::State& state) {
  const route::MapPath path = sweep(100000, kWidth, kHeight);
  double t = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(path.positionAt(t));
    t = std::fmod(t + 0.0333, path.duration());
  }
}
BENCHMARK(BM_PositionAt);

}  // namespace route_walk_bench
