#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <iterator>
#include <utility>

#include "calc/design.h"
#include "calc/finite.h"
#include "calc/flyback.h"
#include "calc/units.h"

namespace quenmar::calc {
namespace {

constexpr int kPermeabilityPasses = 10;


// The run in the order of its steps. Each step returns false once the run has
// stopped; stop_ then says why. Every value that the window shows is checked
// for being finite at the point where the window's run writes it, so that a
// run stops where it would have shown "inf" or "nan".
class Solver {
 public:
  // The result is worked out in place, in the solution that Solve returns.
  Solver(const DesignInputs& in, DesignResult& result) : in_(in), r_(result) {}

  // False when the run stopped; stop() then says why.
  bool Run() { return Execute(); }
  DesignStop& stop() { return stop_; }

 private:
  bool Stop(StopReason reason, int row = 0) {
    stop_.failure.reason = reason;
    stop_.failure.row = row;
    return false;
  }
  bool Finite(double v) { return std::isfinite(v) || Stop(StopReason::Undefined); }
  bool Finite(const Wire& w) {
    return (std::isfinite(w.diameter) && std::isfinite(w.strands)) || Stop(StopReason::Undefined);
  }

  bool Execute();
  bool CheckInputsFinite();
  bool CoreGeometry();
  bool SupplyVoltages();
  bool OutputEnergy();
  bool CheckDesignInputs();
  bool RequiredInductance();
  bool PermeabilityUnderBias();
  bool TurnsAndInductance();
  bool OperatingPoints();
  bool MinimumSupplyPoint();
  bool FluxLossAndCapacitor();
  bool Windings();

  const DesignInputs& in_;
  DesignResult& r_;
  DesignStop stop_;

  double k0_ = 0;        // wanted continuity at minimum supply
  double vmin_ = 0;      // [V] lowest bus voltage, ripple taken off
  double u1_ = 0;        // U21 + Ud1 [V]
  std::array<double, kSecondaryCount> uk_{};  // U2k + Udk [V]
  double usw_ = 0;       // [V] switch drop
  double uref0_ = 0, ratio_ = 0;
  double dI_ = 0, ipk_ = 0;  // of the required inductance
};

bool Solver::Execute() {
  k0_ = in_.continuityPercent / kPercent;
  if (!CheckInputsFinite()) return false;
  if (!(in_.frequency > 0)) return Stop(StopReason::Frequency);
  r_.skinDepth = kSkinDepthFactor / std::sqrt(in_.frequency);
  stop_.skinDepth = r_.skinDepth;
  if (!CoreGeometry()) return false;
  if (!in_.material) return Stop(StopReason::NoMaterial);
  stop_.materialTaken = true;
  return SupplyVoltages() && OutputEnergy() && CheckDesignInputs() && RequiredInductance() &&
         PermeabilityUnderBias() && TurnsAndInductance() && OperatingPoints() &&
         MinimumSupplyPoint() && FluxLossAndCapacitor() && Windings();
}

// When a run reads an input: always, or only in the configuration that uses it.
enum class Read : unsigned char {
  Always,
  ManualReflectedVoltage,  // the reflected voltage is entered, not derived
  RdsDrop,                 // the switch drop follows from Rds(on)
  SaturationDrop,          // the switch drop is the entered saturation voltage
  PrimaryWire,             // entered wire diameters
  SecondaryWire,           // entered wire diameters, on a row with a voltage
};

// An input the run checks for being finite, by its key in the project file:
// a number of the design, of a secondary row or of the core.
struct CheckedInput {
  std::string_view symbol;  // as the stop names it
  Read read = Read::Always;
  double DesignInputs::*design = nullptr;
  double SecondaryInput::*secondary = nullptr;
  double CoreDimensions::*core = nullptr;
  std::size_t row = 0;  // of a secondary

