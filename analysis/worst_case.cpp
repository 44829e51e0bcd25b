/*
 * Rebuilds a solved design with its primary inductance scaled by a factor while the turns stay the
 * same. CornerAt finds the minimum-supply point first, and that search can fail. It then finds the
 * nominal and maximum points at the run's bus voltages. Flux, field, core loss and retained
 * permeability all come from the minimum-supply point. WorstCase evaluates three such corners.
 */
#include "analysis/worst_case.h"

#include <cmath>

namespace quenmar::analysis {

ToleranceCorner CornerAt(const calc::DesignInputs& inputs, const calc::DesignResult& r, double factor) {
  ToleranceCorner c;
  c.factor = factor;
  if (!inputs.material) return c;  // a solved design always has one
  const calc::Primary primary{r.reflected, r.L1 * factor, inputs.frequency, r.energy};
  const auto min = calc::MinimumSupplyPoint(primary, r.At(calc::SupplyPoint::Min).bus, r.startDrop,
                                            inputs.switchDropFromRds, inputs.switchRds);
  // No minimum-supply point: the corner goes back with only factor set and valid false.
  if (!min) return c;
  const auto at = [&](calc::SupplyPoint p) -> calc::OperatingPoint& {
    return c.points[static_cast<std::size_t>(p)];
  };
  at(calc::SupplyPoint::Min) = min->point;
  for (calc::SupplyPoint p : {calc::SupplyPoint::Nom, calc::SupplyPoint::Max})
    at(p) = calc::PointAt(primary, r.At(p).bus);

  const calc::OperatingPoint& lowest = at(calc::SupplyPoint::Min);
  c.L1 = primary.L1;
  // The run's own formulas, so that the middle corner gives the run's
  // figures again to the last bit.
  c.Bac = calc::FluxSwingAmplitude(c.L1, lowest.deltaI, r.N1, r.aeEff);
  c.Bpk = calc::FluxDensity(c.L1, lowest.Ipk, r.N1, r.aeEff);
  c.Hpk = calc::FieldStrength(r.N1, lowest.Ipk, inputs.core.le);
  c.coreLoss = calc::CoreLoss(
      calc::CoreLossDensity(inputs.lossFormula, *inputs.material, c.Bac, inputs.frequency), r.Ve);
  c.muRetained = calc::RollOffFactor(*inputs.material, c.Hpk);

  bool valid = std::isfinite(c.L1) && std::isfinite(c.Bac) && std::isfinite(c.Bpk) &&
               std::isfinite(c.Hpk) && std::isfinite(c.coreLoss);
  for (const calc::OperatingPoint& p : c.points)
    valid = valid && std::isfinite(p.duty) && p.duty < 1 && std::isfinite(p.continuity) &&
            std::isfinite(p.Ipk) && std::isfinite(p.Iin) && std::isfinite(p.I1rms);
  // A fresh corner is returned so that no partly computed figure stays set when valid is false.
  if (!valid) {
    ToleranceCorner invalid;
    invalid.factor = factor;
    return invalid;
  }
  c.valid = true;
  return c;
}

// For example, tolerance 0.1 gives factors 0.9, 1 and 1.1, and the middle corner repeats the run
// itself.
std::array<ToleranceCorner, kCornerCount> WorstCase(const calc::DesignInputs& inputs, const calc::DesignResult& result,
                                           double tolerance) {
  return {CornerAt(inputs, result, 1 - tolerance), CornerAt(inputs, result, 1),
          CornerAt(inputs, result, 1 + tolerance)};
}

}  // namespace quenmar::analysis
