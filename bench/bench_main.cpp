// Benchmark driver: runs the registered benchmarks, then prints the ratios between results of
// the same run that the figures in bench/README.md are read from.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench_ratios.h"
#include "peak_memory.h"

namespace {
// Ratios name benchmarks as registered, without the "/min_time:..." and "/real_time" parts the
// library appends.
std::string strip_suffix(std::string name) {
  for (const char* part : {"/min_time:", "/real_time"})
    if (auto at = name.find(part); at != std::string::npos) name.resize(at);
  return name;
}

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the benchmark; otherwise its single run.
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      std::string name = strip_suffix(r.run_name.str());
      const bool stands = (r.run_type == Run::RT_Iteration && r.repetitions <= 1) ||
                          (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median");
      if (!stands) continue;
      bench_results()[name] = r.GetAdjustedRealTime();
      for (const auto& [counter, value] : r.counters) bench_results()[name + "#" + counter] = value.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};
}  // namespace

std::map<std::string, double>& bench_results() {
  static std::map<std::string, double> results;
  return results;
}

std::vector<RatioLine>& bench_ratio_lines() {
  static std::vector<RatioLine> lines;
  return lines;
}

int main(int argc, char** argv) {
  if (run_peak_memory_child(argc, argv)) return 0;
  if (argc == 2 && std::string(argv[1]) == "--peak-memory") {  // the memory report alone
    print_peak_memory();
    return 0;
  }
  bool memory = true;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--benchmark_filter", 0) == 0) memory = false;  // a chosen few only
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto& res = bench_results();
  std::printf("\nRatios (same run):\n");
  for (const RatioLine& line : bench_ratio_lines()) {
    auto a = res.find(line.numerator), b = res.find(line.denominator);
    if (a == res.end() || b == res.end() || b->second <= 0) continue;
    double v = a->second / b->second;
    if (!line.over_numerator.empty()) {
      auto c = res.find(line.over_numerator), d = res.find(line.over_denominator);
      if (c == res.end() || d == res.end() || c->second <= 0 || d->second <= 0) continue;
      v /= c->second / d->second;
    }
    if (line.invert) v = 1.0 / v;
    std::printf("  %-60s %8.3f%s\n", line.label.c_str(), v * line.scale, line.unit.c_str());
  }
  if (memory) print_peak_memory();
  return 0;
}
