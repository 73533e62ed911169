#pragma once
// CPU time of the whole process, every thread counted (the checks' worker threads, image
// decoding, Qt's own), for the window benchmarks: work moved off the user-interface thread
// still costs the operator's machine, so it is counted with the action that started it.
// The one place here that asks the operating system itself.

#include <benchmark/benchmark.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace process_cpu {

// User and system time of every thread of the process so far, in seconds.
inline double seconds() {
#ifdef _WIN32
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0.0;
  const auto ticks = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  return (ticks(kernel) + ticks(user)) * 1e-7;  // 100 ns ticks
#else
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
#endif
}

// The process CPU time of one iteration of a benchmark registered with UseManualTime(), with
// stretches left out (preparing the next action, undoing the last):
//   for (auto _ : state) { process_cpu::Iteration cpu(state); ...; cpu.pause(); ...; cpu.resume(); }
class Iteration {
 public:
  explicit Iteration(benchmark::State& state) : state_(state), start_(seconds()) {}
  ~Iteration() {
    if (running_) total_ += seconds() - start_;
    state_.SetIterationTime(total_);
  }
  Iteration(const Iteration&) = delete;
  Iteration& operator=(const Iteration&) = delete;

  void pause() {
    if (!running_) return;
    total_ += seconds() - start_;
    running_ = false;
  }
  void resume() {
    if (running_) return;
    start_ = seconds();
    running_ = true;
  }

 private:
  benchmark::State& state_;
  double start_;
  double total_ = 0.0;
  bool running_ = true;
};

}  // namespace process_cpu
