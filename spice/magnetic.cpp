/*
 * Turns a solved design and its winding analysis into a MagneticModel, and writes that model out
 * as SPICE subcircuit text. MakeMagnetic fills the model, and WriteSubcircuit and
 * IncrementalInductance read it. The primary must stay first in windings, because N1() and the
 * primary's resistance are both taken from the front. In the roll-off branch, node im feeds field
 * node h, h sets inductance node lm, and lm divides the winding voltage that charges im.
 */
#include "spice/magnetic.h"

#include <cmath>
#include <utility>

#include "calc/flyback.h"
#include "calc/materials.h"
#include "calc/units.h"
#include "spice/spice_number.h"

namespace quenmar::spice {

namespace {

// The magnetizing current is the voltage of a capacitor charged by
// v / L(i): C di/dt = C v / L. C is small so that the numbers stay those of
// the winding, and a huge resistance gives the node a DC path for an
// operating point.
constexpr double kCurrentNodeCapacitance = 1e-6;  // [F]
constexpr double kCurrentNodeLeak = 1e12;         // [Ohm]
constexpr double kInverseLn2 = 1.4426950408889634;

// Row 0 names the primary P and row k the secondary Sk; pin names append A or B to this.
std::string Name(int row) { return row == 0 ? "P" : "S" + std::to_string(row); }

// The last catalogue factor before the curve ends (a 0 marks its end).
double LastFactor(const calc::MaterialEntry& m) {
  // Returns the last nonzero entry before the first 0, or the table's final entry when no 0
  // appears.
  double last = m.rollOff[0];
  for (double f : m.rollOff) {
    if (f == 0) break;
    last = f;
  }
  return last;
}

// mu(H) / muInitial as a behavioural expression of the field h: linear in H
// up to the first table point, then linear in log2(H) from point to point,
// the calculation's own interpolation (RollOffFactor) written out for the
// simulator; the factor holds its last value beyond the curve.
std::string FactorExpression(const calc::MaterialEntry& m, const std::string& h) {
  const auto& r = m.rollOff;
  std::string e = SpiceNumber(r[0]);
  if (r[1] == 0) return e;
  const double h1 = calc::RollOffGridField(1);
  e += "+(" + SpiceNumber(r[1] - r[0]) + ")*min(" + h + "," + SpiceNumber(h1) + ")/" + SpiceNumber(h1);
  // Each term climbs from 0 at hi to 1 at twice hi, adding r[i+1] - r[i] over that doubling. The
  // inner max keeps the log at or above zero. For r = {1, 0.9, 0.7, 0}, the linear term gives 0.9
  // at h1. The single loop term then adds -0.2 by twice h1, and the sum stays 0.7 beyond that.
  for (std::size_t i = 1; i + 1 < r.size() && r[i + 1] != 0; ++i) {
    const std::string hi = SpiceNumber(calc::RollOffGridField(i));
    e += "+(" + SpiceNumber(r[i + 1] - r[i]) + ")*max(0,min(1,ln(max(" + h + "," + hi + ")/" + hi + ")*" +
         SpiceNumber(kInverseLn2) + "))";
  }
  return e;
}

}  // namespace

common::Status<SpiceReason> CheckSettings(const SpiceSettings& settings) {
  // The range test is negated so that a NaN percentage is refused as well.
  if (!(settings.leakagePercent >= kLeakageLowest && settings.leakagePercent <= kLeakageHighest))
    return common::Failure<SpiceReason>{SpiceReason::Leakage, 0, {}, {}};
  return {};
}

common::Result<MagneticModel, SpiceReason> MakeMagnetic(const calc::DesignInputs& inputs, const calc::DesignResult& result,
                                                const analysis::Analysis& analysis, const SpiceSettings& settings,
                                                DesignNames names) {
  if (common::Status<SpiceReason> s = CheckSettings(settings); !s) return s.failure();
  MagneticModel m;
  m.names = std::move(names);
  m.stack = inputs.stack;
  m.core = settings.core;
  m.material = inputs.material;
  m.L1 = result.L1;
  m.leakagePercent = settings.leakagePercent;
  m.leakage = result.L1 * settings.leakagePercent / calc::kPercent;
  m.le = inputs.core.le;
  // calc::kMu0 [uH/m] x Ae / le [mm2 / mm] is in uH m / mm.
  if (m.material)
    m.L0 = m.material->muInitial * calc::kMu0 * result.N1 * result.N1 * result.aeEff / m.le * kMetrePerMilli;
  // A linear model may go without a material and take L1 at every current; the roll-off model
  // needs the material's curve.
  if (!m.material && m.core == CoreModel::RollOff) return common::Failure<SpiceReason>{SpiceReason::DesignStopped, 0, {}, {}};
  for (const analysis::WindingAnalysis& w : analysis.windings) {
    if (!w.copper) return common::Failure<SpiceReason>{SpiceReason::NoResistance, w.row, {}, {}};
    // With settings.ac the DC resistance is scaled by the winding's F_R.
    const double R = w.copper->Rdc * (settings.ac ? w.copper->FR : 1.0);
    m.windings.push_back({w.row, w.N, R});
  }
  // The primary must come first, since every reader takes N1 and the primary resistance from the
  // front.
  if (m.windings.empty() || m.windings.front().row != 0)
    return common::Failure<SpiceReason>{SpiceReason::NoResistance, 0, {}, {}};
  return m;
}

double FieldOf(const MagneticModel& m, double current) {
  return calc::FieldStrength(m.N1(), std::abs(current), m.le);
}

double IncrementalInductance(const MagneticModel& m, double current) {
  if (m.core == CoreModel::Linear || !m.material) return m.L1;
  const auto factor = calc::RollOffFactor(*m.material, FieldOf(m, current));
  // When RollOffFactor gives no value, the last catalogue factor is held.
  return m.L0 * (factor ? *factor : LastFactor(*m.material));
}

std::string SubcircuitName(const MagneticModel&) { return "QUENMAR_MAGNETIC"; }

std::vector<std::string> SubcircuitPins(const MagneticModel& m) {
  // An instance line lists its nodes after its name in this same order: the primary first, then
  // each secondary in the order windings holds them.
  std::vector<std::string> pins{"P1", "P2"};
  for (const ModelWinding& w : m.windings) {
    if (w.row == 0) continue;
    pins.push_back(Name(w.row) + "A");
    pins.push_back(Name(w.row) + "B");
  }
  return pins;
}

std::string WriteSubcircuit(const MagneticModel& m) {
  const double n1 = m.N1();
  std::string t;
  t += "* Quenmar: the coupled inductor";
  if (!m.names.design.empty()) t += " of " + m.names.design;
  t += "\n* core " + m.names.core + ", stack of " + std::to_string(m.stack) + ", material " + m.names.material + "\n";
  t += "* turns: N1 = " + SpiceNumber(n1);
  for (const ModelWinding& w : m.windings)
    if (w.row != 0) t += ", N2" + std::to_string(w.row) + " = " + SpiceNumber(w.N);
  t += "\n* L1 = " + SpiceNumber(m.L1) + " uH; leakage " + SpiceNumber(m.leakagePercent) +
       " % of L1 = " + SpiceNumber(m.leakage) + " uH on the primary\n";
  t += std::string("* magnetizing branch: ") +
       (m.core == CoreModel::Linear ? "linear, L1 at every current"
                                    : "DC-bias roll-off of the material, L(i) = mu(H) mu0 N1^2 Ae stack / le") +
       "\n* pins: P1 (dot) P2 the primary";
  for (const ModelWinding& w : m.windings)
    if (w.row != 0) t += ", " + Name(w.row) + "A (dot) " + Name(w.row) + "B secondary " + std::to_string(w.row);
  t += "\n* node im: magnetizing current [A as V], node lm: its incremental inductance [H as V]";
  if (m.core == CoreModel::RollOff && m.material) t += ", node h: the field [A/m as V]";
  t += "\n";

  t += ".subckt " + SubcircuitName(m);
  for (const std::string& p : SubcircuitPins(m)) t += " " + p;
  t += "\n";
  t += "RP P1 p1r " + SpiceNumber(m.windings.front().R) + "\n";
  // Without leakage, a zero-volt source still keeps p1r and p1i as separate nodes.
  if (m.leakage > 0)
    t += "LK p1r p1i " + SpiceNumber(m.leakage * kHenryPerMicro) + "\n";
  else
    t += "VK p1r p1i 0\n";
  t += "CM im 0 " + SpiceNumber(kCurrentNodeCapacitance) + "\n";
  t += "RM im 0 " + SpiceNumber(kCurrentNodeLeak) + "\n";
  // The source charges im with C times v / L, so with CM on im, dV(im)/dt = v / L and V(im) reads
  // the magnetizing current in amperes. RM gives the node its DC path.
  t += "BM 0 im I=" + SpiceNumber(kCurrentNodeCapacitance) + "*V(p1i,P2)/V(lm)\n";
  if (m.core == CoreModel::Linear || !m.material) {
    t += "BL lm 0 V=" + SpiceNumber(m.L1 * kHenryPerMicro) + "\n";
  } else {
    t += "BH h 0 V=" + SpiceNumber(n1 / (m.le * kMetrePerMilli)) + "*abs(V(im))\n";
    t += "BL lm 0 V=" + SpiceNumber(m.L0 * kHenryPerMicro) + "*(" + FactorExpression(*m.material, "V(h)") + ")\n";
  }
  // The magnetizing current is drawn through the primary, from p1i to P2.
  t += "BI p1i P2 I=V(im)\n";
  for (const ModelWinding& w : m.windings) {
    if (w.row == 0) continue;
    const std::string k = std::to_string(w.row);
    const std::string ratio = SpiceNumber(w.N / n1);
    // ES puts ratio times the primary's voltage on the secondary. VS senses the secondary current,
    // and FS reflects it onto the primary by the same ratio, which together make an ideal
    // transformer. RS adds the winding resistance toward SkA.
    t += "ES" + k + " a" + k + " S" + k + "B p1i P2 " + ratio + "\n";
    t += "VS" + k + " a" + k + " c" + k + " 0\n";
    t += "FS" + k + " p1i P2 VS" + k + " " + ratio + "\n";
    t += "RS" + k + " c" + k + " S" + k + "A " + SpiceNumber(w.R) + "\n";
  }
  t += ".ends " + SubcircuitName(m) + "\n";
  return t;
}

}  // namespace quenmar::spice
