// The worked example simulated by ngspice: the whole simulation as quenmar-cli
// simulate runs it (from the run's answer to steady state), and the same
// bench from zero initial conditions for 1,500 periods, which is what the
// start at the answer saves.
#include <benchmark/benchmark.h>

#include "calc/design.h"
#include "calc/tests/worked_example.h"
#include "spice/simulation.h"

namespace {

namespace spice = quenmar::spice;

struct Design {
  quenmar::calc::DesignInputs in = quenmar::test::WorkedExample();
  quenmar::calc::Solution solution = quenmar::calc::Solve(in);
  spice::DesignToSimulate design() const { return {in, solution, {"Example", "D 27,69", "60u Kool Mu"}}; }
};

spice::SpiceSettings Settings(const benchmark::State& state) {
  spice::SpiceSettings s;
  s.core = state.range(0) == 0 ? spice::CoreModel::Linear : spice::CoreModel::RollOff;
  return s;
}

// Arg: 0 linear, 1 roll-off core; leakage 0.5 %, minimum supply.
void BM_SimulateWorkedExample(benchmark::State& state) {
  const Design d;
  int periods = 0;
  for (auto _ : state) {
    const auto s = spice::SimulateDesign(d.design(), Settings(state), spice::SimulationOptions{});
    if (!s) {
      state.SkipWithError(spice::Message(s.failure()).c_str());
      return;
    }
    periods = s->periods;
  }
  state.counters["periods"] = periods;
}
BENCHMARK(BM_SimulateWorkedExample)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One ngspice run of 1,500 periods from rest, on the same bench.
void BM_ZeroStart1500Periods(benchmark::State& state) {
  const Design d;
  const auto bench = spice::MakeDesignBench(d.design(), Settings(state));
  if (!bench) {
    state.SkipWithError(spice::Message(bench.failure()).c_str());
    return;
  }
  const std::string netlist = spice::WriteBench(*bench, spice::ZeroState(*bench), 1500, spice::kRawFileName);
  spice::RunnerOptions options;
  options.timeLimit = std::chrono::minutes(10);
  for (auto _ : state) {
    const auto data = spice::RunNetlist(netlist, options);
    if (!data) {
      state.SkipWithError(spice::Message(data.failure()).c_str());
      return;
    }
    benchmark::DoNotOptimize(data->Points());
  }
}
BENCHMARK(BM_ZeroStart1500Periods)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
