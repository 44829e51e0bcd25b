#include "calc/calculation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "calc/format.h"
#include "calc/result_texts.h"
#include "calc/stop_messages.h"
#include "calc/wire.h"

namespace quenmar {
namespace {

constexpr double kMainsPeakFactor = 1.341;   // rectified mains bus voltage per volt rms
constexpr double kMainsRipple = 0.03;        // bus ripple, fraction of the nominal bus voltage
constexpr double kEfficiency = 0.9;
constexpr double kHoldUpFactor = 4000.0;     // [uF V / A]: 4 ms of discharge at the mean current
constexpr double kMu0 = 1.2566370614359172;  // [uH/m], used with lengths in mm
constexpr double kSkinDepthFactor = 2.0871;  // delta [mm] = 2.0871 / sqrt(F [kHz])
constexpr int kSwitchDropPasses = 5;
constexpr int kPermeabilityPasses = 10;
constexpr double kWindowFillWarning = 0.305;

// Tooltip regions of the main window. The rms current of secondary k goes to
// the region of its current density field j2k.
constexpr int kTipSkinPrimary = 1075;
constexpr int kTipSkinSecondary = 1091;
constexpr int kTipInductanceLimit = 1077;
constexpr int kTipRmsAtMax = 1088;
constexpr int kTipRmsAtNom = 1097;
constexpr int kTipRmsAtMin = 1085;
constexpr int kTipFluxSwing = 1080;

constexpr std::string_view kTipSkinText = "Диаметр провода по скин-эффекту ";
constexpr std::string_view kTipRmsText = "Действующий ток ";
constexpr std::string_view kTipFluxSwingText = "Амплитуда переменной составляющей индукции ";

// Results that a run does not empty at its start: a stopped run leaves them
// as they were, together with Unas.
constexpr std::array kKeptResults{Field::AL,     Field::mue,    Field::L1_unit, Field::j1,
                                  Field::Kc_min, Field::Kc_nom, Field::Kc_max,  Field::Unas};

constexpr bool IsKeptResult(Field f) {
  return std::find(kKeptResults.begin(), kKeptResults.end(), f) != kKeptResults.end();
}

// The results emptied at the start of every run: all from AL to j25 but the kept ones.
constexpr std::size_t kFirstResult = static_cast<std::size_t>(Field::AL);
constexpr std::size_t kEndResult = static_cast<std::size_t>(Field::j25) + 1;
constexpr std::size_t kEmptiedCount = [] {
  std::size_t n = 0;
  for (std::size_t i = kFirstResult; i < kEndResult; ++i) n += !IsKeptResult(static_cast<Field>(i));
  return n;
}();
constexpr auto kEmptiedResults = [] {
  std::array<Field, kEmptiedCount> fields{};
  std::size_t n = 0;
  for (std::size_t i = kFirstResult; i < kEndResult; ++i)
    if (!IsKeptResult(static_cast<Field>(i))) fields[n++] = static_cast<Field>(i);
  return fields;
}();

// The inputs a run turns into numbers: the main window's number fields and
// the core data that come from the library (An and Ve are written, not read).
bool IsConverted(const FieldInfo& i) {
  return (i.kind == FieldKind::Number && i.window == Window::Main) ||
         (i.kind == FieldKind::CoreData && i.field != Field::An && i.field != Field::Ve);
}

// Row (0-based) of f in the secondary column that starts at first, or -1.
int RowIn(Field first, Field f) {
  const auto d = static_cast<int>(f) - static_cast<int>(first);
  return d >= 0 && d < static_cast<int>(kSecondaryCount) ? d : -1;
}

bool Positive(double v) { return std::isfinite(v) && v > 0; }

class Run {
 public:
  Run(DesignRecord& record, const CalcOptions& options, MaterialState& material, CalcOutcome& out)
      : rec_(record), opt_(options), material_(material), out_(out) {}

  // False when the run stopped; Abort() then leaves the stopped state.
  bool Execute();
  void Abort();

