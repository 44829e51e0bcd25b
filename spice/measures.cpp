/*
 * Builds the calculation's side of the comparison at one supply point: the primary figures come
 * from the run's operating point, and the secondary figures from that point's waveforms.
 */
#include "spice/measures.h"

#include <algorithm>
#include <cmath>

#include "calc/flyback.h"
#include "curves/waveforms.h"

namespace quenmar::spice {

common::Result<Measures, SpiceReason> CalculatedMeasures(const calc::DesignInputs& inputs, const calc::DesignResult& result,
                                                 calc::SupplyPoint point) {
  const auto waves = curves::MakeWaveforms(inputs, result, point);
  if (!waves) return common::Failure<SpiceReason>{SpiceReason::NoOffTime, 0, {}, {}};
  const calc::OperatingPoint& p = result.At(point);
  Measures m{p.Ipk, p.I1rms, p.Iin, p.continuity, {}};
  for (std::size_t k = 0; k < calc::kSecondaryCount; ++k) {
    // Only secondaries that have a waveform get an entry, numbered k + 1. The capacitor rms uses
    // the secondary peak over the off fraction 1 - duty.
    if (!waves->secondaries[k]) continue;
    const double io = inputs.secondaries[k].current;
    const double peak = calc::SecondaryPeak(io, p.continuity, 1 - p.duty);
    m.outputs.push_back({static_cast<int>(k) + 1, result.secondaries[k].Uout, waves->secondaries[k]->Rms(),
                         calc::OutputCapacitorRms(io, p.continuity, p.duty, peak)});
  }
  return m;
}

}  // namespace quenmar::spice
