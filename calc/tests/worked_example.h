// The worked example on numbers: the design every engine test, benchmark and
// fuzz target starts from.
#pragma once

#include "calc/design.h"

namespace quenmar::test {

// DC 200/290/350 V, 100 kHz, 125 V reflected, 600 V switch, Rds(on)
// 1.2 Ohm, 50 % continuity, outputs 24 V 2 A and 14 V 0.02 A with 0.8 V
// diodes, one ring D 27,69 of 60u Kool Mu (Ae = 65.4 mm2, le = 63.5 mm).
inline DesignInputs WorkedExample() {
  DesignInputs in;
  in.Umin = 200;
  in.Unom = 290;
  in.Umax = 350;
  in.F = 100;
  in.Umirror = 125;
  in.Utrmax = 600;
  in.j = 5;
  in.rdsMode = true;
  in.Rds = 1.2;
  in.Unas = 1;
  in.Iccm = 50;
  in.secondaries[0] = {24, 2, 0.8, 0.6};
  in.secondaries[1] = {14, 0.02, 0.8, 0.2};
  in.d11 = 0.38;
  in.core = {27.69, 14.1, 11.99, 65.4, 63.5};
  in.stack = 1;
  in.material = Materials()[8];  // 60u Kool Mu Magnetics
  in.lossFormula = LossFormula::PowerLaw;
  return in;
}

}  // namespace quenmar::test
