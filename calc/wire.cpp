#include "calc/wire.h"

#include <cmath>
#include <numbers>

namespace quenmar::calc {

double RoundStrands(double x) {
  const double m = std::trunc(x);
  return std::sqrt((m + 1) / m) <= x / m ? m + 1 : m;
}

Wire ChooseWire(double I, double enteredDiameter, bool fullArea, const WireRule& rule) {
  constexpr double pi = std::numbers::pi;
  const double delta = rule.skinDepth;
  const double needed = I / rule.currentDensity;  // copper area the current needs [mm2]
  double x = 1;
  if (rule.useEnteredDiameters) {
    const double d = enteredDiameter;
    const double full = pi * d * d / 4;
    // A wire thicker than 2 delta carries current only in a ring of depth delta.
    const double effective = 2 * delta >= d ? full : pi * (d * delta - delta * delta);
    const double reference = fullArea ? full : effective;
    if (needed > reference) x = needed / reference;
    return {d, RoundStrands(x), effective};
  }
  const double skinArea = pi * delta * delta;
  if (needed > skinArea) x = needed / skinArea;
  const double s = RoundStrands(x);
  // Raised to the next hundredth of a millimetre, even when already a whole one.
  const double d = std::floor(100 * std::sqrt(4 * needed / (s * pi)) + 1) / 100;
  return {d, s, pi * d * d / 4};
}

}  // namespace quenmar::calc
