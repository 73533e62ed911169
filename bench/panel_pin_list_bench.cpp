// What the pin list panel costs per snapshot on large documents, apart from what MainCubit
// itself does: the owner's lists are changed with the timer paused, then the panel is given
// the snapshot and everything it posted (layout, paint, deferred deletes) is run.
//
// Memory: BM_PanelFirstShow reports the resident set the shown panel added, per pin, on its
// first run in the process (run it alone for one size: --benchmark_filter=FirstShow/20000;
// Linux only, 0 elsewhere).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/main_cubit.h"
#include "ui/left_widget/left_widget.h"

namespace panel_pin_list_bench {

ContentsPinList makePins(int n, const std::string& tag) {
  ContentsPinList pins;
  pins.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double x = (i % 100) * 40.0;
    const double y = (i / 100) * 40.0;
    pins.push_back(std::make_shared<const ContentsPin>(
        Rect{x, y, x + 30.0, y + 20.0}, 0.0,
        std::vector<std::string>{"안내 " + tag + std::to_string(i), "Guide", "", ""}, "", "A", 5));
  }
  return pins;
}

void flush() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

long residentKiB() {
#ifdef __linux__
  long pages = 0;
  long resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
#else
  return 0;
#endif
}

// A shown panel of the size it has in a 1080-pixel-high window, over n contents pins.
struct Panel {
  explicit Panel(int n) : pins(makePins(n, "")) {
    cubit.addPins({}, pins);
    cubit.clearSelPin();
    state = cubit.state();
    const long before = residentKiB();
    window = std::make_unique<QWidget>();
    window->resize(250, 1000);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    panel = new LeftWidget(cubit, window.get());
    layout->addWidget(panel);
    window->show();
    flush();
    addedKiB = residentKiB() - before;
  }
  void show(const MainState& state) {
    panel->setState(state);
    flush();
  }

  // The snapshots shown are made here, as the owner would make them, without its history.
  void setContents(const ContentsPinList& list) {
    state.contentsPinList = std::make_shared<const ContentsPinList>(list);
  }
  void setSelection(PinList selection) { state.selPinList = std::make_shared<const PinList>(std::move(selection)); }

  ContentsPinList pins;
  MainCubit cubit;
  MainState state;
  std::unique_ptr<QWidget> window;
  LeftWidget* panel = nullptr;
  long addedKiB = 0;  // resident memory the shown panel added
};

void BM_PanelFirstShow(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  double perPin = 0;
  for (auto _ : state) {
    auto panel = std::make_unique<Panel>(n);
    // The first show in the process is the one that takes memory from the system.
    perPin = std::max(perPin, 1024.0 * static_cast<double>(panel->addedKiB) / n);
    state.PauseTiming();
    panel.reset();
    flush();
    state.ResumeTiming();
  }
  state.counters["rss_bytes_per_pin"] = perPin;
}

// A snapshot that changes nothing the lists show: a zoom step.
void BM_PanelZoomSnapshot(benchmark::State& state) {
  Panel p(static_cast<int>(state.range(0)));
  double zoom = 1.0;
  for (auto _ : state) {
    zoom = zoom == 1.0 ? 1.25 : 1.0;
    p.state.mapZoom = zoom;
    p.show(p.state);
  }
}

// One pin renamed (a property commit): the record in the middle of the list is replaced.
void BM_PanelOnePinEdit(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Panel p(n);
  const std::size_t at = static_cast<std::size_t>(n / 2);
  p.setSelection({p.state.contentsPinList->at(at)});
  p.show(p.state);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const ContentsPinPtr old = p.state.contentsPinList->at(at);
    const ContentsPinPtr renamed = old->copyWith(
        std::nullopt, std::nullopt, std::vector<std::string>{"이름 " + std::to_string(++round), "", "", ""});
    ContentsPinList list = *p.state.contentsPinList;
    list.set(at, renamed);
    p.setContents(list);
    p.setSelection({renamed});
    state.ResumeTiming();
    p.show(p.state);
  }
}

// One row clicked: the selection moves from one pin to another.
void BM_PanelSelectOne(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Panel p(n);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.setSelection({p.state.contentsPinList->at(static_cast<std::size_t>(++round % 10))});
    state.ResumeTiming();
    p.show(p.state);
  }
}

void BM_PanelSelectAll(benchmark::State& state) {
  Panel p(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    p.setSelection({});
    p.show(p.state);
    p.setSelection(PinList(p.state.contentsPinList->begin(), p.state.contentsPinList->end()));
    state.ResumeTiming();
    p.show(p.state);
  }
}

void BM_PanelDeleteAll(benchmark::State& state) {
  Panel p(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    p.setContents(p.pins);
    p.setSelection(PinList(p.pins.begin(), p.pins.end()));
    p.show(p.state);
    p.setContents({});
    p.setSelection({});
    state.ResumeTiming();
    p.show(p.state);
  }
}

// The undo of a delete-all: every row comes back, as new records (undo reads them afresh).
void BM_PanelUndoDeleteAll(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Panel p(n);
  const ContentsPinList other = makePins(n, "");
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.setContents({});
    p.show(p.state);
    p.setContents(++round % 2 == 0 ? p.pins : other);
    state.ResumeTiming();
    p.show(p.state);
  }
}

#define PANEL_BENCH(fn) \
  BENCHMARK(fn)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()

PANEL_BENCH(BM_PanelFirstShow);
PANEL_BENCH(BM_PanelZoomSnapshot);
PANEL_BENCH(BM_PanelOnePinEdit);
PANEL_BENCH(BM_PanelSelectOne);
PANEL_BENCH(BM_PanelSelectAll);
PANEL_BENCH(BM_PanelDeleteAll);
PANEL_BENCH(BM_PanelUndoDeleteAll);

}  // namespace panel_pin_list_bench
