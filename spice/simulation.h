// The simulation of a designed flyback on its test bench, and the same
// quantities from the calculation: the bench runs from the run's answer for
// one slow swing of the main output, then from the mean of that run's states
// at its period starts (which averages the swing away), then on from where
// it ended, 25 periods at a time, until the outputs and the primary peak
// change by less than 0.1 % over 20 periods (or a period limit); it is
// measured over its last 10 periods.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

#include "analysis/analysis.h"
#include "calc/design.h"
#include "common/failure.h"
#include "spice/bench.h"
#include "spice/magnetic.h"
#include "spice/measures.h"
#include "spice/raw_file.h"
#include "spice/runner.h"
#include "spice/spice_reason.h"

namespace quenmar::spice {

// The first run of the bench lasts one slow swing of the main output
// (Bench::SwingPeriods), within these bounds.
inline constexpr int kShortestRunPeriods = 30;
inline constexpr int kLongestRunPeriods = 200;
inline constexpr int kFurtherRunPeriods = 25;  // each run after the first
inline constexpr int kSteadyWindowPeriods = 20;  // the change is taken over this many periods
inline constexpr double kSteadyChange = 1e-3;    // relative
inline constexpr int kMeasuredPeriods = 10;
inline constexpr int kDefaultPeriodLimit = 2000;

// The last simulated period, t from its start.
struct SimulatedPeriod {
  std::vector<double> t;            // [us]
  std::vector<double> primary;      // [A]
  std::vector<double> magnetizing;  // [A] in the primary
  std::vector<std::vector<double>> secondaries;  // [A] by the bench's outputs, flowing into the rectifier
};

struct SimulationOptions {
  RunnerOptions runner;  // its time limit holds for the whole simulation
  int periodLimit = kDefaultPeriodLimit;
  // After each run of the bench: the periods simulated so far.
  std::function<void(int periods)> progress;
};

struct Simulation {
  SpiceSettings settings;
  Measures calculated;
  Measures simulated;
  int periods = 0;      // simulated in all
  bool steady = false;  // false: the period limit came first
  double seconds = 0;   // [s] of wall time
  SimulatedPeriod last;
};

// Runs the bench until steady state and measures it.
common::Result<Simulation, SpiceReason> SimulateBench(const Bench& bench, const Measures& calculated,
                                              const SimulationOptions& options);

// Measures over the last 'periods' whole periods of one bench run's data.
common::Result<Measures, SpiceReason> MeasureRun(const Bench& bench, const RawData& data, int periods);

// A solved design all the way: analysis, model, bench, simulation. The
// design's stop is DesignStopped.
struct DesignToSimulate {
  const calc::DesignInputs& inputs;
  const calc::Solution& solution;
  DesignNames names;
};
common::Result<Bench, SpiceReason> MakeDesignBench(const DesignToSimulate& design, const SpiceSettings& settings);
common::Result<Simulation, SpiceReason> SimulateDesign(const DesignToSimulate& design, const SpiceSettings& settings,
                                               const SimulationOptions& options);

}  // namespace quenmar::spice
