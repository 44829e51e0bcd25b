/*
 * Sets the calculated and simulated measures of a Simulation side by side as rows, each with its
 * relative deviation, and grades a row's deviation into three classes against the header's two
 * thresholds.
 */
#include "spice/comparison.h"

#include <cmath>

#include "calc/units.h"

namespace quenmar::spice {

namespace {

ComparisonRow Row(Quantity q, int row, double calculated, double simulated) {
  ComparisonRow r{q, row, calculated, simulated, std::nullopt};
  // Dividing by the magnitude keeps the sign meaning simulated above calculated: calculated 2,
  // simulated 2.2 gives 0.1 times calc::kPercent.
  if (calculated != 0) r.deviation = (simulated - calculated) / std::abs(calculated) * calc::kPercent;
  return r;
}

}  // namespace

std::vector<ComparisonRow> Compare(const Simulation& s) {
  const Measures& c = s.calculated;
  const Measures& m = s.simulated;
  std::vector<ComparisonRow> rows{
      Row(Quantity::Ipk, 0, c.Ipk, m.Ipk),
      Row(Quantity::I1rms, 0, c.I1rms, m.I1rms),
      Row(Quantity::Iin, 0, c.Iin, m.Iin),
      Row(Quantity::Continuity, 0, c.continuity, m.continuity),
  };
  // Outputs pair by index and stop at the shorter list; the row number comes from the calculated
  // side.
  for (std::size_t k = 0; k < c.outputs.size() && k < m.outputs.size(); ++k) {
    const int row = c.outputs[k].row;
    rows.push_back(Row(Quantity::Uout, row, c.outputs[k].Uout, m.outputs[k].Uout));
    rows.push_back(Row(Quantity::Irms, row, c.outputs[k].Irms, m.outputs[k].Irms));
    rows.push_back(Row(Quantity::Ic, row, c.outputs[k].Ic, m.outputs[k].Ic));
  }
  return rows;
}

DeviationClass Classify(const ComparisonRow& r) {
  if (!r.deviation) return DeviationClass::Plain;
  const double d = std::abs(*r.deviation);
  // Both bounds are inclusive, so a deviation of exactly 5 is plain and exactly 20 is amber.
  if (d <= kPlainDeviation) return DeviationClass::Plain;
  return d <= kAmberDeviation ? DeviationClass::Amber : DeviationClass::Red;
}

}  // namespace quenmar::spice
