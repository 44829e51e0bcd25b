/*
 * Turns a solved design into an Analysis. WindAndHeat checks the settings and the core, then winds
 * the primary and each used secondary onto the ring. Only when every winding fits does it go on to
 * the Dowell factors, the thermal balance and the loss share. Analyze adds the tolerance corners
 * after WindAndHeat succeeds. Concerns reads the finished Analysis in the order of the Concern
 * enum, and Judge folds those concerns into the gravest Verdict.
 */
#include "analysis/analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "analysis/copper_loss.h"
#include "calc/ring.h"

namespace quenmar::analysis {
namespace {

// The subject carries the key of the offending core value for ring refusals and stays empty for
// settings refusals.
common::Failure<AnalysisReason> Refusal(AnalysisReason reason, std::string subject = {}) {
  return {reason, 0, std::move(subject), {}};
}

// Dowell's factor of a placed winding: its layer count, and the porosity of
// its first layer (the turns' share of that layer's circumference).
double WindingFR(const WindingLayers& placed, const calc::Wire& wire, double skinDepth) {
  // A winding with no layers has no porosity to take, so it counts at its DC resistance alone.
  if (placed.layers.empty()) return 1;
  const Layer& first = placed.layers.front();
  // Strands of one turn lie side by side, so four strands of 0.4464 mm take 1.7856 mm of
  // circumference.
  const double pitch = wire.strands * placed.insulated;
  // Primary of the worked example: 112 turns × 0.384 mm / (2π × 6.858 mm) ≈ 0.998.
  const double porosity = first.turns * pitch / (2 * std::numbers::pi * first.centreRadius);
  // The first layer's porosity stands for every layer, and the layer count is Dowell's m.
  return DowellFactor(PenetrationRatio(wire.diameter, skinDepth, porosity),
                      static_cast<int>(placed.layers.size()));
}

}  // namespace

common::Status<AnalysisReason> CheckSettings(const AnalysisSettings& s) {
  // Each range is tested through a negation so that NaN fails it; the limits themselves, such as
  // −60 and 200 °C, pass.
  if (!(s.ambient >= kAmbientLowest && s.ambient <= kAmbientHighest))
    return Refusal(AnalysisReason::Ambient);
  // A tolerance of 1 would put the lower corner at (1 − t) = 0 times AL.
  if (!(s.tolerance >= 0 && s.tolerance < 1)) return Refusal(AnalysisReason::Tolerance);
  if (!(s.fillLimit > 0 && s.fillLimit <= 1)) return Refusal(AnalysisReason::FillLimit);
  if (!(s.lossBudget >= kLossBudgetLowest && s.lossBudget <= kLossBudgetHighest))
    return Refusal(AnalysisReason::LossBudget);
  return {};
}

common::Status<AnalysisReason> CheckRing(const calc::CoreDimensions& core) {
  // A missing or invalid value is reported before any value that exceeds the largest ring.
  if (const std::optional<calc::RingValue> value = calc::FirstNonRingValue(core))
    return Refusal(AnalysisReason::NotARing, std::string(calc::RingValueSymbol(*value)));
  if (const std::optional<calc::RingValue> value = calc::FirstValueBeyondLargestRing(core))
    return Refusal(AnalysisReason::BeyondLargestRing, std::string(calc::RingValueSymbol(*value)));
  return {};
}

double LossShare(double loss, double outputPower) {
  // No loss is a share of 0 even at zero output, which avoids 0/0.
  if (loss == 0) return 0;
  // A zero, negative or NaN output makes any real loss an infinite share, and Concerns counts that
  // as over the budget.
  if (!(outputPower > 0)) return std::numeric_limits<double>::infinity();
  return loss / outputPower;
}

std::optional<double> Analysis::WoundLength(std::size_t w) const {
  // misfit is the index of the first winding that failed; it and every later winding give none. w
  // must be below windings.size().
  if (misfit && w >= *misfit) return std::nullopt;
  return windings[w].build.length;
}

double Analysis::PlacedTurns(std::size_t w) const {
  double turns = 0;
  for (const Layer& l : windings[w].build.layers) turns += l.turns;
  return turns;
}

common::Result<Analysis, AnalysisReason> Analyze(const calc::DesignInputs& inputs, const calc::DesignResult& r,
                                         const AnalysisSettings& settings) {
  common::Result<Analysis, AnalysisReason> a = WindAndHeat(inputs, r, settings);
  // Corners are added to any successful result, including one whose windings do not fit, because
  // they do not depend on the build.
  if (a) a.value().corners = WorstCase(inputs, r, settings.tolerance);
  return a;
}

common::Result<Analysis, AnalysisReason> WindAndHeat(const calc::DesignInputs& inputs,
                                                     const calc::DesignResult& r,
                                                     const AnalysisSettings& settings) {
  if (common::Status<AnalysisReason> s = CheckSettings(settings); !s) return s.failure();
  if (common::Status<AnalysisReason> s = CheckRing(inputs.core); !s) return s.failure();

  Analysis a;
  a.settings = settings;
  // The primary's currents come from the minimum-supply point, with the input current as its mean.
  const calc::OperatingPoint& lowest = r.At(calc::SupplyPoint::Min);
  a.windings.push_back({0, r.N1, r.primaryWire, lowest.I1rms, lowest.Iin, {}, {}});
  for (std::size_t k = 0; k < calc::kSecondaryCount; ++k) {
    const calc::SecondaryResult& s = r.secondaries[k];
    // Unused secondaries are skipped, so a winding's index can differ from its row; row keeps k +
    // 1.
    if (!s.used) continue;
    a.windings.push_back(
        {static_cast<int>(k) + 1, s.N, s.wire, s.Irms, inputs.secondaries[k].current, {}, {}});
    a.outputPower += s.Uout * inputs.secondaries[k].current;
  }

  // Sized for the primary and every secondary; only the first windings.size() entries reach
  // BuildWindings, in winding order.
  std::array<WindingWire, 1 + calc::kSecondaryCount> wires{};
  for (std::size_t w = 0; w < a.windings.size(); ++w) wires[w] = {a.windings[w].N, a.windings[w].wire};
  WindingBuild build =
      BuildWindings(inputs.core, inputs.stack, std::span(wires.data(), a.windings.size()));
  // BuildWindings returns its windings in the order of wires, so index w matches.
  for (std::size_t w = 0; w < a.windings.size(); ++w) a.windings[w].build = std::move(build.windings[w]);
  a.misfit = build.misfit;
  a.build = build.build;
  a.hole = build.hole;
  a.fill = build.fill;
  // A fill exactly at the limit is still within it.
  a.fillWithinLimit = build.fill <= settings.fillLimit;
  a.Kw = r.Kw;
  a.coreLoss = r.coreLoss;
  // A result that does not fit still succeeds, but without thermal, loss or copper; Concerns
  // reports DoesNotFit.
  if (!a.fits()) return a;

  std::array<HeatedWinding, 1 + calc::kSecondaryCount> heated{};
  std::array<double, 1 + calc::kSecondaryCount> fr{};
  for (std::size_t w = 0; w < a.windings.size(); ++w) {
    const WindingAnalysis& wa = a.windings[w];
    fr[w] = WindingFR(wa.build, wa.wire, r.skinDepth);
    heated[w] = {wa.build.length, wa.wire, fr[w], wa.Irms, wa.Idc};
  }
  ThermalResult t;
  // The surface is that of the wound core, grown by the build.
  t.surface = calc::WoundSurface(inputs.core, inputs.stack, a.build);
  const ThermalBalance balance =
      SolveThermal(std::span(heated.data(), a.windings.size()), r.coreLoss, t.surface, settings.ambient);
  for (std::size_t w = 0; w < a.windings.size(); ++w)
    a.windings[w].copper = WindingCopper{balance.Rdc[w], fr[w], balance.Pcu[w]};
  t.copperLoss = balance.copperLoss;
  t.rise = balance.rise;
  t.temperature = balance.temperature;
  t.converged = balance.converged;
  t.passes = balance.passes;
  a.thermal = t;
  const double total = r.coreLoss + t.copperLoss;
  a.loss = MagneticLoss{total, LossShare(total, a.outputPower)};
  return a;
}

Verdict VerdictOf(Concern concern) {
  // The table is indexed by the Concern's value, so its rows must follow the enum's order and
  // number Concern::Count.
  constexpr std::array<Verdict, static_cast<std::size_t>(Concern::Count)> kVerdicts{
      Verdict::Trouble,  // DoesNotFit
      Verdict::Trouble,  // NotConverged
      Verdict::Trouble,  // TooHot
      Verdict::Caution,  // Warm
      Verdict::Trouble,  // LossOverBudget
      Verdict::Caution,  // LossHigh
      Verdict::Caution,  // FillOverLimit
      Verdict::Caution,  // KwOverLimit
      Verdict::Trouble,  // CornerInvalid
      Verdict::Caution,  // BeyondCurve
  };
  return kVerdicts[static_cast<std::size_t>(concern)];
}

std::vector<Concern> Concerns(const Analysis& a) {
  std::vector<Concern> c;
  if (!a.fits()) c.push_back(Concern::DoesNotFit);
  if (a.thermal) {
    if (!a.thermal->converged) c.push_back(Concern::NotConverged);
    // Anything above 130 °C is TooHot, and anything above 110 °C up to 130 °C is Warm.
    if (a.thermal->temperature > kWindingTemperatureLimit) {
      c.push_back(Concern::TooHot);
    } else if (a.thermal->temperature > kWindingTemperatureLimit - kWindingTemperatureMargin) {
      c.push_back(Concern::Warm);
    }
  }
  if (a.loss) {
    // Written so that an undefined share counts as over the budget.
    if (!(a.loss->share <= a.settings.lossBudget)) {
      c.push_back(Concern::LossOverBudget);
    } else if (a.loss->share > kLossBudgetCaution * a.settings.lossBudget) {
      c.push_back(Concern::LossHigh);
    }
  }
  if (!a.fillWithinLimit) c.push_back(Concern::FillOverLimit);
  if (a.Kw > calc::kWindowFillWarning) c.push_back(Concern::KwOverLimit);
  const auto any = [&](auto pred) { return std::any_of(a.corners.begin(), a.corners.end(), pred); };
  // A corner that cannot run is counted only as invalid; BeyondCurve looks at valid corners with
  // no retained permeability.
  if (any([](const ToleranceCorner& k) { return !k.valid; })) c.push_back(Concern::CornerInvalid);
  if (any([](const ToleranceCorner& k) { return k.valid && !k.muRetained; })) c.push_back(Concern::BeyondCurve);
  return c;
}

Verdict Judge(const std::vector<Concern>& concerns) {
  Verdict v = Verdict::Good;
  // max works because Verdict is declared Good < Caution < Trouble.
  for (Concern c : concerns) v = std::max(v, VerdictOf(c));
  return v;
}

}  // namespace quenmar::analysis
