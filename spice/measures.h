// The quantities the simulation and the calculation are compared on.
#pragma once

#include <vector>

#include "calc/design.h"
#include "common/failure.h"
#include "spice/spice_reason.h"

namespace quenmar::spice {

struct OutputMeasures {
  int row = 0;
  double Uout = 0;  // [V] mean output voltage
  double Irms = 0;  // [A] rms current of the secondary
  double Ic = 0;    // [A] rms current of the output capacitor
};

// The compared quantities, from the calculation or from the simulation.
struct Measures {
  double Ipk = 0;         // [A] primary peak
  double I1rms = 0;       // [A] primary rms
  double Iin = 0;         // [A] mean input current
  double continuity = 0;  // minimum / peak of the magnetizing current
  std::vector<OutputMeasures> outputs;  // by the bench's outputs
};

// The calculation's side at the supply point: the primary of the run's
// point, and the secondaries of the run's waveforms there (at minimum supply
// exactly the run's Irms and Ic).
common::Result<Measures, SpiceReason> CalculatedMeasures(const calc::DesignInputs& inputs, const calc::DesignResult& result,
                                                 calc::SupplyPoint point);

}  // namespace quenmar::spice
