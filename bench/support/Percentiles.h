#pragma once
// The median and the 99th percentile of a benchmark's per-call samples, as its counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tdw::bench {

inline void Percentiles(benchmark::State& state, std::vector<double>& samples, const std::string& unit = "us") {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  state.counters["p50_" + unit] = samples[samples.size() / 2];
  state.counters["p99_" + unit] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

}  // namespace tdw::bench
