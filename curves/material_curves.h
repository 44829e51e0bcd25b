// The material's curves a design sits on: the permeability roll-off under DC
// bias and the core-loss density against the flux swing, as the calculation
// reads them from the catalogue, with the design's operating point on each.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "calc/design.h"
#include "calc/materials.h"

namespace quenmar::curves {

struct CurvePoint {
  double x = 0, y = 0;
  friend bool operator==(const CurvePoint&, const CurvePoint&) = default;
};

inline constexpr std::size_t kCurveSamples = 200;  // log-spaced points of a drawn curve

// The fraction of the initial permeability a material keeps against the field
// strength, on a logarithmic axis from hMin to hMax [A/m]: RollOffFactor at
// the log-spaced samples and at the catalogue's own points, by rising H. The
// curve ends where the calculation finds nothing beyond it: its last point is
// the catalogue point there, which the curve approaches from below.
struct RollOffCurve {
  std::vector<CurvePoint> points;     // (H [A/m], mu / mu_initial)
  std::vector<CurvePoint> catalogue;  // the catalogue's points on the drawn curve
  std::optional<double> end;          // [A/m] from here on the calculation stops; none: past hMax
  double hMin = 0, hMax = 0;          // [A/m]
  std::optional<CurvePoint> operating;
};

// The axis runs from 10 A/m (a decade lower for every decade the operating
// field lies below it) to 100000 A/m.
RollOffCurve MakeRollOffCurve(const calc::MaterialEntry& m, std::optional<CurvePoint> operating = {},
                              std::size_t samples = kCurveSamples);

// The core-loss density of a material against the amplitude of the flux
// density at one frequency, both axes logarithmic.
struct LossCurve {
  // (B [T], Pv [mW/cm3]); points where Pv is not positive are left out.
  std::vector<CurvePoint> points;
  double bMin = 0, bMax = 0;  // [T]
  double F = 0;               // [kHz]
  std::optional<CurvePoint> operating;
};

// The axis runs from 1 mT to 1 T, widened by whole decades to take in the
// operating point.
LossCurve MakeLossCurve(calc::LossFormula formula, const calc::MaterialEntry& m, double F,
                        std::optional<CurvePoint> operating = {},
                        std::size_t samples = kCurveSamples);

// Both curves of a solved design, with its operating points: (H, mu_eff /
// mu_initial) on the roll-off, (Bac, Pv) at the given supply point on the
// loss curve (the run's own at the minimum). Nothing when the inputs name no
// material.
struct DesignCurves {
  RollOffCurve rollOff;
  LossCurve loss;
};
std::optional<DesignCurves> MakeDesignCurves(const calc::DesignInputs& in, const calc::DesignResult& r,
                                             calc::SupplyPoint point = calc::SupplyPoint::Min);

}  // namespace quenmar::curves
