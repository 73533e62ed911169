// Cost of one bulk edit of 20,000 selected pins: reading the fields, building the new records,
// swapping them in and recording the one history entry (which serialises the document once).
// The goal is at most 100 ms.

#include <benchmark/benchmark.h>

#include <string>
#include <variant>
#include <vector>

#include "core/bulk_edit/bulk_edit.h"
#include "core/main_cubit.h"

namespace core_bulk_edit_bench {

void fill(MainCubit& cubit, int n) {
  ContentsPinList pins;
  for (int i = 0; i < n; ++i) {
    const double x = (i % 160) * 80.0, y = (i / 160) * 70.0;
    pins.push_back(std::make_shared<const ContentsPin>(
        Rect{x, y, x + 50.0, y + 40.0}, 0.0,
        std::vector<std::string>{"전시물 " + std::to_string(i), "Exhibit", "展品", "展示物"},
        "images/exhibit_" + std::to_string(i) + ".jpg", "A", 5));
  }
  cubit.addPins({}, pins);  // all of them selected
}

void BM_BulkEdit(benchmark::State& state) {
  MainCubit cubit;
  fill(cubit, static_cast<int>(state.range(0)));
  int round = 0;
  for (auto _ : state) {
    // Each round really changes the document, so each one records.
    bulk_edit::Edit edit{{{bulk_edit::Field::name, "room {n:05}"},
                          {bulk_edit::Field::serviceRank, round % 2 ? "B" : "S"},
                          {bulk_edit::Field::remainTime, std::to_string(10 + round)}}};
    ++round;
    auto result = bulk_edit::apply(*cubit.state().selPinList, edit);
    cubit.replacePins(std::get<bulk_edit::Replacements>(result));
  }
  state.counters["history"] = static_cast<double>(cubit.undoList().size());
}
BENCHMARK(BM_BulkEdit)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace core_bulk_edit_bench

namespace core_bulk_edit_bench {

// The part before the owner: reading the fields and building the 20,000 new records.
void BM_BulkEditBuildOnly(benchmark::State& state) {
  MainCubit cubit;
  fill(cubit, static_cast<int>(state.range(0)));
  const bulk_edit::Edit edit{{{bulk_edit::Field::name, "room {n:05}"},
                              {bulk_edit::Field::serviceRank, "S"},
                              {bulk_edit::Field::remainTime, "10"}}};
  for (auto _ : state) {
    auto result = bulk_edit::apply(*cubit.state().selPinList, edit);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_BulkEditBuildOnly)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace core_bulk_edit_bench
