/*
 * Runs a flyback bench in ngspice until it settles and measures the result. Samples treats a time
 * column and a value column as a waveform that is linear between samples, and gives its mean, RMS,
 * extremes and point values over a window. Columns takes a run's columns from RawData by name and
 * derives each output's capacitor current. SimulateBench calls RunNetlist repeatedly, starting
 * each run from a BenchState, and appends one row of metrics per whole period to a history shared
 * across runs. It stops when Steady finds that history settled or the period limit is reached,
 * then MeasureRun measures the last run.
 */
#include "spice/simulation.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "spice/spice_number.h"


namespace quenmar::spice {

namespace {

// Time points this close to a period's edge (in periods) belong to it.
constexpr double kEdgeSlack = 1e-6;

common::Failure<SpiceReason> Fail(SpiceReason reason) { return common::Failure<SpiceReason>{reason, 0, {}, {}}; }

// A sampled waveform, linear between its samples, over a time window.
class Samples {
 public:
  Samples(std::span<const double> t, std::span<const double> y) : t_(t), y_(y) {}

  // Callers pass b > a; every window used here spans at least one whole period.
  double Mean(double a, double b) const { return Integral(a, b, false) / (b - a); }
  // Clamping at zero keeps a tiny negative result from rounding away from sqrt.
  double Rms(double a, double b) const { return std::sqrt(std::max(0.0, Integral(a, b, true) / (b - a))); }
  double Max(double a, double b) const { return Extreme(a, b, true); }
  // Uses the first segment whose end reaches t. A t before the first sample gives y_[0]; a t past
  // the last sample gives the last value. With t = [0, 1, 2] and y = [0, 10, 20], At(1.5) picks
  // segment 1 and returns 15.
  double At(double t) const {
    for (std::size_t i = 0; i + 1 < t_.size(); ++i)
      if (t_[i + 1] >= t) return At(i, std::max(t, t_[i]));
    return y_.back();
  }
  double Min(double a, double b) const { return Extreme(a, b, false); }

 private:
  double At(std::size_t i, double t) const {
    // A repeated time point, or an index at the last sample, returns y_[i] rather than dividing by
    // a zero width.
    if (i + 1 >= t_.size() || t_[i + 1] == t_[i]) return y_[i];
    return y_[i] + (y_[i + 1] - y_[i]) * (t - t_[i]) / (t_[i + 1] - t_[i]);
  }
  // Of y, or of y^2, exactly along the straight pieces.
  double Integral(double a, double b, bool squared) const {
    double sum = 0;
    for (std::size_t i = 0; i + 1 < t_.size(); ++i) {
      const double lo = std::max(a, t_[i]), hi = std::min(b, t_[i + 1]);
      // Segments outside the window, or touching it at a single point, add nothing.
      if (!(hi > lo)) continue;
      const double y0 = At(i, lo), y1 = At(i, hi);
      // Exact for a straight piece. The mean of y is (y0+y1)/2 and the mean of y² is
      // (y0²+y0·y1+y1²)/3; for y going from 0 to 3 over a width of 1, the y² term is 3.
      sum += squared ? (hi - lo) * (y0 * y0 + y0 * y1 + y1 * y1) / 3 : (hi - lo) * (y0 + y1) / 2;
    }
    return sum;
  }
  // Because the waveform is straight between samples, its extremes lie at segment ends clipped to
  // the window, so checking both ends of each overlapping segment is exact. With no overlap the
  // result stays at ±HUGE_VAL.
  double Extreme(double a, double b, bool largest) const {
    double e = largest ? -HUGE_VAL : HUGE_VAL;
    const auto take = [&](double v) { e = largest ? std::max(e, v) : std::min(e, v); };
    for (std::size_t i = 0; i + 1 < t_.size(); ++i) {
      if (t_[i + 1] < a || t_[i] > b) continue;
      take(At(i, std::clamp(t_[i], a, b)));
      take(At(i, std::clamp(t_[i + 1], a, b)));
    }
    return e;
  }