 private:
  double In(Field f) const { return num_[static_cast<std::size_t>(f)]; }
  double In(Field first, std::size_t row) const { return In(Secondary(first, row)); }

  bool Stop(StopReason reason, int row = 0) { return Stop(StopMessage(reason, row)); }
  bool Stop(std::string message) {
    stopMessage_ = std::move(message);
    return false;
  }
  // Every computed value becomes text through these; a value that is not
  // finite stops the run instead of showing "inf" or "nan".
  bool Put(Field f, double v, int decimals, std::string_view suffix = {}) {
    if (!std::isfinite(v)) return Stop(StopReason::Undefined);
    FixedText({}, v, decimals, suffix).AssignTo(rec_[f]);
    return true;
  }
  bool Tip(int region, std::string_view prefix, double v, int decimals, std::string_view suffix) {
    if (!std::isfinite(v)) return Stop(StopReason::Undefined);
    out_.tooltips.emplace_back(region, FixedText(prefix, v, decimals, suffix).view());
    return true;
  }
  bool PutWire(Field f, std::string_view prefix, const Wire& w) {
    if (!std::isfinite(w.diameter) || !std::isfinite(w.strands)) return Stop(StopReason::Undefined);
    FixedText text(prefix, w.diameter, 2, " x ");
    text.AppendFixed(w.strands, 0).AssignTo(rec_[f]);
    return true;
  }

  bool IsUsed(Field f) const;
  void ConvertInputs();
  void EmptyResults();
  bool CheckInputsFinite();
  void SkinDepth();
  bool CoreGeometry();
  bool TakeMaterial();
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

  DesignRecord& rec_;
  const CalcOptions& opt_;
  MaterialState& material_;
  CalcOutcome& out_;

  std::array<double, kFieldCount> num_{};
  std::array<std::string, kKeptResults.size()> kept_;
  std::string stopMessage_;

