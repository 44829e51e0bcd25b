// Wire and strand choice for one winding.
#pragma once

namespace quenmar::calc {

struct Wire {
  double diameter;  // [mm]
  double strands;   // whole number, kept as a double
  double area;      // [mm2] copper that carries current, per strand
};

struct WireRule {
  double currentDensity;  // J0 [A/mm2], > 0
  double skinDepth;       // delta [mm], > 0
  bool useEnteredDiameters;
};

// Whole strand count for a fractional count x >= 1: rises from m to m + 1
// once x reaches the geometric mean of m and m + 1.
double RoundStrands(double x);

// The wire of a winding with rms current I [A]. enteredDiameter [mm] is used
// when the rule says so (it must then be > 0); fullArea makes the strand
// count follow the whole wire section rather than the skin-limited one.
Wire ChooseWire(double I, double enteredDiameter, bool fullArea, const WireRule& rule);

}  // namespace quenmar::calc
