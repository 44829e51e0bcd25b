// Time of the winding analysis of a solved design: the build, Dowell's
// factors, the thermal loop and the three tolerance corners.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "analysis/analysis.h"
#include "cli/headless_run.h"

namespace {

const std::filesystem::path kDataDir = QUENMAR_DATA_DIR;

// The example project, solved as quenmar-cli solves it.
void BM_Analyze(benchmark::State& state) {
  quenmar::cli::HeadlessRun run;
  if (!quenmar::cli::RunProject(kDataDir / "Example.sav", kDataDir / "BaseRingCores.txt", {}, run).ok() ||
      !run.outcome.solution.ok())
    std::abort();
  const quenmar::calc::DesignInputs& inputs = run.outcome.inputs;
  const quenmar::calc::DesignResult& result = run.outcome.solution.result();
  for (auto _ : state) {
    auto analysis = quenmar::analysis::Analyze(inputs, result, {});
    benchmark::DoNotOptimize(analysis);
  }
}
BENCHMARK(BM_Analyze);

}  // namespace
