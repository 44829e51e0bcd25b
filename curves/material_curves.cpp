#include "curves/material_curves.h"

#include <algorithm>
#include <cmath>

#include "calc/flyback.h"

namespace quenmar::curves {
namespace {

constexpr std::size_t kGridPoints = std::tuple_size_v<decltype(calc::MaterialEntry::rollOff)>;

// Default axes: where powder-core designs sit, with room on both sides.
constexpr double kFieldAxisMin = 10.0;   // [A/m]
constexpr double kFieldAxisMax = 1.0e5;  // [A/m]
constexpr double kFluxAxisMin = 1.0e-3;  // [T]
constexpr double kFluxAxisMax = 1.0;     // [T]

// The axis [lo, hi] widened by whole decades until it holds x.
void TakeIn(double x, double& lo, double& hi) {
  if (!(x > 0) || !std::isfinite(x)) return;
  if (x < lo) lo = std::pow(10.0, std::floor(std::log10(x)));
  if (x > hi) hi = std::pow(10.0, std::ceil(std::log10(x)));
}

// n points from lo to hi, evenly spaced on a logarithmic axis, both ends exact.
std::vector<double> LogSpaced(double lo, double hi, std::size_t n) {
  std::vector<double> x(n);
  const double ratio = hi / lo;
  const double steps = n > 1 ? static_cast<double>(n - 1) : 1.0;
  for (std::size_t j = 0; j < n; ++j) x[j] = lo * std::pow(ratio, static_cast<double>(j) / steps);
  if (n > 0) x.front() = lo;
  if (n > 1) x.back() = hi;
  return x;
}

bool OnAxis(double x, double lo, double hi) { return x >= lo && x <= hi; }

}  // namespace

RollOffCurve MakeRollOffCurve(const calc::MaterialEntry& m, std::optional<CurvePoint> operating,
                              std::size_t samples) {
  RollOffCurve c;
  c.hMin = kFieldAxisMin;
  c.hMax = kFieldAxisMax;
  c.operating = operating;
  if (operating) TakeIn(operating->x, c.hMin, c.hMax);

  // The curve runs up to the first catalogue point at which the calculation
  // finds no permeability; the catalogue's figure there is the value the last
  // segment runs into.
  std::size_t last = kGridPoints - 1;
  for (std::size_t i = 1; i < kGridPoints; ++i) {
    if (!calc::RollOffFactor(m, calc::RollOffGridField(i))) {
      c.end = calc::RollOffGridField(i);
      last = i;
      break;
    }
  }
  for (std::size_t i = 1; i <= last; ++i) {
    const double h = calc::RollOffGridField(i);
    if (OnAxis(h, c.hMin, c.hMax) && (c.end || calc::RollOffFactor(m, h)))
      c.catalogue.push_back({h, m.rollOff[i]});
  }
  if (c.end && *c.end > c.hMax) c.end.reset();

  c.points = c.catalogue;
  for (double h : LogSpaced(c.hMin, c.hMax, samples)) {
    if (c.end && h >= *c.end) break;
    if (const auto f = calc::RollOffFactor(m, h)) c.points.push_back({h, *f});
  }
  // By rising H; where a sample falls on a catalogue point, the catalogue's
  // point (placed first) stays.
  std::stable_sort(c.points.begin(), c.points.end(),
                   [](const CurvePoint& a, const CurvePoint& b) { return a.x < b.x; });
  c.points.erase(std::unique(c.points.begin(), c.points.end(),
                             [](const CurvePoint& a, const CurvePoint& b) { return a.x == b.x; }),
                 c.points.end());
  return c;
}

LossCurve MakeLossCurve(calc::LossFormula formula, const calc::MaterialEntry& m, double F,
                        std::optional<CurvePoint> operating, std::size_t samples) {
  LossCurve c;
  c.bMin = kFluxAxisMin;
  c.bMax = kFluxAxisMax;
  c.F = F;
  c.operating = operating;
  if (operating) TakeIn(operating->x, c.bMin, c.bMax);
  for (double b : LogSpaced(c.bMin, c.bMax, samples)) {
    const double pv = calc::CoreLossDensity(formula, m, b, F);
    if (std::isfinite(pv) && pv > 0) c.points.push_back({b, pv});
  }
  return c;
}

std::optional<DesignCurves> MakeDesignCurves(const calc::DesignInputs& in, const calc::DesignResult& r,
                                             calc::SupplyPoint point) {
  if (!in.material) return std::nullopt;
  CurvePoint loss{r.Bac, r.lossDensity};
  if (point != calc::SupplyPoint::Min) {
    loss.x = calc::FluxSwingAmplitude(r.L1, r.At(point).deltaI, r.N1, r.aeEff);
    loss.y = calc::CoreLossDensity(in.lossFormula, *in.material, loss.x, in.frequency);
  }
  return DesignCurves{MakeRollOffCurve(*in.material, CurvePoint{r.H, r.muRatio}),
                      MakeLossCurve(in.lossFormula, *in.material, in.frequency, loss)};
}

}  // namespace quenmar::curves
