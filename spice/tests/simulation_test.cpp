// The bench simulated by ngspice, end to end on the worked example, and the
// runner's failure paths.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "calc/tests/worked_example.h"
#include "spice/simulation.h"

namespace quenmar::spice {
namespace {

struct WorkedDesign {
  calc::DesignInputs inputs = test::WorkedExample();
  calc::Solution solution = calc::Solve(inputs);
  DesignToSimulate design() const { return {inputs, solution, {"Example", "D 27,69", "60u Kool Mu Magnetics"}}; }
};
const WorkedDesign& Worked() {
  static const WorkedDesign w;
  return w;
}

Bench WorkedBench(CoreModel core, double leakagePercent) {
  SpiceSettings settings;
  settings.core = core;
  settings.leakagePercent = leakagePercent;
  return MakeDesignBench(Worked().design(), settings).value();
}

Simulation Simulated(const Bench& bench) {
  const auto calculated = CalculatedMeasures(Worked().inputs, Worked().solution.result(), bench.point).value();
  const auto s = SimulateBench(bench, calculated, SimulationOptions{});
  EXPECT_TRUE(s.ok()) << Message(s.failure());
  return s.ok() ? *s : Simulation{};
}

// With ideal windings the bench holds the run's own assumptions but the
// efficiency: the outputs' power is the run's, drawn without the 0.9.
TEST(SimulationTest, IdealWindingsAgreeWithTheRunWhereItsModelHolds) {
  Bench bench = WorkedBench(CoreModel::Linear, 0.02);
  for (ModelWinding& w : bench.magnetic.windings) w.R = 1e-6;
  const Simulation s = Simulated(bench);
  ASSERT_EQ(s.simulated.outputs.size(), 2u);
  EXPECT_TRUE(s.steady);
  EXPECT_NEAR(s.simulated.Iin / (0.9 * s.calculated.Iin), 1.0, 0.015);
  // Continuous current at minimum supply: the open-loop duty cycle sets
  // the main output through the turns ratio.
  EXPECT_NEAR(s.simulated.outputs[0].Uout / s.calculated.outputs[0].Uout, 1.0, 0.01);
}

// The designed windings' resistance takes its drop off the main output, a
// drop the run does not model. By hand, at D = 0.3853 (the run's), the
// primary's 1.254 Ohm carries the on-time current Iin / D = 0.2466 / 0.3853
// = 0.640 A: 0.803 V, which reflects to the secondary as 0.803 D / (1 - D)
// x 30 / 151 = 0.0997 V; the secondary's 0.0514 Ohm carries 2 A / (1 - D) =
// 3.25 A over the off-time: 0.167 V. The main output sits 0.267 V below 24 V.
TEST(SimulationTest, DesignedWindingsTakeTheirOhmicDropOffTheMainOutput) {
  const Simulation s = Simulated(WorkedBench(CoreModel::Linear, 0.02));
  EXPECT_TRUE(s.steady);
  EXPECT_NEAR(s.simulated.outputs[0].Uout, 24 - 0.267, 0.003 * 24);
  // The loads draw less with the lower voltages, and the supply with them.
  EXPECT_LT(s.simulated.Iin, 0.9 * s.calculated.Iin);
  EXPECT_GT(s.simulated.Iin, 0.9 * 0.97 * s.calculated.Iin);
}

// Roll-off and linear branches agree where the run placed the design: L1 is
// the roll-off inductance at the run's mean field, and the current swings
// about it by +-30 %, where mu(H) changes by less than 2 %.
TEST(SimulationTest, RollOffStaysNearLinearOnThePrimaryPeak) {
  const Simulation linear = Simulated(WorkedBench(CoreModel::Linear, 0.02));
  const Simulation rolloff = Simulated(WorkedBench(CoreModel::RollOff, 0.02));
  EXPECT_NEAR(rolloff.simulated.Ipk / linear.simulated.Ipk, 1.0, 0.03);
}

TEST(SimulationTest, LastPeriodCoversOnePeriodOfEveryWinding) {
  const Simulation s = Simulated(WorkedBench(CoreModel::RollOff, 0.5));
  ASSERT_FALSE(s.last.t.empty());
  EXPECT_NEAR(s.last.t.front(), 0, 1e-3);
  EXPECT_NEAR(s.last.t.back(), 10, 1e-3);  // [us] at 100 kHz
  ASSERT_EQ(s.last.secondaries.size(), 2u);
  EXPECT_EQ(s.last.secondaries[0].size(), s.last.t.size());
  EXPECT_EQ(s.last.primary.size(), s.last.t.size());
}

// Discontinuous current (no wanted continuity, at maximum supply): open
// loop, the bench takes the whole energy of the run's swing, which holds the
// efficiency of 0.9, into loads that need 0.9 of it; the outputs rise by up
// to sqrt(1 / 0.9) = +5.4 %, less the windings' and diodes' share.
TEST(SimulationTest, DiscontinuousCurrentRaisesTheOutputsByTheEfficiency) {
  calc::DesignInputs inputs = test::WorkedExample();
  inputs.continuityPercent = 0;
  const calc::Solution solution = calc::Solve(inputs);
  ASSERT_TRUE(solution.ok());
  ASSERT_EQ(solution.result().At(calc::SupplyPoint::Max).continuity, 0);
  SpiceSettings settings;
  settings.point = calc::SupplyPoint::Max;
  const auto s = SimulateDesign({inputs, solution, {}}, settings, SimulationOptions{});
  ASSERT_TRUE(s.ok()) << Message(s.failure());
  EXPECT_TRUE(s->steady);
  EXPECT_EQ(s->simulated.continuity, 0);
  const double rise = s->simulated.outputs[0].Uout / s->calculated.outputs[0].Uout;
  EXPECT_GT(rise, 1.01);
  EXPECT_LT(rise, std::sqrt(1 / 0.9));
}

// The failures, each with its reason.
const std::string kBlowUp =
    "* a node whose voltage runs to infinity in finite time: dv/dt = v^2 + 1\n"
    "B1 0 a I=1e-6*(V(a)*V(a)+1)\nC1 a 0 1e-6\n"
    ".control\nset filetype=ascii\ntran 1e-3 10 0 1e-3 uic\nwrite quenmar.raw v(a)\nquit\n.endc\n.end\n";
const std::string kEndless =
    "* a long transient of a fast source\nV1 a 0 SIN(0 1 1e6)\nR1 a 0 1\n"
    ".control\nset filetype=ascii\ntran 1e-9 10 0 1e-9\nwrite quenmar.raw v(a)\nquit\n.endc\n.end\n";
const std::string kNoRawFile = "* writes nothing\nR1 a 0 1\nV1 a 0 1\n.control\nop\nquit\n.endc\n.end\n";

TEST(RunnerTest, EachFailureHasItsReason) {
  struct Case {
    const char* name;
    const std::string& netlist;
    RunnerOptions options;
    SpiceReason reason;
  };
  RunnerOptions missing;
  missing.program = "/nonexistent/ngspice";
  RunnerOptions brief;
  brief.timeLimit = std::chrono::milliseconds(300);
  const Case cases[] = {
      {"wrong_program_path", kBlowUp, missing, SpiceReason::NotInstalled},
      {"no_convergence", kBlowUp, RunnerOptions{}, SpiceReason::NoConvergence},
      {"time_limit", kEndless, brief, SpiceReason::TimeLimit},
      {"no_raw_file", kNoRawFile, RunnerOptions{}, SpiceReason::UnreadableOutput},
  };
  for (const Case& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    const auto r = RunNetlist(c.netlist, c.options);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.failure().reason, c.reason) << c.name << ": " << Message(r.failure());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << c.name;
  }
}

TEST(RunnerTest, CancelStopsARunningSimulatorPromptly) {
  std::atomic<bool> cancel{false};
  RunnerOptions options;
  options.cancel = &cancel;
  std::thread canceller([&cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel = true;
  });
  const auto started = std::chrono::steady_clock::now();
  const auto r = RunNetlist(kEndless, options);
  canceller.join();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.failure().reason, SpiceReason::Cancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(SimulationTest, AStoppedDesignIsNotSimulated) {
  calc::DesignInputs inputs = test::WorkedExample();
  inputs.frequency = 0;  // the run stops at the frequency
  const calc::Solution stopped = calc::Solve(inputs);
  ASSERT_FALSE(stopped.ok());
  const auto s = SimulateDesign({inputs, stopped, {}}, SpiceSettings{}, SimulationOptions{});
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.failure().reason, SpiceReason::DesignStopped);
}

}  // namespace
}  // namespace quenmar::spice
