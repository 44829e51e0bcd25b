// Copper loss of a ring's windings and the temperature the wound core reaches.
#pragma once

#include <span>
#include <vector>

#include "calc/design.h"
#include "calc/ring.h"
#include "calc/wire.h"

namespace quenmar::analysis {

inline constexpr double kCopperResistivity = 1.724e-5;  // [Ohm mm] at 20 °C
inline constexpr double kCopperTemperatureCoefficient = 0.00393;  // [1/K] about 20 °C
inline constexpr double kResistivityReference = 20;  // [°C]

// Resistance [Ohm] of length [mm] of the wire's strands in parallel at T [°C].
double DcResistance(double length, const calc::Wire& wire, double T);

// Dowell 1966 (Proc. IEE 113): penetration ratio of a layer of round wire:
// (pi/4)^0.75 (d / delta) sqrt(eta), d and delta [mm], eta the layer's porosity.
double PenetrationRatio(double diameter, double skinDepth, double porosity);
// Dowell 1966: AC-to-DC resistance ratio of a winding of m layers at penetration
// ratio Delta: Delta [s1(Delta) + 2/3 (m^2 - 1) s2(Delta)]. 1 at Delta = 0.
double DowellFactor(double Delta, int layers);

// Loss [W] of a winding carrying a mean current Idc [A] and an rms current
// Irms [A]: Idc^2 Rdc + (Irms^2 - Idc^2) Rdc FR, the ripple part never
// below 0.
double CopperLoss(double Rdc, double FR, double Irms, double Idc);

// A winding's part in the thermal balance.
struct HeatedWinding {
  double length = 0;  // [mm]
  calc::Wire wire{};
  double FR = 1;
  double Irms = 0, Idc = 0;  // [A]
};

inline constexpr int kThermalPasses = 50;
inline constexpr double kThermalTolerance = 1e-9;  // [K]

// The last pass of the thermal loop: the temperature it took, the windings'
// resistance and loss at it, and the rise they give.
struct ThermalBalance {
  double temperature = 0;  // [°C] of the windings
  std::vector<double> Rdc;  // [Ohm] per winding
  std::vector<double> Pcu;  // [W] per winding
  double copperLoss = 0;    // [W]
  double rise = 0;          // [K] over the ambient
  bool converged = false;
  int passes = 0;
};

// From a rise of 0, each pass takes T = ambient + rise, the copper loss at T
// and the rise that loss and coreLoss [W] give from surface [cm2]; it stops
// once a pass changes the rise by less than kThermalTolerance, or after
// kThermalPasses passes (not converged).
ThermalBalance SolveThermal(std::span<const HeatedWinding> windings, double coreLoss, double surface,
                            double ambient);

}  // namespace quenmar::analysis