  bool ac_ = false;
  bool rdsMode_ = false;
  int stack_ = 1;
  double k0_ = 0;         // wanted continuity at minimum supply
  double delta_ = 0;      // skin depth [mm]
  double aeEff_ = 0;      // [mm2] cross-section of the stack
  double an_ = 0;         // [mm2] window area
  double ve_ = 0;         // [cm3]
  double unomBus_ = 0, umaxBus_ = 0, ripple_ = 0, vmin_ = 0;  // [V]
  double u1_ = 0;         // U21 + Ud1 [V]
  std::array<double, kSecondaryCount> uk_{};  // U2k + Udk [V]
  double w_ = 0;          // energy per cycle [uJ]
  double usw_ = 0;        // switch drop [V]
  double uref0_ = 0, ratio_ = 0;
  double lreq_ = 0, dI_ = 0, ipk_ = 0;
  double al_ = 0;         // [uH/turn2]
  double n1_ = 0, uref_ = 0, l1_ = 0;
  std::array<double, kSecondaryCount> n2_{};
  double d_ = 0, k_ = 0, i1rms_ = 0;  // at minimum supply
};

bool Run::Execute() {
  ConvertInputs();
  for (std::size_t i = 0; i < kKeptResults.size(); ++i) kept_[i] = rec_[kKeptResults[i]];
  EmptyResults();
  if (!CheckInputsFinite()) return false;
  if (!(In(Field::F) > 0)) return Stop(StopReason::Frequency);
  SkinDepth();
  return CoreGeometry() && TakeMaterial() && SupplyVoltages() && OutputEnergy() &&
         CheckDesignInputs() && RequiredInductance() && PermeabilityUnderBias() &&
         TurnsAndInductance() && OperatingPoints() && MinimumSupplyPoint() &&
         FluxLossAndCapacitor() && Windings();
}

void Run::Abort() {
  EmptyResults();
  for (std::size_t i = 0; i < kKeptResults.size(); ++i) rec_[kKeptResults[i]] = std::move(kept_[i]);
  std::erase_if(out_.tooltips, [](const auto& tip) {
    return tip.first != kTipSkinPrimary && tip.first != kTipSkinSecondary &&
           tip.first != kTipInductanceLimit;
  });
  out_.messages.assign(1, std::move(stopMessage_));
  out_.aborted = true;
}

void Run::ConvertInputs() {
  for (const FieldInfo& i : Fields())
    if (IsConverted(i)) num_[static_cast<std::size_t>(i.field)] = ConvertNumber(rec_[i.field]);
  stack_ = ParseInt(rec_[Field::stek]);
  if (stack_ == 0) {
    rec_[Field::stek] = "1";
    stack_ = 1;
  }
  ac_ = rec_.setevoe == 1;
  rdsMode_ = rec_.rds == 1;
  k0_ = In(Field::Iccm) / 100;
}

void Run::EmptyResults() {
  for (Field f : kEmptiedResults) rec_[f].clear();
}

// An input that the run does not use in this configuration may hold anything.
bool Run::IsUsed(Field f) const {
  if (f == Field::OD || f == Field::H) return false;
  if (f == Field::Umirror) return !opt_.autoReflectedVoltage;
  if (f == Field::Rds) return rdsMode_;
  if (f == Field::Unas) return !rdsMode_;
  if (f == Field::d11) return opt_.useWireDiameters;
  if (const int row = RowIn(Field::d21, f); row >= 0)
    return opt_.useWireDiameters && In(Field::U21, static_cast<std::size_t>(row)) != 0;
  return true;
}

bool Run::CheckInputsFinite() {
  for (const FieldInfo& i : Fields())
    if (IsConverted(i) && IsUsed(i.field) && !std::isfinite(In(i.field)))
      return Stop(NotFiniteMessage(i.field));
  return true;
}

void Run::SkinDepth() {
  delta_ = kSkinDepthFactor / std::sqrt(In(Field::F));
  const FixedText tip(kTipSkinText, 2 * delta_, 3);
  out_.tooltips.emplace_back(kTipSkinPrimary, tip.view());
  out_.tooltips.emplace_back(kTipSkinSecondary, tip.view());
}

bool Run::CoreGeometry() {
  if (stack_ < 0) return Stop(StopReason::StackCount);
  if (!(In(Field::ID) > 0)) return Stop(StopReason::InnerDiameter);
  if (!(In(Field::Ae) > 0)) return Stop(StopReason::CrossSection);
  if (!(In(Field::le) > 0)) return Stop(StopReason::PathLength);
  aeEff_ = stack_ * In(Field::Ae);
  an_ = std::numbers::pi * In(Field::ID) * In(Field::ID) * 0.25;
  ve_ = In(Field::le) * aeEff_ / 1000;
  return Put(Field::An, an_, 1) && Put(Field::Ve, ve_, 2);
}

bool Run::TakeMaterial() {
  if (const auto index = FindMaterial(rec_[Field::mater])) material_.entry = Materials()[*index];
  return material_.entry.has_value() || Stop(StopReason::NoMaterial);
}

bool Run::SupplyVoltages() {
  if (!(In(Field::Unom) > 0)) return Stop(StopReason::NominalSupply);
  if (!(In(Field::Umax) > 0)) return Stop(StopReason::MaximumSupply);
  if (ac_) {
    unomBus_ = kMainsPeakFactor * In(Field::Unom);
    umaxBus_ = kMainsPeakFactor * In(Field::Umax);
    ripple_ = kMainsRipple * unomBus_;
    vmin_ = kMainsPeakFactor * In(Field::Umin) - ripple_;
  } else {
    unomBus_ = In(Field::Unom);
    umaxBus_ = In(Field::Umax);
    ripple_ = 0;
    vmin_ = In(Field::Umin);
  }
  return true;
}

bool Run::OutputEnergy() {
  double power = 0;
  for (std::size_t k = 0; k < kSecondaryCount; ++k) {
    uk_[k] = In(Field::U21, k) + In(Field::Ud1, k);
    const double io = In(Field::I21, k);
    // A negative load current has no wire and no capacitor current.
    if (In(Field::U21, k) != 0 && io < 0)
      return Stop(StopReason::NegativeCurrent, static_cast<int>(k) + 1);
    power += uk_[k] * io;
  }
  u1_ = uk_[0];
  if (!(u1_ > 0)) return Stop(StopReason::FirstOutputVoltage);
  w_ = power / In(Field::F) * 1000 / kEfficiency;
  if (!(w_ > 0)) return Stop(StopReason::NoOutputPower);
  return std::isfinite(w_) || Stop(StopReason::Undefined);
}

// Inputs that would make a later step undefined, refused before the iterations.
bool Run::CheckDesignInputs() {
  if (k0_ >= 1) return Stop(StopReason::ContinuityTooHigh);
  if (k0_ <= -1) return Stop(StopReason::ContinuityTooLow);
  uref0_ = opt_.autoReflectedVoltage ? 0.5 * (In(Field::Utrmax) - umaxBus_) : In(Field::Umirror);
  if (!(uref0_ > 0))
    return Stop(opt_.autoReflectedVoltage ? StopReason::AutoReflectedVoltage
                                          : StopReason::ReflectedVoltage);
  ratio_ = uref0_ / u1_;
  if (!(In(Field::j) > 0)) return Stop(StopReason::CurrentDensity);
  if (opt_.useWireDiameters) {
    if (!(In(Field::d11) > 0)) return Stop(StopReason::PrimaryDiameter);
    for (std::size_t k = 0; k < kSecondaryCount; ++k)
      if (In(Field::U21, k) != 0 && !(In(Field::d21, k) > 0))
        return Stop(StopReason::SecondaryDiameter, static_cast<int>(k) + 1);
  }
  return true;
}

bool Run::RequiredInductance() {
  const double f = In(Field::F);
  usw_ = rdsMode_ ? 0 : In(Field::Unas);
  for (int pass = 0; pass < kSwitchDropPasses; ++pass) {
    const double vd = vmin_ - usw_;
    if (!(vd > 0))
      return Stop(rdsMode_ ? StopReason::NoPrimaryVoltageRds : StopReason::NoPrimaryVoltageUnas);
    const double d = uref0_ / (vd + uref0_);
    lreq_ = 0.5 * 1e6 * vd * vd * d * d * (1 + k0_) / ((1 - k0_) * f * f * w_);
    dI_ = 1000 * vd * d / (f * lreq_);
    ipk_ = dI_ / (1 - k0_);
    if (!Positive(lreq_) || !Positive(dI_) || !std::isfinite(ipk_))
      return Stop(StopReason::Undefined);
    if (rdsMode_) usw_ = 0.5 * ipk_ * In(Field::Rds);
  }
  out_.tooltips.emplace_back(kTipInductanceLimit, InductanceLimitTip(lreq_).view());
  return true;
}

bool Run::PermeabilityUnderBias() {
  const MaterialEntry& m = *material_.entry;
  const double le = In(Field::le);
  double mu = m.muInitial;
  al_ = mu * kMu0 * aeEff_ / le / 1000;
  if (!Positive(al_)) return Stop(StopReason::Undefined);
  const double imid = ipk_ - dI_ / 2;
  for (int pass = 0; pass < kPermeabilityPasses; ++pass) {
    const double n = std::trunc(std::sqrt(lreq_ / al_));
    const double h = n * imid / le * 1000;
    const auto factor = RollOffFactor(m, h);
    if (!factor) return Stop(StopReason::FieldStrength);
    mu = *factor * m.muInitial;
    al_ = mu * kMu0 * aeEff_ / le / 1000;
  }
  if (!Positive(al_)) return Stop(StopReason::Undefined);
  return Put(Field::mue, mu, 1);
}

bool Run::TurnsAndInductance() {
  const double n21 = std::trunc(std::sqrt(lreq_ / al_) / ratio_);
  if (n21 < 1) return Stop(StopReason::NoSecondaryTurns);
  n1_ = std::trunc(n21 * ratio_);
  if (n1_ < 1) return Stop(StopReason::NoPrimaryTurns);
  if (!std::isfinite(n21) || !std::isfinite(n1_)) return Stop(StopReason::Undefined);
  uref_ = (n1_ / n21) * u1_;
  l1_ = n1_ * n1_ * al_;
  if (!Positive(l1_)) return Stop(StopReason::Undefined);
  if (!(Put(Field::Uref, uref_, 1) && Put(Field::Uspike, In(Field::Utrmax) - uref_ - umaxBus_, 1) &&
        Put(Field::N1, n1_, 0) && Put(Field::AL, 1000 * al_, 1)))
    return false;
  InductanceValue(l1_).AssignTo(rec_[Field::L1]);
  rec_[Field::L1_unit] = InductanceUnit(l1_);

  // Turns of the other secondaries: the next whole turn that gives at least
  // the wanted voltage.
  n2_[0] = n21;
  for (std::size_t k = 1; k < kSecondaryCount; ++k) {
    const double x = n21 * uk_[k] / u1_;
    n2_[k] = std::trunc(x) >= x ? x : std::trunc(x) + 1;
  }
  return true;
}

bool Run::OperatingPoints() {
  struct Point {
    double u;
    Field duty, continuity, current;
    int tip;
  };
  const double f = In(Field::F);
  for (const Point& p : {Point{umaxBus_, Field::Dmax, Field::Kc_max, Field::Iin_max, kTipRmsAtMax},
                         Point{unomBus_, Field::Dnom, Field::Kc_nom, Field::Iin_nom, kTipRmsAtNom}}) {
    double d = uref_ / (uref_ + p.u);
    double dI = 1000 * p.u * d / (f * l1_);
    const double e2 = l1_ * dI * dI;
    double k = (2 * w_ - e2) / (e2 + 2 * w_);
    if (k < 0) {  // discontinuous current
      k = 0;
      dI = std::sqrt(2 * w_ / l1_);
      d = dI * l1_ * f / (1000 * p.u);
    }
    const double ipk = dI / (1 - k);
    const double iin = 0.5 * (1 + k) * ipk * d;
    const double irms = std::sqrt(k * (1 - k) + k * k + (1 - k) * (1 - k) / 3) * ipk * std::sqrt(d);
    if (!(Put(p.duty, d, 3) && Put(p.continuity, 100 * k, 2) && Put(p.current, iin, 3) &&
          Tip(p.tip, kTipRmsText, irms, 3, " A")))
      return false;
  }
  return true;
}

bool Run::MinimumSupplyPoint() {
  const double f = In(Field::F);
  for (int pass = 0; pass < kSwitchDropPasses; ++pass) {
    const double vd = vmin_ - usw_;
    if (!(vd > 0))
      return Stop(rdsMode_ ? StopReason::NoPrimaryVoltageRds : StopReason::NoPrimaryVoltageUnas);
    d_ = uref_ / (vd + uref_);
    dI_ = 1000 * vd * d_ / (f * l1_);
    const double e = 0.5 * l1_ * dI_ * dI_;
    k_ = (w_ - e) / (e + w_);
    if (k_ < 0) {  // discontinuous current
      k_ = 0;
      dI_ = std::sqrt(2 * w_ / l1_);
      d_ = dI_ * l1_ * f / (1000 * vd);
    }
    ipk_ = dI_ / (1 - k_);
    if (!std::isfinite(ipk_)) return Stop(StopReason::Undefined);
    if (rdsMode_) usw_ = 0.5 * (1 + k_) * ipk_ * In(Field::Rds);
  }
  // The secondaries divide by the off-time.
  if (!(d_ < 1)) return Stop(StopReason::DutyCycle);
  const double iin = 0.5 * (k_ + 1) * ipk_ * d_;
  i1rms_ = std::sqrt(d_) * std::sqrt(k_ * k_ + (1 - k_) * k_ + (1 - k_) * (1 - k_) / 3) * ipk_;
  return (!rdsMode_ || Put(Field::Unas, usw_, 3)) && Put(Field::Dmin, d_, 3) &&
         Put(Field::Ipk, ipk_, 3) && Put(Field::Kc_min, 100 * k_, 2) &&
         Put(Field::Iin_min, iin, 3) && Tip(kTipRmsAtMin, kTipRmsText, i1rms_, 3, " A");
}

bool Run::FluxLossAndCapacitor() {
  const double bac = 0.5 * l1_ * dI_ / (n1_ * aeEff_);
  const double bpk = l1_ * ipk_ / (n1_ * aeEff_);
  if (!(Tip(kTipFluxSwing, kTipFluxSwingText, bac, 3, " T") && Put(Field::Bm, bpk, 3)))
    return false;
  const double pv = CoreLossDensity(rec_[Field::mater], *material_.entry, bac, In(Field::F));
  if (!Put(Field::Pcore, pv * ve_ / 1000, 3)) return false;
  if (!ac_) return true;  // Cmin stays empty for a DC supply
  const double iin = 0.5 * (k_ + 1) * ipk_ * d_;
  return Put(Field::Cmin, kHoldUpFactor * iin / ripple_, 0);
}

bool Run::Windings() {
  const WireRule rule{In(Field::j), delta_, opt_.useWireDiameters};
  const Wire primary = ChooseWire(i1rms_, In(Field::d11), false, rule);
  if (!(PutWire(Field::wire1, "витков, провод ", primary) &&
        Put(Field::j1, i1rms_ / (primary.area * primary.strands), 3)))
    return false;
  double copper = primary.area * primary.strands * n1_;  // [mm2]

  // Shape of the secondary current at minimum supply.
  const double kc = k_;
  const double offTime = 1 - d_;
  const double rmsShape = std::sqrt(kc * kc + (1 - kc) * kc + (1 - kc) * (1 - kc) / 3);
  for (std::size_t k = 0; k < kSecondaryCount; ++k) {
    if (In(Field::U21, k) == 0) continue;  // an empty row
    const double io = In(Field::I21, k);
    const double ipk = 2 * io / ((1 + kc) * offTime);
    const double imin = kc * ipk;
    const double swing = (1 - kc) * ipk;
    const double irms = std::sqrt(offTime) * rmsShape * ipk;
    const Field density = Secondary(Field::j21, k);
    if (!Tip(Info(density).controlId, kTipRmsText, irms, 3, " A")) return false;

    // The output capacitor carries the diode current minus Io during the
    // off-time and -Io during the on-time.
    double ic;
    if (io < imin) {
      const double a = imin - io;
      ic = std::sqrt(offTime * (a * a + a * swing + swing * swing / 3) + d_ * io * io);
    } else {
      const double b = io - imin, c = ipk - io;
      // Without load current there is no swing, and nothing flows.
      const double offPart = swing > 0 ? (b * b * b + c * c * c) * offTime / (3 * swing) : 0;
      ic = std::sqrt(offPart + d_ * io * io);
    }

    const Wire wire = ChooseWire(irms, In(Field::d21, k), k > 0, rule);
    copper += wire.area * wire.strands * n2_[k];
    const double uOut =
        k == 0 ? In(Field::U21) : n2_[k] * u1_ / n2_[0] - In(Field::Ud1, k);
    const double uRev = n2_[k] * umaxBus_ / n1_ + uOut;
    if (!(Put(Secondary(Field::U21_out, k), uOut, 2, " В") &&
          Put(Secondary(Field::Ud21_rev, k), uRev, 0, " В") &&
          Put(Secondary(Field::N21, k), n2_[k], 0) &&
          PutWire(Secondary(Field::wire21, k), {}, wire) &&
          Put(density, irms / (wire.area * wire.strands), 3) &&
          Put(Secondary(Field::Ic21, k), ic, 3, " A")))
      return false;
  }

  const double kw = copper / an_;
  if (!Put(Field::Kw, kw, 3)) return false;
  if (kw > kWindowFillWarning) out_.messages.emplace_back(kWindowFillMessage);
  return true;
}

}  // namespace

CalcOutcome Calculate(DesignRecord& record, const CalcOptions& options, MaterialState& material) {
  CalcOutcome out;
  out.tooltips.reserve(16);
  Run run(record, options, material, out);
  if (!run.Execute()) run.Abort();
  return out;
}

}  // namespace quenmar
