// What the file checks' probe of a map costs: time, and the most resident memory the process
// reached while it ran. Run alone, so that the peak is the probe's own:
//   PINMAP_BENCH_MAP=/path/to/gigantic_map.png pinmap_bench_canvas --benchmark_filter=BM_ProbeMap
// Without PINMAP_BENCH_MAP it probes a 10976 x 10976 grey map it writes to a temporary folder.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "bench_fixture.h"
#include "canvas/qt_image_probe.h"

namespace canvas_probe_bench {

double peakResidentMb() { return bench_fixture::peakResidentBytes() / (1024.0 * 1024.0); }

void BM_ProbeMap(benchmark::State& state) {
  QTemporaryDir dir;
  std::string path;
  if (const char* given = std::getenv("PINMAP_BENCH_MAP")) {
    path = given;
  } else {
    QImage map(10976, 10976, QImage::Format_Grayscale8);
    map.fill(205);
    path = dir.filePath("map.png").toStdString();
    map.save(QString::fromStdString(path));
  }
  const double before = peakResidentMb();
  FileState found = FileState::missing;
  for (auto _ : state) {
    QtImageProbe probe;  // a new one each time: the probe remembers its answers
    found = probe.probe(path);
  }
  if (found != FileState::ok) state.SkipWithError("the map did not probe as readable");
  state.counters["peak_MB_before"] = before;
  state.counters["peak_MB"] = peakResidentMb();
}

BENCHMARK(BM_ProbeMap)->Iterations(3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace canvas_probe_bench
