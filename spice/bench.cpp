#include "spice/bench.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "calc/flyback.h"
#include "spice/spice_number.h"

namespace quenmar::spice {

namespace {

constexpr double kHertzPerKilo = 1e3;
// The gate's edges take a thousandth of the period: sharp, and yet a
// breakpoint the integrator can step over.
constexpr double kGateEdgePeriods = 1e-3;
constexpr double kLeastDrainDamping = 10;  // [Ohm]
// An output without load current keeps a load that takes this much.
constexpr double kIdleLoadCurrent = 1e-3;  // [A]
constexpr double kSwitchOffResistance = 1e7;  // [Ohm]
// The output and clamp diodes: nearly ideal (about 20 mV at 2 A), the
// row's forward drop Ud a source in series.
constexpr const char* kDiodeModel = ".model DIDEAL D(IS=1e-6 N=0.05)";

std::string Row(int row) { return std::to_string(row); }

}  // namespace

double Bench::Period() const { return 1 / (F * kHertzPerKilo); }

double Bench::SwingPeriods() const {
  if (outputs.empty() || magnetic.windings.size() < 2) return 0;
  const double n = magnetic.windings[1].N / magnetic.N1();
  return 2 * std::numbers::pi * std::sqrt(magnetic.L1 * kHenryPerMicro * n * n * outputs.front().C) / (1 - duty) / Period();
}

common::Result<Bench, SpiceReason> MakeBench(const calc::DesignInputs& inputs, const calc::DesignResult& result,
                                     MagneticModel magnetic, calc::SupplyPoint point) {
  const calc::OperatingPoint& p = result.At(point);
  if (!(p.duty > 0 && p.duty < 1)) return common::Failure<SpiceReason>{SpiceReason::NoOffTime, 0, {}, {}};
  Bench b;
  b.magnetic = std::move(magnetic);
  b.point = point;
  b.bus = p.bus;
  b.duty = p.duty;
  b.F = inputs.frequency;
  b.rdsMode = inputs.switchDropFromRds;
  b.Rds = inputs.switchRds;
  b.Unas = inputs.switchSaturation;
  b.clamp = p.bus + kClampReflectedMultiple * result.reflected;
  for (std::size_t k = 0; k < calc::kSecondaryCount; ++k) {
    const calc::SecondaryResult& s = result.secondaries[k];
    if (!s.used) continue;
    BenchOutput o;
    o.row = static_cast<int>(k) + 1;
    o.Uout = s.Uout;
    o.Iout = inputs.secondaries[k].current;
    o.Ud = inputs.secondaries[k].diodeDrop;
    // An output without load current keeps a small load, so that its
    // capacitor has a path.
    o.load = o.Iout > 0 ? o.Uout / o.Iout : o.Uout / kIdleLoadCurrent;
    o.C = kOutputTimeConstantPeriods * b.Period() / o.load;
    b.outputs.push_back(o);
  }
  return b;
}

// The run's answer with the bench's own losses, so that the slow swing of L1
// with the output capacitors starts small. In continuous current the duty
// cycle sets the volts per turn: D (Ubus - I (Rds + R1)) = (1 - D) N1 / N2k
// (U2k + Udk + R2k Iok / (1 - D)), I = sum (N2k / N1) Iok / (1 - D) the
// magnetizing current's mean, each Iok its load's; a few passes settle the
// loads' currents. In discontinuous current the bench delivers the energy
// of the run's swing whole, without the efficiency of 0.9, and the outputs
// rise with the square root of the power.
BenchState AnswerState(const Bench& bench) {
  const MagneticModel& m = bench.magnetic;
  const double D = bench.duty, T = bench.Period();
  const double r1 = m.windings.front().R;
  BenchState s;
  for (const BenchOutput& o : bench.outputs) s.outputs.push_back(o.Uout);
  constexpr int kPasses = 20;
  double mean = 0, swing = 0;  // [A] the magnetizing current's mean and swing
  for (int pass = 0; pass < kPasses; ++pass) {
    mean = 0;
    for (std::size_t k = 0; k < bench.outputs.size(); ++k)
      mean += m.windings[k + 1].N / m.N1() * s.outputs[k] / bench.outputs[k].load / (1 - D);
    const double on = bench.bus - mean * r1 - (bench.rdsMode ? mean * bench.Rds : bench.Unas);  // [V]
    swing = calc::CurrentSwing(on, D, bench.F, IncrementalInductance(m, mean));
    const double off = on * D / (1 - D);  // [V] across the primary in the off-time
    for (std::size_t k = 0; k < bench.outputs.size(); ++k) {
      const BenchOutput& o = bench.outputs[k];
      const ModelWinding& w = m.windings[k + 1];
      s.outputs[k] = w.N / m.N1() * off - o.Ud - w.R * s.outputs[k] / o.load / (1 - D);
    }
  }
  s.magnetizing = mean - swing / 2;
  if (s.magnetizing > 0) return s;

  // Discontinuous: the energy of a swing from zero, by the run's voltage.
  s.magnetizing = 0;
  double runPower = 0;  // [W] into the outputs and their diodes, by the run
  for (const BenchOutput& o : bench.outputs) runPower += (o.Uout + o.Ud) * o.Iout;
  const double peak = bench.bus * D * T / (m.L1 * kHenryPerMicro);  // [A]
  const double power = 0.5 * m.L1 * kHenryPerMicro * peak * peak / T;  // [W]
  const double rise = runPower > 0 ? std::sqrt(power / runPower) : 1;
  for (std::size_t k = 0; k < bench.outputs.size(); ++k) s.outputs[k] = bench.outputs[k].Uout * rise;
  return s;
}

BenchState ZeroState(const Bench& bench) {
  BenchState s;
  s.outputs.assign(bench.outputs.size(), 0.0);
  return s;
}

std::string OutputVoltage(int row) { return "v(out" + Row(row) + ")"; }
std::string SecondaryCurrent(int row) { return "i(vd" + Row(row) + ")"; }

std::string WriteBench(const Bench& bench, const BenchState& start, int periods, std::string_view rawFile) {
  const double T = bench.Period();
  const double edge = kGateEdgePeriods * T;
  const double step = T / kStepsPerPeriod;
  std::string t = "* Quenmar: test bench of the flyback at the ";
  t += bench.point == calc::SupplyPoint::Min ? "minimum" : bench.point == calc::SupplyPoint::Nom ? "nominal" : "maximum";
  t += " supply, open loop\n";
  t += WriteSubcircuit(bench.magnetic);
  t += "VBUS bus 0 " + SpiceNumber(bench.bus) + "\n";
  t += "VPRI bus pin 0\n";
  t += "X1 pin drain";
  for (const BenchOutput& o : bench.outputs) t += " 0 s" + Row(o.row);
  t += " " + SubcircuitName(bench.magnetic) + "\n";
  // The drain capacitance rings with the leakage inductance; a resistance of
  // their characteristic impedance in series damps it within a cycle or two,
  // so that the integrator need not follow a ringing the design knows nothing of.
  const double leakage = bench.magnetic.leakage * kHenryPerMicro;  // [H]
  const double damping = leakage > 0 ? std::sqrt(leakage / kDrainCapacitance) : kLeastDrainDamping;
  t += "CD drain dd " + SpiceNumber(kDrainCapacitance) + "\nRD dd 0 " + SpiceNumber(std::max(damping, kLeastDrainDamping)) + "\n";
  // The switch: Rds(on), or a fixed saturation drop behind a small resistance.
  if (bench.rdsMode) {
    t += "SW drain 0 gate 0 SWITCH\n";
    t += ".model SWITCH SW(RON=" + SpiceNumber(bench.Rds) + " ROFF=" + SpiceNumber(kSwitchOffResistance) +
         " VT=0.5 VH=0)\n";
  } else {
    t += "SW drain sat gate 0 SWITCH\nVSAT sat 0 " + SpiceNumber(bench.Unas) + "\n";
    t += ".model SWITCH SW(RON=" + SpiceNumber(kSaturatedSwitchResistance) +
         " ROFF=" + SpiceNumber(kSwitchOffResistance) + " VT=0.5 VH=0)\n";
  }
  t += "VG gate 0 PULSE(0 1 0 " + SpiceNumber(edge) + " " + SpiceNumber(edge) + " " +
       SpiceNumber(bench.duty * T - edge) + " " + SpiceNumber(T) + ")\n";
  // The clamp: a diode into the clamp capacitor, held at its steady voltage.
  t += "DC drain clamp DIDEAL\nVCL clamp 0 " + SpiceNumber(bench.clamp) + "\n";
  for (const BenchOutput& o : bench.outputs) {
    const std::string k = Row(o.row);
    t += "VD" + k + " s" + k + " d" + k + " 0\n";
    t += "D" + k + " d" + k + " f" + k + " DIDEAL\n";
    t += "VF" + k + " f" + k + " out" + k + " " + SpiceNumber(o.Ud) + "\n";
    t += "C" + k + " out" + k + " 0 " + SpiceNumber(o.C) + "\n";
    t += "RL" + k + " out" + k + " 0 " + SpiceNumber(o.load) + "\n";
  }
  t += std::string(kDiodeModel) + "\n";
  t += ".ic v(x1.im)=" + SpiceNumber(start.magnetizing);
  for (std::size_t i = 0; i < bench.outputs.size() && i < start.outputs.size(); ++i)
    t += " v(out" + Row(bench.outputs[i].row) + ")=" + SpiceNumber(start.outputs[i]);
  t += "\n.options method=gear\n";
  t += ".control\nset filetype=ascii\n";
  t += "tran " + SpiceNumber(step) + " " + SpiceNumber(periods * T) + " 0 " + SpiceNumber(step) + " uic\n";
  t += "write " + std::string(rawFile) + " " + std::string(kPrimaryCurrent) + " " + std::string(kMagnetizingCurrent);
  for (const BenchOutput& o : bench.outputs) t += " " + OutputVoltage(o.row) + " " + SecondaryCurrent(o.row);
  t += "\nquit\n.endc\n.end\n";
  return t;
}

}  // namespace quenmar::spice