  std::span<const double> t_, y_;
};

// The columns of one bench run.
struct BenchColumns {
  std::span<const double> time, primary, magnetizing;
  std::vector<std::span<const double>> outputs, secondaries;
  std::vector<std::vector<double>> capacitors;  // diode current - load current
};

// Returns false when the time, primary or magnetizing column is missing, when time has fewer than
// two samples, or when any output's voltage or current column is missing. All columns are indexed
// by the time samples.
bool Columns(const Bench& bench, const RawData& data, BenchColumns& c) {
  const auto time = data.Find("time");
  const auto primary = data.Find(kPrimaryCurrent);
  const auto magnetizing = data.Find(kMagnetizingCurrent);
  if (!time || !primary || !magnetizing || time->size() < 2) return false;
  c.time = *time;
  c.primary = *primary;
  c.magnetizing = *magnetizing;
  for (const BenchOutput& o : bench.outputs) {
    const auto u = data.Find(OutputVoltage(o.row));
    const auto i = data.Find(SecondaryCurrent(o.row));
    if (!u || !i) return false;
    c.outputs.push_back(*u);
    c.secondaries.push_back(*i);
    std::vector<double> ic(u->size());
    // Diode current minus the load's share u/load: with i = 2, u = 12 and load = 6 the capacitor
    // current is 0.
    for (std::size_t j = 0; j < ic.size(); ++j) ic[j] = (*i)[j] - (*u)[j] / o.load;
    c.capacitors.push_back(std::move(ic));
  }
  return true;
}

int WholePeriods(const Bench& bench, const BenchColumns& c) {
  // The slack lets a run that ends a hair short of a period edge still count that period: an end
  // at 9.9999999·T gives 10.
  return static_cast<int>(std::floor(c.time.back() / bench.Period() + kEdgeSlack));
}

// What must settle, period by period: the primary peak and each output's mean.
std::vector<std::vector<double>> PeriodMetrics(const Bench& bench, const BenchColumns& c) {
  const double T = bench.Period();
  std::vector<std::vector<double>> metrics;
  for (int p = 0; p < WholePeriods(bench, c); ++p) {
    const double a = p * T, b = a + T;
    // Each row holds the primary peak first, then each output's mean in the order of
    // bench.outputs, so rows from different runs line up entry by entry.
    std::vector<double> m{Samples(c.time, c.primary).Max(a, b)};
    for (const auto& u : c.outputs) m.push_back(Samples(c.time, u).Mean(a, b));
    metrics.push_back(std::move(m));
  }
  return metrics;
}

// Needs more than kSteadyWindowPeriods rows, then compares the last row with the row that many
// periods earlier, even across runs. For 12.010 V against 12.000 V the change of 0.01 is within
// 0.001·12.010, so it counts as steady. The negated test makes a NaN count as unsettled.
bool Steady(const std::vector<std::vector<double>>& history) {
  if (history.size() <= static_cast<std::size_t>(kSteadyWindowPeriods)) return false;
  const auto& now = history.back();
  const auto& before = history[history.size() - 1 - kSteadyWindowPeriods];
  for (std::size_t i = 0; i < now.size(); ++i)
    if (!(std::abs(now[i] - before[i]) <= kSteadyChange * std::abs(now[i]))) return false;
  return true;
}

SimulatedPeriod LastPeriod(const Bench& bench, const BenchColumns& c) {
  const double T = bench.Period();
  // The last whole period of the run. Samples within the slack of its edges are kept, with times
  // shifted to its start and scaled by kMicroPerUnit.
  const double b = WholePeriods(bench, c) * T, a = b - T;
  SimulatedPeriod s;
  s.secondaries.resize(c.secondaries.size());
  for (std::size_t j = 0; j < c.time.size(); ++j) {
    if (c.time[j] < a - kEdgeSlack * T || c.time[j] > b + kEdgeSlack * T) continue;
    s.t.push_back((c.time[j] - a) * kMicroPerUnit);
    s.primary.push_back(c.primary[j]);
    s.magnetizing.push_back(c.magnetizing[j]);
    for (std::size_t k = 0; k < c.secondaries.size(); ++k) s.secondaries[k].push_back(c.secondaries[k][j]);
  }
  return s;
}

BenchState EndState(const BenchColumns& c) {
  BenchState s;
  s.magnetizing = c.magnetizing.back();
  for (const auto& u : c.outputs) s.outputs.push_back(u.back());
  return s;
}

// The state the next run starts from: the mean of the states at the starts
// of the run's periods. A run from a state near the answer still swings
// slowly about it (L1 with the output capacitors, lightly damped by the
// loads); the mean over the swing lies much nearer the steady state than
// the run's end does.
BenchState MeanState(const Bench& bench, const BenchColumns& c) {
  // Averages the magnetizing current and output voltages at the times T, 2T, up to periods·T, each
  // counted from the run's start. The caller has already checked that the run covers at least
  // chunk periods, so periods is never zero here.
  const int periods = WholePeriods(bench, c);
  BenchState s;
  s.outputs.assign(c.outputs.size(), 0.0);
  for (int p = 1; p <= periods; ++p) {
    const double t = p * bench.Period();
    s.magnetizing += Samples(c.time, c.magnetizing).At(t) / periods;
    for (std::size_t k = 0; k < c.outputs.size(); ++k) s.outputs[k] += Samples(c.time, c.outputs[k]).At(t) / periods;
  }
  return s;
}

}  // namespace

// The window is the last 'periods' whole periods, ending at the last whole-period edge. If
// 'periods' is below 1 or more than the run holds, the result is UnreadableOutput.
common::Result<Measures, SpiceReason> MeasureRun(const Bench& bench, const RawData& data, int periods) {
  BenchColumns c;
  if (!Columns(bench, data, c)) return Fail(SpiceReason::UnreadableOutput);
  const double T = bench.Period();
  const int whole = WholePeriods(bench, c);
  if (whole < periods || periods < 1) return Fail(SpiceReason::UnreadableOutput);
  const double b = whole * T, a = b - periods * T;
  const Samples primary(c.time, c.primary), magnetizing(c.time, c.magnetizing);
  Measures m;
  m.Ipk = primary.Max(a, b);
  m.I1rms = primary.Rms(a, b);
  m.Iin = primary.Mean(a, b);
  const double peak = magnetizing.Max(a, b);
  // The minimum magnetizing current over its peak, clipped at zero. With a minimum of 0.2 A and a
  // peak of 1 A this gives 0.2; a current that falls to zero or below gives 0.
  m.continuity = peak > 0 ? std::max(0.0, magnetizing.Min(a, b)) / peak : 0;
  for (std::size_t k = 0; k < bench.outputs.size(); ++k) {
    m.outputs.push_back({bench.outputs[k].row, Samples(c.time, c.outputs[k]).Mean(a, b),
                         Samples(c.time, c.secondaries[k]).Rms(a, b), Samples(c.time, c.capacitors[k]).Rms(a, b)});
  }
  return m;
}

common::Result<Simulation, SpiceReason> SimulateBench(const Bench& bench, const Measures& calculated,
                                              const SimulationOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  Simulation s;
  s.calculated = calculated;
  std::vector<std::vector<double>> history;
  BenchState state = AnswerState(bench);
  // One swing rounded up and held within bounds: 47.3 swing periods gives 48, while 12 gives the
  // lower bound.
  int chunk = std::clamp(static_cast<int>(std::ceil(bench.SwingPeriods())), kShortestRunPeriods,
                         kLongestRunPeriods);
  for (bool first = true;; first = false) {
    RunnerOptions runner = options.runner;
    // Each run gets only what remains of the overall time limit, counted from the start of the
    // whole simulation.
    runner.timeLimit -= std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    if (runner.timeLimit.count() <= 0) return Fail(SpiceReason::TimeLimit);
    const auto data = RunNetlist(WriteBench(bench, state, chunk, kRawFileName), runner);
    if (!data) return data.failure();
    BenchColumns c;
    // A run that returns fewer than chunk whole periods is treated as unreadable output.
    if (!Columns(bench, *data, c) || WholePeriods(bench, c) < chunk) return Fail(SpiceReason::UnreadableOutput);
    for (auto& m : PeriodMetrics(bench, c)) history.push_back(std::move(m));
    s.periods += chunk;
    if (options.progress) options.progress(s.periods);
    s.steady = Steady(history);
    if (s.steady || s.periods >= options.periodLimit) {
      // Each run lasts at least kFurtherRunPeriods, so the last run always holds kMeasuredPeriods.
      const auto measured = MeasureRun(bench, *data, kMeasuredPeriods);
      if (!measured) return measured.failure();
      s.simulated = *measured;
      s.last = LastPeriod(bench, c);
      break;
    }
    // The first run's mean takes most of the swing away; after it the bench
    // goes on from where it ended, in shorter runs.
    state = first ? MeanState(bench, c) : EndState(c);
    chunk = kFurtherRunPeriods;
  }
  s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return s;
}

common::Result<Bench, SpiceReason> MakeDesignBench(const DesignToSimulate& design, const SpiceSettings& settings) {
  // Checks come in this order: a stopped design first, then invalid settings, then a failed
  // analysis, which is reported as NoResistance.
  if (!design.solution.ok()) return Fail(SpiceReason::DesignStopped);
  if (common::Status<SpiceReason> s = CheckSettings(settings); !s) return s.failure();
  const calc::DesignResult& r = design.solution.result();
  const auto analysis = analysis::Analyze(design.inputs, r, analysis::AnalysisSettings{});
  if (!analysis) return Fail(SpiceReason::NoResistance);
  auto magnetic = MakeMagnetic(design.inputs, r, *analysis, settings, design.names);
  if (!magnetic) return magnetic.failure();
  return MakeBench(design.inputs, r, std::move(magnetic.value()), settings.point);
}

common::Result<Simulation, SpiceReason> SimulateDesign(const DesignToSimulate& design, const SpiceSettings& settings,
                                               const SimulationOptions& options) {
  const auto bench = MakeDesignBench(design, settings);
  if (!bench) return bench.failure();
  const auto calculated = CalculatedMeasures(design.inputs, design.solution.result(), settings.point);
  if (!calculated) return calculated.failure();
  auto s = SimulateBench(*bench, *calculated, options);
  // The settings are copied into the result only when the simulation succeeds.
  if (s) s.value().settings = settings;
  return s;
}

}  // namespace quenmar::spice
