#pragma once
// What the benchmarks share: a document of n pins of usual shape and the process's
// resident memory.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#if defined(__linux__)
#include <unistd.h>
#endif

#include "core/main_cubit.h"

namespace bench_fixture {

// n pins, nine contents pins to one mini-map pin, with names and paths of usual length.
inline void fill(MainCubit& c, int n) {
  MiniMapPinList miniMaps;
  ContentsPinList contents;
  for (int i = 0; i < n; ++i) {
    const double x = (i % 100) * 37.25 + 0.013 * i;
    const double y = (i / 100) * 21.5 + 0.007 * i;
    if (i % 10 == 9) {
      miniMaps.push_back(std::make_shared<const MiniMapPin>(Rect{x, y, x + 120.5, y + 80.25}, (i % 360) * 1.5,
                                                            "tiles/tile_" + std::to_string(i) + ".png"));
    } else {
      contents.push_back(std::make_shared<const ContentsPin>(
          Rect{x, y, x + 30.125, y + 18.75}, 0.0,
          std::vector<std::string>{"전시물 " + std::to_string(i), "Exhibit " + std::to_string(i), "展品", "展示物"},
          "images/exhibit_" + std::to_string(i) + ".jpg", "A", 5 + i % 30));
    }
  }
  // Added as a paste adds them, then the history starts on the document as after an open.
  c.addPins(miniMaps, contents);
  c.clearSelPin();
  c.update(true);
}

// Resident memory of the process in bytes, 0 where it cannot be read.
inline double residentBytes() {
#if defined(__linux__)
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0.0;
  long pages = 0, resident = 0;
  const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return read == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) : 0.0;
#else
  return 0.0;
#endif
}

// The largest resident memory the process has had, in bytes; 0 where it cannot be read.
inline double peakResidentBytes() {
#if defined(__linux__)
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0.0;
  char line[256];
  double kb = 0.0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atof(line + 6);
  std::fclose(f);
  return kb * 1024.0;
#else
  return 0.0;
#endif
}

}  // namespace bench_fixture
