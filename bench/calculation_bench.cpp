// Time of one design calculation on numbers alone, of the whole run with all
// its texts, and of the headless calculator's whole work on one project.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "present/calculation.h"
#include "cli/cli.h"
#include "cli/headless_run.h"
#include "cores/core_library.h"

namespace {

const std::filesystem::path kDataDir = QUENMAR_DATA_DIR;

// The worked example: default inputs with the core "D 27,69" selected.
quenmar::record::DesignRecord PreparedRecord() {
  quenmar::cores::CoreLibrary library(kDataDir / "BaseRingCores.txt");
  quenmar::record::DesignRecord record;
  if (!library.Load() || !quenmar::cores::SelectProjectCore(library, record).ok()) std::abort();
  return record;
}

// Solve alone on the worked example's numbers.
void BM_Solve(benchmark::State& state, quenmar::calc::CalcOptions options) {
  quenmar::record::DesignRecord record = PreparedRecord();
  quenmar::present::MaterialState material;
  const quenmar::calc::DesignInputs inputs = quenmar::present::Calculate(record, options, material).inputs;
  for (auto _ : state) {
    quenmar::calc::Solution solution = quenmar::calc::Solve(inputs);
    benchmark::DoNotOptimize(solution);
  }
}
BENCHMARK_CAPTURE(BM_Solve, worked_example, quenmar::calc::CalcOptions{});
BENCHMARK_CAPTURE(BM_Solve, wire_diameters, quenmar::calc::CalcOptions{false, true});

// The run as the window makes it: on the same record again and again, whose
// texts keep their room from the run before.
void BM_Calculate(benchmark::State& state, quenmar::calc::CalcOptions options) {
  quenmar::record::DesignRecord record = PreparedRecord();
  quenmar::present::MaterialState material;
  for (auto _ : state) {
    quenmar::present::CalcOutcome outcome = quenmar::present::Calculate(record, options, material);
    benchmark::DoNotOptimize(record);
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK_CAPTURE(BM_Calculate, worked_example, quenmar::calc::CalcOptions{});
BENCHMARK_CAPTURE(BM_Calculate, wire_diameters, quenmar::calc::CalcOptions{false, true});

// Read project, load library, select core, calculate and format the output.
void BM_CliWholeRun(benchmark::State& state, bool json) {
  std::vector<std::string> args = {"--lib", (kDataDir / "BaseRingCores.txt").string(),
                                   (kDataDir / "Example.sav").string()};
  if (json) args.insert(args.begin(), "--json");
  std::ostringstream out, err;
  for (auto _ : state) {
    out.str({});
    if (quenmar::cli::RunCli(args, out, err) != quenmar::cli::kCliDone) {
      state.SkipWithError("quenmar-cli run failed");
      break;
    }
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK_CAPTURE(BM_CliWholeRun, lines, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CliWholeRun, json, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
