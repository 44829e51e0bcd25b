// Time of the core picker's whole sweep over the shipped library on the
// shipped example: 65 cores x 15 materials x 3 stacks = 2,925 runs, each
// within the window fill wound and heated, judged and ranked.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "record/design_inputs.h"
#include "cores/core_library.h"
#include "picker/core_picker.h"
#include "project/project_file.h"

namespace {

const std::filesystem::path kPickerDataDir = QUENMAR_DATA_DIR;

void BM_RankShippedLibrary(benchmark::State& state) {
  quenmar::record::DesignRecord record;
  quenmar::cores::CoreLibrary library(kPickerDataDir / "BaseRingCores.txt");
  if (!quenmar::project::ReadProjectFile(kPickerDataDir / "Example.sav", record) || !library.Load()) std::abort();
  const quenmar::calc::DesignInputs inputs = quenmar::record::ReadDesignInputs(record, {});
  const std::vector<quenmar::cores::LibraryCore> cores = quenmar::picker::SweepCores(library);
  const quenmar::picker::PickerSettings settings;
  for (auto _ : state) {
    quenmar::picker::Ranking ranking = quenmar::picker::RankCores(inputs, cores, settings);
    if (ranking.counts.evaluated != 2925) {
      state.SkipWithError("the sweep did not solve 2925 candidates");
      break;
    }
    benchmark::DoNotOptimize(ranking);
  }
  state.counters["candidates"] = benchmark::Counter(2925.0 * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RankShippedLibrary)->Unit(benchmark::kMillisecond);

}  // namespace
