#pragma once
#include <map>
#include <string>
#include <vector>

// Real time per iteration of each finished benchmark, by full name; its counters as
// "name#counter".
std::map<std::string, double>& bench_results();

struct RatioLine {
  std::string label;
  std::string numerator;
  std::string denominator;
  double scale = 1.0;
  std::string unit;
  bool invert = false;
  // When both are set, the ratio is divided by this second one of the same run (a scaling
  // against the control's scaling).
  std::string over_numerator = {};
  std::string over_denominator = {};
};
std::vector<RatioLine>& bench_ratio_lines();

// Registers a ratio to print after the run.
struct RegisterRatio {
  explicit RegisterRatio(RatioLine line) { bench_ratio_lines().push_back(std::move(line)); }
};
