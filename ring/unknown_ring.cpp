/*
 * Works out a toroid's effective path length, area and volume, and names its likely material from
 * a measured inductance. RingFromDimensions checks the sizes and the stack count. BareRing then
 * removes the coating and applies the rectangular-section formulas, and Stacked multiplies the
 * area by the number of rings. RingFromLibraryCore keeps the library entry's own Ae and le and
 * computes only a missing one from the dimensions. IdentifyMaterial turns turns and inductance
 * into AL and mu, ranks the catalogue by log ratio and judges the nearest entry by tolerance.
 */
#include "ring/unknown_ring.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "calc/finite.h"
#include "calc/ring.h"
#include "calc/units.h"

namespace quenmar::ring {
namespace {

constexpr double kNanoPerMicro = 1000.0;   // AL [nH] from L [uH]

common::Failure<RingError> Refuse(RingError reason, std::string subject = {}) {
  return common::Failure<RingError>{reason, 0, std::move(subject), {}};
}

// The first dimension that is no finite positive number, or OD not above ID:
// the ring check of every core, asked about the size alone (Ae and le are
// what is being found).
std::optional<common::Failure<RingError>> CheckDimensions(double OD, double ID, double H) {
  // Ae and le are passed as 1 so that the shared check judges only OD, ID and H.
  constexpr double kSizeOnly = 1;
  const std::optional<calc::RingValue> bad = calc::FirstNonRingValue({OD, ID, H, kSizeOnly, kSizeOnly});
  if (!bad) return std::nullopt;
  // If OD is flagged while OD itself is positive and finite, the refusal is OD not above ID. Any
  // other flag names the offending value as the subject.
  if (*bad == calc::RingValue::OD && calc::IsPositiveFinite(OD)) return Refuse(RingError::OuterNotAboveInner);
  return Refuse(RingError::NotPositive, std::string(calc::RingValueSymbol(*bad)));
}

struct Section {
  double le_mm, Ae_mm2;  // of one ring
};

// The bare ring's le and Ae; the dimensions are checked already.
common::Result<Section, RingError> BareRing(double OD, double ID, double H, double coating_mm) {
  // A NaN or infinite coating fails isfinite, and a negative one is refused too.
  if (!std::isfinite(coating_mm) || coating_mm < 0) return Refuse(RingError::BadCoating);
  const double r1 = ID / 2 + coating_mm;
  const double r2 = OD / 2 - coating_mm;
  const double h = H - 2 * coating_mm;
  // The negated comparisons also refuse NaN. For example, 27.7 x 14.1 with 3.4 mm of coating gives
  // r1 = 7.05 + 3.4 = 10.45 and r2 = 13.85 - 3.4 = 10.45, so r2 is not above r1 and the ring is
  // refused.
  if (!(r2 > r1) || !(h > 0)) return Refuse(RingError::CoatingLeavesNoRing);
  // IEC 60205, 2016: rectangular-section toroid, le = C1^2/C2, Ae = C1/C2.
  const double logRatio = std::log(r2 / r1);
  const double reciprocalGap = 1 / r1 - 1 / r2;  // [1/mm]
  // For a 10 x 5 x 4 ring: r1 = 2.5 and r2 = 5, so ln 2 = 0.693147 and the gap is 0.2. That gives
  // le = 2 pi x 0.693147 / 0.2 = 21.776 mm and Ae = 4 x 0.480453 / 0.2 = 9.609 mm2.
  return Section{2 * std::numbers::pi * logRatio / reciprocalGap, h * logRatio * logRatio / reciprocalGap};
}

RingParameters Stacked(Section one, int stack) {
  RingParameters p;
  p.stack = stack;
  p.le_mm = one.le_mm;
  // Stacking multiplies only the area; le stays that of one ring. Ve is then taken from the
  // stacked area.
  p.Ae_mm2 = one.Ae_mm2 * stack;
  p.Ve_cm3 = p.Ae_mm2 * p.le_mm / calc::kMm3PerCm3;
  return p;
}

}  // namespace

common::Result<RingParameters, RingError> RingFromDimensions(const RingInput& ring) {
  if (auto bad = CheckDimensions(ring.OD_mm, ring.ID_mm, ring.H_mm)) return *bad;
  if (ring.stack < 1) return Refuse(RingError::BadStack);
  const common::Result<Section, RingError> one = BareRing(ring.OD_mm, ring.ID_mm, ring.H_mm, ring.coating_mm);
  if (!one) return one.failure();
  return Stacked(*one, ring.stack);
}

common::Result<RingParameters, RingError> RingFromLibraryCore(const calc::CoreDimensions& core, double coating_mm,
                                                       int stack) {
  // The stack count is checked first, even when the entry already has both figures.
  if (stack < 1) return Refuse(RingError::BadStack);
  Section one{core.le, core.Ae};
  // A missing figure is one that is zero, negative or NaN. In that case the dimensions must form a
  // valid ring, even if only one figure is absent.
  if (!calc::IsPositiveFinite(one.le_mm) || !calc::IsPositiveFinite(one.Ae_mm2)) {
    if (auto bad = CheckDimensions(core.OD, core.ID, core.H)) return *bad;
    const common::Result<Section, RingError> computed = BareRing(core.OD, core.ID, core.H, coating_mm);
    if (!computed) return computed.failure();
    // A figure the entry already has wins over the computed one.
    if (!calc::IsPositiveFinite(one.le_mm)) one.le_mm = computed->le_mm;
    if (!calc::IsPositiveFinite(one.Ae_mm2)) one.Ae_mm2 = computed->Ae_mm2;
  }
  return Stacked(one, stack);
}

common::Result<Identification, RingError> IdentifyMaterial(const RingParameters& ring, const Measurement& coil) {
  if (!calc::IsPositiveFinite(ring.Ae_mm2)) return Refuse(RingError::NotPositive, "Ae");
  if (!calc::IsPositiveFinite(ring.le_mm)) return Refuse(RingError::NotPositive, "le");
  if (coil.turns < 1) return Refuse(RingError::BadTurns);
  if (!calc::IsPositiveFinite(coil.L_uH)) return Refuse(RingError::NotPositive, "L");

  Identification id;
  const double n2 = static_cast<double>(coil.turns) * coil.turns;
  // AL in nH is 1000 x L[uH] / N^2. For example, 38.8 uH on 20 turns gives 1000 x 38.8 / 400 = 97
  // nH.
  id.AL_nH = kNanoPerMicro * coil.L_uH / n2;
  // L = mu mu0 N^2 Ae / le; kMu0 [uH/m] with lengths in mm.
  // Lengths are in mm, kMu0 is per metre.
  id.mu = coil.L_uH * ring.le_mm * calc::kMilliPerUnit / (calc::kMu0 * n2 * ring.Ae_mm2);
  // A huge L or an extreme ring can overflow, or leave mu not above zero. Such a result is refused
  // as a bad L.
  if (!std::isfinite(id.mu) || !std::isfinite(id.AL_nH) || !(id.mu > 0)) return Refuse(RingError::NotPositive, "L");
  id.fewTurns = coil.turns < kFewTurns;

  const auto& materials = calc::Materials();
  for (std::size_t i = 0; i < materials.size(); ++i)
    id.ranked[i] = {i, id.mu / materials[i].muInitial - 1};
  // The distance is |ln(mu / mu_i)|, so being twice too high counts the same as being half as
  // much. For mu 50: ln(55/50) = 0.095 beats ln(60/50) = 0.182.
  const auto distance = [&](const MaterialMatch& m) { return std::abs(std::log(id.mu / m.entry().muInitial)); };
  // A stable sort keeps catalogue order among materials with equal mu_i, so the first listed one
  // leads.
  std::stable_sort(id.ranked.begin(), id.ranked.end(),
                   [&](const MaterialMatch& a, const MaterialMatch& b) { return distance(a) < distance(b); });
  // The verdict uses the nearest material's linear deviation, not its log distance.
  const double nearest = std::abs(id.ranked.front().deviation);
  id.verdict = nearest <= kMatchTolerance   ? MaterialVerdict::Match
               : nearest <= kCloseTolerance ? MaterialVerdict::Close
                                            : MaterialVerdict::None;
  return id;
}

std::string_view PaintCode(const calc::MaterialEntry& material) {
  // Only materials using the MicroMetals loss formula have a paint code; for any other, the result
  // is empty.
  if (calc::LossFormulaFor(material.name) != calc::LossFormula::MicroMetals) return {};
  constexpr std::string_view kMaker = " MicroMetals";
  const std::string_view name = material.name;
  const std::size_t from = name.find(' ');
  const std::size_t to = name.rfind(kMaker);
  if (from == std::string_view::npos || to == std::string_view::npos || to <= from) return {};
  // The paint code is the text between the first space and " MicroMetals". For example, "-26
  // Yellow-White MicroMetals" gives "Yellow-White".
  return name.substr(from + 1, to - from - 1);
}

}  // namespace quenmar::ring
