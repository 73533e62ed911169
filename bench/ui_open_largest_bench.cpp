// The memory that opening the largest project the editor is made for takes (250,000 contents
// pins with four names of 64 Hangul characters and image paths of 128; see
// tests/robust/largest_project.h): the peak resident memory of the process while the file is
// read and the document built, alone (what the command line does) and in the real main window
// (offscreen) until the window has settled, and while its contents export is imported. Each
// runs in a process of its own, since the peak is the process's:
//
//   build/bench/pinmap_bench_ui --benchmark_filter=BM_OpenLargestProject/
//   build/bench/pinmap_bench_ui --benchmark_filter=BM_OpenLargestProjectInWindow
//   build/bench/pinmap_bench_ui --benchmark_filter=BM_ImportLargestContentsExport
//
// The file is written first; the peak is counted from the start of the open (on Linux, where
// the peak can be started again; elsewhere it includes the writing).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#ifdef __linux__
#include <malloc.h>
#endif

#include <nlohmann/json.hpp>

#include "bench_fixture.h"
#include "core/json_io.h"
#include "core/main_cubit.h"
#include "robust/largest_project.h"
#include "ui/checks/check_runner.h"
#include "ui/main_widget.h"
#include "ui/navigator_key.h"
#include "ui/qt_host.h"

namespace ui_open_largest_bench {

constexpr double kMegabyte = 1024.0 * 1024.0;

// The window's host with every question answered and errors kept.
class QuietHost : public QtHost {
 public:
  std::optional<std::string> openFileAnswer;
  std::vector<std::string> errors;
  std::optional<bool> showCloseConfirmDlg() override { return true; }
  std::optional<int> showSaveConfirmDlg() override { return 0; }
  void showErrorDlg(const std::string& text) override { errors.push_back(text); }
  std::optional<std::string> showOpenFileDlg(const std::vector<std::string>&, const std::string&) override {
    return openFileAnswer;
  }
  void showToast(const std::string&) override {}
};

// Frees what the writing left in the allocator, then starts the process's peak again from
// the memory in use now. False where the peak cannot be started again.
bool restartPeak() {
#ifdef __linux__
  malloc_trim(0);
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (f == nullptr) return false;
  const bool done = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && done;
#else
  return false;
#endif
}

// Writes the largest project's file (or its contents export) to `path`; its size in bytes,
// or -1.
std::int64_t writeLargest(const std::string& path, bool contentsExport) {
  QtHost host;
  MainCubit cubit;
  largest_project::build(cubit);
  const std::string text = contentsExport ? writeJson(cubit.contentsExchangeJson(), true) : cubit.projectFileText();
  if (const auto error = host.writeFile(path, text)) {
    std::fprintf(stderr, "%s\n", error->c_str());
    return -1;
  }
  return static_cast<std::int64_t>(text.size());
}

void report(benchmark::State& state, std::int64_t bytes, double before, bool restarted) {
  state.counters["file_MB"] = static_cast<double>(bytes) / kMegabyte;
  state.counters["before_MB"] = before / kMegabyte;
  state.counters["peak_MB"] = bench_fixture::peakResidentBytes() / kMegabyte;
  state.counters["after_MB"] = bench_fixture::residentBytes() / kMegabyte;
  state.counters["peak_from_open"] = restarted ? 1 : 0;
}

// Opened as 불러오기 opens it, with no window: file, document, saved text, history.
void BM_OpenLargestProject(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("largest.json").toStdString();
  const std::int64_t bytes = writeLargest(path, false);
  if (bytes < 0) return state.SkipWithError("cannot write the project");
  for (auto _ : state) {
    QuietHost host;
    MainCubit cubit(&host);
    const bool restarted = restartPeak();
    const double before = bench_fixture::residentBytes();
    cubit.loadPath(path);
    if (!host.errors.empty() || cubit.state().contentsPinList->size() != largest_project::kPins)
      return state.SkipWithError(host.errors.empty() ? "not opened" : host.errors[0].c_str());
    report(state, bytes, before, restarted);
  }
}

// Opened in the main window, until the panels, the canvas and the checks have settled.
void BM_OpenLargestProjectInWindow(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("largest.json").toStdString();
  const std::int64_t bytes = writeLargest(path, false);
  if (bytes < 0) return state.SkipWithError("cannot write the project");
  for (auto _ : state) {
    QuietHost host;
    MainCubit cubit(&host);
    auto window = std::make_unique<MainWidget>(cubit);
    navigator_key::bind(window.get(), &host);
    window->resize(1920, 1080);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the window was not exposed");
    const bool restarted = restartPeak();
    const double before = bench_fixture::residentBytes();
    cubit.loadPath(path);
    // The panels, the first frame and the checks the open starts in the background.
    QTest::qWait(1000);
    if (auto* checks = window->findChild<CheckRunner*>())
      if (!QTest::qWaitFor([checks] { return !checks->filesPending(); }, 120000)) qWarning("the checks did not end");
    QTest::qWait(1000);
    if (!host.errors.empty() || cubit.state().contentsPinList->size() != largest_project::kPins)
      return state.SkipWithError(host.errors.empty() ? "not opened" : host.errors[0].c_str());
    report(state, bytes, before, restarted);
    navigator_key::bind(nullptr, nullptr);
  }
}

// The contents export of the largest project, the largest file the editor writes, imported.
void BM_ImportLargestContentsExport(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("contents.json").toStdString();
  const std::int64_t bytes = writeLargest(path, true);
  if (bytes < 0) return state.SkipWithError("cannot write the export");
  for (auto _ : state) {
    QuietHost host;
    MainCubit cubit(&host);
    cubit.updateBackground(std::make_shared<const Background>(largest_project::kSide, largest_project::kSide, ""));
    host.openFileAnswer = path;
    const bool restarted = restartPeak();
    const double before = bench_fixture::residentBytes();
    cubit.importContents();
    if (!host.errors.empty() || cubit.state().contentsPinList->size() != largest_project::kPins)
      return state.SkipWithError(host.errors.empty() ? "not imported" : host.errors[0].c_str());
    report(state, bytes, before, restarted);
  }
}

BENCHMARK(BM_OpenLargestProject)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargestProjectInWindow)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLargestContentsExport)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace ui_open_largest_bench
