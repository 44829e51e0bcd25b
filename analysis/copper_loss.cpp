#include "analysis/copper_loss.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenmar::analysis {

double DcResistance(double length, const calc::Wire& wire, double T) {
  const double area = wire.strands * std::numbers::pi * wire.diameter * wire.diameter / 4;  // [mm2]
  return kCopperResistivity * (1 + kCopperTemperatureCoefficient * (T - kResistivityReference)) *
         length / area;
}

double PenetrationRatio(double diameter, double skinDepth, double porosity) {
  return std::pow(std::numbers::pi / 4, 0.75) * (diameter / skinDepth) * std::sqrt(porosity);
}

double DowellFactor(double Delta, int layers) {
  const double m2 = static_cast<double>(layers) * layers;
  // Below this the closed form loses its digits to cancellation (and is 0/0
  // at 0); the series 1 + (5 m^2 - 1) Delta^4 / 45 is exact to the Delta^8 term.
  constexpr double kSeriesBelow = 1e-2;
  // Above this sinh and cosh agree to the last digit (and overflow further on):
  // s1 and s2 are 1.
  constexpr double kAsymptoticAbove = 20;
  if (Delta < kSeriesBelow) return 1 + (5 * m2 - 1) * std::pow(Delta, 4) / 45;
  double s1 = 1, s2 = 1;
  if (Delta <= kAsymptoticAbove) {
    const double x = 2 * Delta;
    s1 = (std::sinh(x) + std::sin(x)) / (std::cosh(x) - std::cos(x));
    s2 = (std::sinh(Delta) - std::sin(Delta)) / (std::cosh(Delta) + std::cos(Delta));
  }
  return Delta * (s1 + 2.0 / 3.0 * (m2 - 1) * s2);
}

double CopperLoss(double Rdc, double FR, double Irms, double Idc) {
  const double dc = Idc * Idc;
  const double ripple = std::max(Irms * Irms - dc, 0.0);
  return dc * Rdc + ripple * Rdc * FR;
}

ThermalBalance SolveThermal(std::span<const HeatedWinding> windings, double coreLoss, double surface,
                            double ambient) {
  ThermalBalance t;
  t.Rdc.resize(windings.size());
  t.Pcu.resize(windings.size());
  double rise = 0;  // the pass's input
  for (int pass = 1; pass <= kThermalPasses; ++pass) {
    t.passes = pass;
    t.temperature = ambient + rise;
    t.copperLoss = 0;
    for (std::size_t w = 0; w < windings.size(); ++w) {
      const HeatedWinding& h = windings[w];
      t.Rdc[w] = DcResistance(h.length, h.wire, t.temperature);
      t.Pcu[w] = CopperLoss(t.Rdc[w], h.FR, h.Irms, h.Idc);
      t.copperLoss += t.Pcu[w];
    }
    t.rise = calc::TemperatureRise(coreLoss + t.copperLoss, surface);
    if (std::abs(t.rise - rise) < kThermalTolerance) {
      t.converged = true;
      break;
    }
    rise = t.rise;
  }
  return t;
}

}  // namespace quenmar::analysis
