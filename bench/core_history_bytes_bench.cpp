// What the history keeps per edit, in bytes: 200 edits of one pin each on a document of
// 20,000 pins, every edit its own entry. Counted as the heap bytes in use before and after
// (the allocator's own figure, not resident pages, so it is exact to the byte on glibc).

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "bench_fixture.h"
#include "core/main_cubit.h"

namespace core_history_bytes_bench {

// Heap bytes in use; 0 where the allocator cannot tell.
double heapBytes() {
#if defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
#else
  return 0.0;
#endif
}

void BM_HistoryBytesPerEdit(benchmark::State& state) {
  constexpr int kEdits = 200;
  const int pins = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto c = std::make_unique<MainCubit>();
    bench_fixture::fill(*c, pins);
    const std::size_t n = c->state().contentsPinList->size();
    const double before = heapBytes();
    for (int i = 0; i < kEdits; ++i) {
      const std::size_t at = static_cast<std::size_t>(i) * 37 % n;
      const ContentsPinPtr pin = (*c->state().contentsPinList)[at];
      const Rect& b = pin->bound;
      c->updateContentsPin(at, pin->copyWith(Rect{b.left + 1.25, b.top, b.right + 1.25, b.bottom}), true);
    }
    const double growth = heapBytes() - before;
    state.counters["entries"] = static_cast<double>(c->undoCount() + 1);
    state.counters["bytes_per_edit"] = growth / kEdits;
    state.counters["total_KB"] = growth / 1024.0;
  }
}

BENCHMARK(BM_HistoryBytesPerEdit)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace core_history_bytes_bench
