#pragma once
// Benchmarks report their figures as ratios to a baseline measured in the same run: the console
// table as usual, then one line per pair "measured / baseline = ratio". Each benchmark runs
// several times in random interleaving (unless the command line says otherwise), so a drift of
// the machine's speed spreads over both sides of a pair; ratios are of the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/AppFolders.h"

namespace tcbench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Iteration && r.repetitions <= 1) times[r.run_name.str()] = r.GetAdjustedRealTime();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") times[r.run_name.str()] = r.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> times;
};

// Runs every registered benchmark and prints measured/baseline for each pair of names.
inline int RunWithRatios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs,
                         int repetitions = 5) {
  // The benchmarks run from the build folder, where no assets stand beside them: they play the
  // source tree's, as the tests do.
  platform::SetDefaultAssetsDir(TC_BENCH_ASSETS_DIR);
  std::string reps = "--benchmark_repetitions=" + std::to_string(repetitions);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  bool given = false;
  for (int i = 1; i < argc; ++i) given = given || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    args.push_back(argv[i]);
    if (i == 0 && !given) {
      args.push_back(reps.data());
      args.push_back(interleave.data());
    }
  }
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [measured, baseline] : pairs) {
    auto m = reporter.times.find(measured);
    auto b = reporter.times.find(baseline);
    if (m == reporter.times.end() || b == reporter.times.end() || b->second <= 0) continue;
    std::printf("ratio %s / %s = %.2f\n", measured.c_str(), baseline.c_str(), m->second / b->second);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace tcbench