  double Value(const DesignInputs& in) const {
    if (design) return in.*design;
    if (secondary) return in.secondaries[row].*secondary;
    return in.core.*core;
  }
  bool ReadBy(const DesignInputs& in) const {
    switch (read) {
      case Read::Always: return true;
      case Read::ManualReflectedVoltage: return !in.options.autoReflectedVoltage;
      case Read::RdsDrop: return in.switchDropFromRds;
      case Read::SaturationDrop: return !in.switchDropFromRds;
      case Read::PrimaryWire: return in.options.useWireDiameters;
      case Read::SecondaryWire: return in.options.useWireDiameters && in.secondaries[row].voltage != 0;
    }
    return true;
  }
};

constexpr CheckedInput DesignNumber(std::string_view symbol, double DesignInputs::*input, Read read = Read::Always) {
  return {symbol, read, input, nullptr, nullptr, 0};
}
constexpr CheckedInput RowNumber(std::string_view symbol, std::size_t row, double SecondaryInput::*input,
                                Read read = Read::Always) {
  return {symbol, read, nullptr, input, nullptr, row};
}
constexpr CheckedInput CoreNumber(std::string_view symbol, double CoreDimensions::*input) {
  return {symbol, Read::Always, nullptr, nullptr, input, 0};
}

// In the order of the project file's keys; the outer diameter and the height
// the run never reads, so they may hold anything.
constexpr CheckedInput kCheckedInputs[] = {
    DesignNumber("Umin", &DesignInputs::supplyMin),
    DesignNumber("Unom", &DesignInputs::supplyNom),
    DesignNumber("Umax", &DesignInputs::supplyMax),
    DesignNumber("F", &DesignInputs::frequency),
    DesignNumber("Umirror", &DesignInputs::reflectedVoltage, Read::ManualReflectedVoltage),
    DesignNumber("Utrmax", &DesignInputs::switchRating),
    DesignNumber("j", &DesignInputs::currentDensity),
    DesignNumber("Rds", &DesignInputs::switchRds, Read::RdsDrop),
    DesignNumber("Unas", &DesignInputs::switchSaturation, Read::SaturationDrop),
    DesignNumber("Iccm", &DesignInputs::continuityPercent),
    RowNumber("U21", 0, &SecondaryInput::voltage), RowNumber("U22", 1, &SecondaryInput::voltage),
    RowNumber("U23", 2, &SecondaryInput::voltage), RowNumber("U24", 3, &SecondaryInput::voltage),
    RowNumber("U25", 4, &SecondaryInput::voltage),
    RowNumber("I21", 0, &SecondaryInput::current), RowNumber("I22", 1, &SecondaryInput::current),
    RowNumber("I23", 2, &SecondaryInput::current), RowNumber("I24", 3, &SecondaryInput::current),
    RowNumber("I25", 4, &SecondaryInput::current),
    RowNumber("Ud1", 0, &SecondaryInput::diodeDrop), RowNumber("Ud2", 1, &SecondaryInput::diodeDrop),
    RowNumber("Ud3", 2, &SecondaryInput::diodeDrop), RowNumber("Ud4", 3, &SecondaryInput::diodeDrop),
    RowNumber("Ud5", 4, &SecondaryInput::diodeDrop),
    DesignNumber("d11", &DesignInputs::primaryWireDiameter, Read::PrimaryWire),
    RowNumber("d21", 0, &SecondaryInput::wireDiameter, Read::SecondaryWire),
    RowNumber("d22", 1, &SecondaryInput::wireDiameter, Read::SecondaryWire),
    RowNumber("d23", 2, &SecondaryInput::wireDiameter, Read::SecondaryWire),
    RowNumber("d24", 3, &SecondaryInput::wireDiameter, Read::SecondaryWire),
    RowNumber("d25", 4, &SecondaryInput::wireDiameter, Read::SecondaryWire),
    CoreNumber("ID", &CoreDimensions::ID),
    CoreNumber("Ae", &CoreDimensions::Ae),
    CoreNumber("le", &CoreDimensions::le),
};

// Whether every input of the table is finite, read or not: the common case,
// told without a branch for each input.
template <std::size_t... I>
bool AllFinite(const DesignInputs& in, std::index_sequence<I...>) {
  return (std::isfinite(kCheckedInputs[I].Value(in)) & ...);
}

// The first input the run reads whose number is not finite.
bool Solver::CheckInputsFinite() {
  if (AllFinite(in_, std::make_index_sequence<std::size(kCheckedInputs)>())) return true;
  for (const CheckedInput& i : kCheckedInputs) {
    if (!std::isfinite(i.Value(in_)) && i.ReadBy(in_)) {
      stop_.failure.subject = std::string(i.symbol);
      return Stop(StopReason::NotFinite);
    }
  }
  return true;
}

bool Solver::CoreGeometry() {
  if (in_.stack < 0) return Stop(StopReason::StackCount);
  if (!(in_.core.ID > 0)) return Stop(StopReason::InnerDiameter);
  if (!(in_.core.Ae > 0)) return Stop(StopReason::CrossSection);
  if (!(in_.core.le > 0)) return Stop(StopReason::PathLength);
  r_.aeEff = in_.stack * in_.core.Ae;
  r_.An = std::numbers::pi * in_.core.ID * in_.core.ID * 0.25;
  r_.Ve = in_.core.le * r_.aeEff / kMm3PerCm3;
  if (!Finite(r_.An)) return false;
  stop_.An = r_.An;
  if (!Finite(r_.Ve)) return false;
  stop_.Ve = r_.Ve;
  return true;
}

bool Solver::SupplyVoltages() {
  if (!(in_.supplyNom > 0)) return Stop(StopReason::NominalSupply);
  if (!(in_.supplyMax > 0)) return Stop(StopReason::MaximumSupply);
  auto& p = r_.points;
  const auto at = [&](SupplyPoint s) -> double& { return p[static_cast<std::size_t>(s)].bus; };
  if (in_.acMains) {
    at(SupplyPoint::Nom) = kMainsPeakFactor * in_.supplyNom;
    at(SupplyPoint::Max) = kMainsPeakFactor * in_.supplyMax;
    r_.ripple = kMainsRipple * at(SupplyPoint::Nom);
    vmin_ = kMainsPeakFactor * in_.supplyMin - r_.ripple;
  } else {
    at(SupplyPoint::Nom) = in_.supplyNom;
    at(SupplyPoint::Max) = in_.supplyMax;
    r_.ripple = 0;
    vmin_ = in_.supplyMin;
  }
  at(SupplyPoint::Min) = vmin_;
  return true;
}

bool Solver::OutputEnergy() {
  double power = 0;
  for (std::size_t k = 0; k < kSecondaryCount; ++k) {
    const SecondaryInput& s = in_.secondaries[k];
    uk_[k] = s.voltage + s.diodeDrop;
    // A negative load current has no wire and no capacitor current.
    if (s.voltage != 0 && s.current < 0) return Stop(StopReason::NegativeCurrent, static_cast<int>(k) + 1);
    power += uk_[k] * s.current;
  }
  u1_ = uk_[0];
  if (!(u1_ > 0)) return Stop(StopReason::FirstOutputVoltage);
  r_.energy = power / in_.frequency * kMilliPerUnit / kEfficiency;  // [uJ] from [W] / [kHz]
  if (!(r_.energy > 0)) return Stop(StopReason::NoOutputPower);
  return Finite(r_.energy);
}

// Inputs that would make a later step undefined, refused before the iterations.
bool Solver::CheckDesignInputs() {
  if (k0_ >= 1) return Stop(StopReason::ContinuityTooHigh);
  if (k0_ <= -1) return Stop(StopReason::ContinuityTooLow);
  const bool autoVoltage = in_.options.autoReflectedVoltage;
  uref0_ = autoVoltage ? 0.5 * (in_.switchRating - r_.At(SupplyPoint::Max).bus) : in_.reflectedVoltage;
  if (!(uref0_ > 0))
    return Stop(autoVoltage ? StopReason::AutoReflectedVoltage : StopReason::ReflectedVoltage);
  ratio_ = uref0_ / u1_;
  if (!(in_.currentDensity > 0)) return Stop(StopReason::CurrentDensity);
  if (in_.options.useWireDiameters) {
    if (!(in_.primaryWireDiameter > 0)) return Stop(StopReason::PrimaryDiameter);
    for (std::size_t k = 0; k < kSecondaryCount; ++k)
      if (in_.secondaries[k].voltage != 0 && !(in_.secondaries[k].wireDiameter > 0))
        return Stop(StopReason::SecondaryDiameter, static_cast<int>(k) + 1);
  }
  return true;
}

bool Solver::RequiredInductance() {
  const double f = in_.frequency;
  const double w = r_.energy;
  usw_ = in_.switchDropFromRds ? 0 : in_.switchSaturation;
  double lreq = 0;
  for (int pass = 0; pass < kSwitchDropPasses; ++pass) {
    const double vd = vmin_ - usw_;
    if (!(vd > 0))
      return Stop(in_.switchDropFromRds ? StopReason::NoPrimaryVoltageRds : StopReason::NoPrimaryVoltageUnas);
    const double d = DutyCycle(uref0_, vd);
    lreq = calc::RequiredInductance(vd, d, k0_, f, w);
    dI_ = CurrentSwing(vd, d, f, lreq);
    ipk_ = dI_ / (1 - k0_);
    if (!IsPositiveFinite(lreq) || !IsPositiveFinite(dI_) || !std::isfinite(ipk_))
      return Stop(StopReason::Undefined);
    // A pass depends on nothing but the drop: once it repeats, so does every further pass.
    const double next = in_.switchDropFromRds ? 0.5 * ipk_ * in_.switchRds : usw_;
    if (SameBits(next, usw_)) break;
    usw_ = next;
  }
  r_.L1target = lreq;
  stop_.L1target = lreq;
  return true;
}

bool Solver::PermeabilityUnderBias() {
  const MaterialEntry& m = *in_.material;
  const double le = in_.core.le;
  double mu = m.muInitial;
  double al = mu * kMu0 * r_.aeEff / le / kMilliPerUnit;  // [uH] from [uH/m] [mm2] / [mm]
  if (!IsPositiveFinite(al)) return Stop(StopReason::Undefined);
  const double imid = ipk_ - dI_ / 2;
  double factor = 1;
  double lastTurns = -1;
  for (int pass = 0; pass < kPermeabilityPasses; ++pass) {
    const double n = std::trunc(std::sqrt(r_.L1target / al));
    // The pass depends on nothing but the turns: once they repeat, every
    // further pass gives the same field, permeability and AL again.
    if (n == lastTurns) break;
    lastTurns = n;
    r_.H = FieldStrength(n, imid, le);
    const auto f = RollOffFactor(m, r_.H);
    if (!f) return Stop(StopReason::FieldStrength);
    factor = *f;
    mu = factor * m.muInitial;
    al = mu * kMu0 * r_.aeEff / le / kMilliPerUnit;
  }
  if (!IsPositiveFinite(al)) return Stop(StopReason::Undefined);
  r_.mu = mu;
  r_.muRatio = factor;
  r_.AL = al;
  return Finite(mu);
}

bool Solver::TurnsAndInductance() {
  const double n21 = std::trunc(std::sqrt(r_.L1target / r_.AL) / ratio_);
  if (n21 < 1) return Stop(StopReason::NoSecondaryTurns);
  const double n1 = std::trunc(n21 * ratio_);
  if (n1 < 1) return Stop(StopReason::NoPrimaryTurns);
  if (!std::isfinite(n21) || !std::isfinite(n1)) return Stop(StopReason::Undefined);
  r_.N1 = n1;
  r_.reflected = (n1 / n21) * u1_;
  r_.L1 = n1 * n1 * r_.AL;
  if (!IsPositiveFinite(r_.L1)) return Stop(StopReason::Undefined);
  r_.spike = in_.switchRating - r_.reflected - r_.At(SupplyPoint::Max).bus;
  if (!(Finite(r_.reflected) && Finite(r_.spike) && Finite(kMilliPerUnit * r_.AL))) return false;

  // Turns of the other secondaries: the next whole turn that gives at least
  // the wanted voltage.
  r_.secondaries[0].N = n21;
  for (std::size_t k = 1; k < kSecondaryCount; ++k) {
    const double x = n21 * uk_[k] / u1_;
    r_.secondaries[k].N = std::trunc(x) >= x ? x : std::trunc(x) + 1;
  }
  return true;
}

// The primary at maximum and nominal supply: no switch drop is taken off.
bool Solver::OperatingPoints() {
  const Primary primary{r_.reflected, r_.L1, in_.frequency, r_.energy};
  for (SupplyPoint s : {SupplyPoint::Max, SupplyPoint::Nom}) {
    OperatingPoint& p = r_.points[static_cast<std::size_t>(s)];
    p = PointAt(primary, p.bus);
    if (!(Finite(p.duty) && Finite(kPercent * p.continuity) && Finite(p.Iin) && Finite(p.I1rms)))
      return false;
  }
  return true;
}

bool Solver::MinimumSupplyPoint() {
  const Primary primary{r_.reflected, r_.L1, in_.frequency, r_.energy};
  r_.startDrop = usw_;
  const auto min = calc::MinimumSupplyPoint(primary, vmin_, usw_, in_.switchDropFromRds, in_.switchRds);
  if (!min) return Stop(min.failure().reason);
  const OperatingPoint& p = min->point;
  r_.points[static_cast<std::size_t>(SupplyPoint::Min)] = p;
  r_.switchDrop = min->switchDrop;
  return (!in_.switchDropFromRds || Finite(r_.switchDrop)) && Finite(p.duty) && Finite(p.Ipk) &&
         Finite(kPercent * p.continuity) && Finite(p.Iin) && Finite(p.I1rms);
}

bool Solver::FluxLossAndCapacitor() {
  const OperatingPoint& p = r_.At(SupplyPoint::Min);
  r_.Bac = FluxSwingAmplitude(r_.L1, p.deltaI, r_.N1, r_.aeEff);
  r_.Bpk = FluxDensity(r_.L1, p.Ipk, r_.N1, r_.aeEff);
  if (!(Finite(r_.Bac) && Finite(r_.Bpk))) return false;
  r_.lossDensity = CoreLossDensity(in_.lossFormula, *in_.material, r_.Bac, in_.frequency);
  r_.coreLoss = CoreLoss(r_.lossDensity, r_.Ve);
  if (!Finite(r_.coreLoss)) return false;
  if (!in_.acMains) return true;  // no rectifier capacitor for a DC supply
  r_.Cmin = kHoldUpFactor * p.Iin / r_.ripple;
  return Finite(*r_.Cmin);
}

bool Solver::Windings() {
  const OperatingPoint& p = r_.At(SupplyPoint::Min);
  const WireRule rule{in_.currentDensity, r_.skinDepth, in_.options.useWireDiameters};
  r_.primaryWire = ChooseWire(p.I1rms, in_.primaryWireDiameter, false, rule);
  r_.J1 = p.I1rms / (r_.primaryWire.area * r_.primaryWire.strands);
  if (!(Finite(r_.primaryWire) && Finite(r_.J1))) return false;
  double copper = r_.primaryWire.area * r_.primaryWire.strands * r_.N1;  // [mm2]

  // The secondaries' currents at minimum supply, over its off-time.
  const double kc = p.continuity;
  const double offTime = 1 - p.duty;
  const double n21 = r_.secondaries[0].N;
  for (std::size_t k = 0; k < kSecondaryCount; ++k) {
    const SecondaryInput& in = in_.secondaries[k];
    if (in.voltage == 0) continue;  // an empty row
    SecondaryResult& s = r_.secondaries[k];
    const double io = in.current;
    s.used = true;
    s.Ipk = SecondaryPeak(io, kc, offTime);
    s.Irms = TrapezoidRms(offTime, kc, s.Ipk);
    if (!Finite(s.Irms)) return false;
    s.Ic = OutputCapacitorRms(io, kc, p.duty, s.Ipk);

    s.wire = ChooseWire(s.Irms, in.wireDiameter, k > 0, rule);
    copper += s.wire.area * s.wire.strands * s.N;
    s.Uout = k == 0 ? in.voltage : s.N * u1_ / n21 - in.diodeDrop;
    s.Urev = s.N * r_.At(SupplyPoint::Max).bus / r_.N1 + s.Uout;
    s.J = s.Irms / (s.wire.area * s.wire.strands);
    if (!(Finite(s.Uout) && Finite(s.Urev) && Finite(s.N) && Finite(s.wire) && Finite(s.J) &&
          Finite(s.Ic)))
      return false;
  }

  r_.Kw = copper / r_.An;
  return Finite(r_.Kw);
}

}  // namespace

Solution Solve(const DesignInputs& in) {
  Solution solution{DesignResult{}};
  Solver solver(in, solution.result());
  if (!solver.Run()) solution = std::move(solver.stop());
  return solution;
}

}  // namespace quenmar::calc
