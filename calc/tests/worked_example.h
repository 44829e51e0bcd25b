// The worked example on numbers: the design every engine test, benchmark and
// fuzz target starts from.
#pragma once

#include "calc/design.h"

namespace quenmar::test {

// DC 200/290/350 V, 100 kHz, 125 V reflected, 600 V switch, Rds(on)
// 1.2 Ohm, 50 % continuity, outputs 24 V 2 A and 14 V 0.02 A with 0.8 V
// diodes, one ring D 27,69 of 60u Kool Mu (Ae = 65.4 mm2, le = 63.5 mm).
inline calc::DesignInputs WorkedExample() {
  calc::DesignInputs in;
  in.supplyMin = 200;
  in.supplyNom = 290;
  in.supplyMax = 350;
  in.frequency = 100;
  in.reflectedVoltage = 125;
  in.switchRating = 600;
  in.currentDensity = 5;
  in.switchDropFromRds = true;
  in.switchRds = 1.2;
  in.switchSaturation = 1;
  in.continuityPercent = 50;
  in.secondaries[0] = {24, 2, 0.8, 0.6};
  in.secondaries[1] = {14, 0.02, 0.8, 0.2};
  in.primaryWireDiameter = 0.38;
  in.core = {27.69, 14.1, 11.99, 65.4, 63.5};
  in.stack = 1;
  in.material = calc::Materials()[8];  // 60u Kool Mu Magnetics
  in.lossFormula = calc::LossFormula::PowerLaw;
  return in;
}

}  // namespace quenmar::test
