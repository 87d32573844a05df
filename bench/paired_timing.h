// Subject and baseline timed in turn, one call of each per iteration, so both see the same
// machine; the counters give each one's mean time and their ratio.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>
#include <string>

namespace benchpair {

inline int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// The counters of a paired run: each one's mean over the iterations, and their ratio.
inline void ReportPaired(benchmark::State& state, int64_t subject_ns, int64_t baseline_ns,
                         const char* subject_name, const char* baseline_name) {
  const double n = static_cast<double>(state.iterations());
  state.counters[std::string(subject_name) + "_ns"] = static_cast<double>(subject_ns) / n;
  state.counters[std::string(baseline_name) + "_ns"] = static_cast<double>(baseline_ns) / n;
  state.counters["ratio"] =
      baseline_ns > 0 ? static_cast<double>(subject_ns) / static_cast<double>(baseline_ns) : 0.0;
}

template <typename Subject, typename Baseline>
void RunPaired(benchmark::State& state, Subject subject, Baseline baseline,
               const char* subject_name = "subject", const char* baseline_name = "baseline") {
  int64_t subject_ns = 0, baseline_ns = 0;
  for (auto _ : state) {
    const int64_t t0 = NowNs();
    subject();
    const int64_t t1 = NowNs();
    baseline();
    const int64_t t2 = NowNs();
    subject_ns += t1 - t0;
    baseline_ns += t2 - t1;
  }
  ReportPaired(state, subject_ns, baseline_ns, subject_name, baseline_name);
}

// As RunPaired for calls that time their own measured part and answer its nanoseconds: what
// they do before or after it (making ready, tearing down) stays out of the figures.
template <typename Subject, typename Baseline>
void RunPairedMeasured(benchmark::State& state, Subject subject, Baseline baseline,
                       const char* subject_name = "subject",
                       const char* baseline_name = "baseline") {
  int64_t subject_ns = 0, baseline_ns = 0;
  for (auto _ : state) {
    subject_ns += subject();
    baseline_ns += baseline();
  }
  ReportPaired(state, subject_ns, baseline_ns, subject_name, baseline_name);
}

}  // namespace benchpair
