// The wound design at the edges of the core's AL tolerance: the turns stay,
// the primary inductance moves with AL, and the operating points follow.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "calc/design.h"

namespace quenmar::analysis {

struct ToleranceCorner {
  double factor = 1;  // L1 / the run's L1
  // False when the minimum-supply passes leave no voltage across the primary,
  // the duty cycle reaches 1 or a number is not finite; nothing below is set then.
  bool valid = false;
  double L1 = 0;  // [uH]
  std::array<calc::OperatingPoint, calc::kSupplyPointCount> points{};  // by SupplyPoint
  double Bac = 0;  // [T] at minimum supply
  double Bpk = 0;  // [T] at the minimum-supply peak current
  double Hpk = 0;  // [A/m] at the minimum-supply peak current
  // Fraction of the initial permeability left at Hpk; none beyond the
  // material's curve, where the calculation stops for field strength.
  std::optional<double> muRetained;
  double coreLoss = 0;  // [W] at Bac

  const calc::OperatingPoint& At(calc::SupplyPoint p) const { return points[static_cast<std::size_t>(p)]; }
};

// The design of result (solved from inputs) with the run's L1 times factor,
// by the run's own operating-point formulas.
ToleranceCorner CornerAt(const calc::DesignInputs& inputs, const calc::DesignResult& result, double factor);

// The corners at (1 - tolerance), 1 and (1 + tolerance) times the run's L1.
inline constexpr std::size_t kCornerCount = 3;
std::array<ToleranceCorner, kCornerCount> WorstCase(const calc::DesignInputs& inputs, const calc::DesignResult& result,
                                           double tolerance);

}  // namespace quenmar::analysis
