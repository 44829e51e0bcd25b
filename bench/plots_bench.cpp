// The plotted data of the worked example: its waveforms sampled as the CLI
// and the tests sample them, the same as CSV, and the material's curves.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "calc/design.h"
#include "calc/tests/worked_example.h"
#include "cli/plot_csv.h"
#include "curves/material_curves.h"
#include "curves/waveforms.h"

namespace {

using quenmar::test::WorkedExample;

struct Solved {
  quenmar::calc::DesignInputs in = WorkedExample();
  quenmar::calc::DesignResult r;
  Solved() {
    const quenmar::calc::Solution s = quenmar::calc::Solve(in);
    if (!s.ok()) std::abort();
    r = s.result();
  }
};

// The waveforms at minimum supply, sampled at state.range(0) points.
void BM_Waveforms(benchmark::State& state) {
  const Solved d;
  const auto n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    const auto w = quenmar::curves::MakeWaveforms(d.in, d.r, quenmar::calc::SupplyPoint::Min);
    quenmar::curves::WaveformSamples s = quenmar::curves::SampleWaveforms(*w, n);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Waveforms)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same written as the CLI's CSV.
void BM_WaveformsCsv(benchmark::State& state) {
  const Solved d;
  for (auto _ : state) {
    const auto w = quenmar::curves::MakeWaveforms(d.in, d.r, quenmar::calc::SupplyPoint::Min);
    std::string csv = quenmar::cli::FormatWaveformsCsv(*w, quenmar::curves::SampleWaveforms(*w, 1000));
    benchmark::DoNotOptimize(csv);
  }
}
BENCHMARK(BM_WaveformsCsv)->Unit(benchmark::kMicrosecond);

// Both material curves of the design, 200 points each.
void BM_MaterialCurves(benchmark::State& state) {
  const Solved d;
  for (auto _ : state) {
    auto c = quenmar::curves::MakeDesignCurves(d.in, d.r);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_MaterialCurves)->Unit(benchmark::kMicrosecond);

}  // namespace
