// The comparison of a simulation with the calculation, row by row, as the
// command line and the window show it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "spice/simulation.h"

namespace quenmar::spice {

enum class Quantity : std::uint8_t { Ipk, I1rms, Iin, Continuity, Uout, Irms, Ic };

struct ComparisonRow {
  Quantity quantity{};
  int row = 0;  // the output of Uout, Irms and Ic; 0 for the primary's
  double calculated = 0, simulated = 0;
  // (simulated - calculated) / calculated [%]; none when calculated is 0.
  std::optional<double> deviation;
};

// The primary's four rows, then Uout, Irms and Ic of each output.
std::vector<ComparisonRow> Compare(const Simulation& s);

// How grave a deviation looks: within kPlainDeviation plain, up to
// kAmberDeviation amber, beyond it red.
inline constexpr double kPlainDeviation = 5, kAmberDeviation = 20;  // [%]
enum class DeviationClass : std::uint8_t { Plain, Amber, Red };
DeviationClass Classify(const ComparisonRow& r);

// "Iпик, А", "Uвых1, В" ... (the names every output shares, Russian units).
std::string QuantityName(const ComparisonRow& r);

}  // namespace quenmar::spice
