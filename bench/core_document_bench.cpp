// Whole-document operations of the core at growing sizes: saving, pasting, importing,
// selecting and deleting everything and taking that back, and what a run of small edits
// keeps in memory. The window adds its panels on top; these are the owner's own share.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#if defined(__linux__)
#include <malloc.h>
#include <unistd.h>
#endif

#include <nlohmann/json.hpp>

#include "bench_fixture.h"
#include "core/clipboard/clipboard.h"
#include "core/host.h"
#include "core/json_io.h"
#include "core/main_cubit.h"

namespace core_document_bench {

using bench_fixture::fill;
using bench_fixture::peakResidentBytes;
using bench_fixture::residentBytes;

// The fixture's document as the project at /bench/project.json.
void fillProject(MainCubit& c, int n) {
  c.recover("/bench/project.json", "{}");
  fill(c, n);
}

// A host without dialogs: every question is answered "yes, go on", files live in memory.
class BenchHost : public Host {
 public:
  std::string fileText;     // what readFile returns
  std::size_t written = 0;  // bytes of the last write

  std::optional<bool> showCloseConfirmDlg() override { return true; }
  std::optional<int> showSaveConfirmDlg() override { return 0; }
  void showErrorDlg(const std::string& text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
  std::optional<std::string> showSaveFileDlg(const std::string&, const std::vector<std::string>&, const std::string&,
                                             const std::string&) override {
    return std::string("/bench/out.json");
  }
  std::optional<std::string> showOpenFileDlg(const std::vector<std::string>&, const std::string&) override {
    return std::string("/bench/in.json");
  }
  void showToast(const std::string&) override {}
  ReadResult readFile(const std::string&) override { return ReadResult{true, fileText, {}, {}}; }
  std::optional<std::string> writeFile(const std::string&, const std::string& data,
                                       storage::FileIdentity* identity) override {
    written = data.size();
    // A fresh identity each time: the next save finds the file as this one left it.
    if (identity) *identity = storage::FileIdentity{true, static_cast<std::int64_t>(written), ++writes, 0};
    return std::nullopt;
  }
  storage::FileIdentity fileIdentity(const std::string&) override {
    return storage::FileIdentity{true, static_cast<std::int64_t>(written), writes, 0};
  }
  std::optional<int> showFileChangedDlg(const std::string&) override { return 0; }
  std::int64_t writes = 0;
  void openWithSystem(const std::string&) override {}
  void openUrl(const std::string&) override {}
  std::string currentDir() override { return "/bench"; }
};

// Bytes the allocator has handed out and not got back: what the live objects hold, which
// resident memory hides when freed pages are reused. 0 where it cannot be read.
double heapBytes() {
#if defined(__GLIBC__)
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
#else
  return 0.0;
#endif
}

// Ctrl+S of an unchanged path: the project text written, the saved state taken.
void BM_Save(benchmark::State& state) {
  BenchHost host;
  MainCubit c(&host);
  fillProject(c, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(c.save());
  state.counters["file_MB"] = static_cast<double>(host.written) / 1e6;
}

// The clipboard text of every pin of a document of n pins.
std::string clipboardText(int n) {
  MainCubit source;
  fillProject(source, n);
  source.selectAll();
  return clipboard::toText(clipboard::selectedPins(source), source.filePath());
}

// Ctrl+V of n pins into an empty project: read the text, place the pins, record once.
void BM_Paste(benchmark::State& state) {
  const std::string text = clipboardText(static_cast<int>(state.range(0)));
  double held = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto c = std::make_unique<MainCubit>();
    c->recover("/bench/other/project.json", "{}");
    const double before = heapBytes();
    state.ResumeTiming();
    {
      const std::optional<clipboard::Pins> pins = clipboard::fromText(text, c->filePath(), "/bench");
      const clipboard::Pins placed = clipboard::offset(*pins, Point{10.0, 10.0});
      c->addPins(placed.miniMapPins, placed.contentsPins);
    }
    state.PauseTiming();
    held = heapBytes() - before;
    c.reset();
    state.ResumeTiming();
  }
  state.counters["clip_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["held_MB"] = held / 1e6;
  state.counters["peak_rss_MB"] = peakResidentBytes() / 1e6;
}

// Import of a contents exchange file of n pins (dialogs answered, the file read from memory).
void BM_ImportContents(benchmark::State& state) {
  BenchHost host;
  {
    MainCubit source;
    fillProject(source, static_cast<int>(state.range(0)));
    host.fileText = writeJson(source.contentsExchangeJson(), true);
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto c = std::make_unique<MainCubit>(&host);
    state.ResumeTiming();
    c->importContents();
    state.PauseTiming();
    c.reset();
    state.ResumeTiming();
  }
  state.counters["file_MB"] = static_cast<double>(host.fileText.size()) / 1e6;
}

// Opening a project file of n pins.
void BM_Open(benchmark::State& state) {
  BenchHost host;
  {
    MainCubit source(&host);
    fillProject(source, static_cast<int>(state.range(0)));
    source.save();
    host.fileText = source.projectFileText();
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto c = std::make_unique<MainCubit>(&host);
    state.ResumeTiming();
    c->loadPath("/bench/project.json");
    state.PauseTiming();
    c.reset();
    state.ResumeTiming();
  }
}

// Each case starts from the document with one pin selected, so that every step really selects,
// deletes or restores all of the pins.
void selectOne(MainCubit& c) { c.setSelPin(c.state().contentsPinList->front()); }

void BM_SelectAll(benchmark::State& state) {
  MainCubit c;
  fillProject(c, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    selectOne(c);
    state.ResumeTiming();
    c.selectAll();
  }
  if (c.state().selPinList->size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("not all selected");
}

void BM_DeleteAll(benchmark::State& state) {
  MainCubit c;
  fillProject(c, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    c.selectAll();
    state.ResumeTiming();
    c.deletePin();
    state.PauseTiming();
    if (!c.state().contentsPinList->empty()) state.SkipWithError("not all deleted");
    c.undo();
    state.ResumeTiming();
  }
}

void BM_UndoDeleteAll(benchmark::State& state) {
  MainCubit c;
  fillProject(c, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    c.selectAll();
    c.deletePin();
    state.ResumeTiming();
    c.undo();
  }
  if (c.state().contentsPinList->size() + c.state().miniMapPinList->size() != static_cast<std::size_t>(state.range(0)))
    state.SkipWithError("the pins did not come back");
}

void BM_RedoDeleteAll(benchmark::State& state) {
  MainCubit c;
  fillProject(c, static_cast<int>(state.range(0)));
  c.selectAll();
  c.deletePin();
  for (auto _ : state) {
    state.PauseTiming();
    c.undo();
    state.ResumeTiming();
    c.redo();
  }
  if (!c.state().contentsPinList->empty()) state.SkipWithError("not deleted again");
}

// Resident memory after opening n pins, and its growth over 200 one-pin edits, each its own
// history entry, against the size of the project file.
void BM_EditsMemory(benchmark::State& state) {
  constexpr int kEdits = 200;
  for (auto _ : state) {
    state.PauseTiming();
    BenchHost host;
    {
      MainCubit source(&host);
      fillProject(source, static_cast<int>(state.range(0)));
      host.fileText = source.projectFileText();
    }
    const double fileBytes = static_cast<double>(host.fileText.size());
    const double start = heapBytes();
    auto c = std::make_unique<MainCubit>(&host);
    c->loadPath("/bench/project.json");
    const double opened = heapBytes();
    const std::size_t n = c->state().contentsPinList->size();
    state.ResumeTiming();
    for (int i = 0; i < kEdits; ++i) {
      const std::size_t at = static_cast<std::size_t>(i * 37) % n;
      const auto pin = (*c->state().contentsPinList)[at];
      c->setSelPin(pin);
      c->updateContentsPin(
          at, pin->copyWith(Rect{pin->bound.left + 1.25, pin->bound.top, pin->bound.right + 1.25, pin->bound.bottom}),
          true);
    }
    state.PauseTiming();
    const double growth = heapBytes() - opened;
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["open_MB"] = (opened - start) / 1e6;
    state.counters["rss_MB"] = residentBytes() / 1e6;
    state.counters["growth_MB"] = growth / 1e6;
    state.counters["growth_x_file"] = growth / fileBytes;
    c.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_Save)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Paste)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
// Alone in its process, so that its peak resident memory is its own:
//   pinmap_bench_core --benchmark_filter=BM_Paste/150000
BENCHMARK(BM_Paste)->Arg(150000)->Iterations(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ImportContents)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ImportContents)->Arg(150000)->Iterations(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Open)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_SelectAll)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_DeleteAll)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_UndoDeleteAll)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RedoDeleteAll)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_EditsMemory)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace core_document_bench
