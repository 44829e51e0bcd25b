// The built-in catalogue of the 15 core materials.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quenmar::calc {

struct MaterialEntry {
  std::string_view name;  // UTF-8, as the material list shows it
  std::string_view key;   // its presence in a material name selects the entry
  double muInitial;
  std::array<double, 10> rollOff;    // fraction of muInitial at H = 0, 100, 200, ... 25600 A/m; 0 = beyond the curve
  std::array<double, 4> lossCoeffs;  // a, b, c, d (d: MicroMetals formula only)
};

inline constexpr std::size_t kMaterialCount = 15;
const std::array<MaterialEntry, kMaterialCount>& Materials();

// First entry (catalogue order) whose key occurs in name; nothing when none.
std::optional<std::size_t> FindMaterial(std::string_view name);
// Field strength [A/m] of catalogue point i of a roll-off (MaterialEntry::rollOff):
// 0, then 100 A/m doubling up to 25600 A/m.
double RollOffGridField(std::size_t i);
// Fraction of muInitial at field strength H [A/m]; nothing beyond the curve.
std::optional<double> RollOffFactor(const MaterialEntry& entry, double H);
// The loss formulas: MicroMetals mixes Pv = f / (a/B^3 + b/B^2.3 + c/B^1.65) + d F^2 B^2
// (Micrometals' curve fit of hysteresis and eddy-current loss, its catalogue), the
// others the power law Pv = a B^b F^c (Steinmetz 1892, with a frequency exponent).
enum class LossFormula : std::uint8_t { PowerLaw, MicroMetals };
// The formula a material name asks for: MicroMetals when the name says so.
LossFormula LossFormulaFor(std::string_view name);

// Core loss [mW/cm3] for flux amplitude B [T] at F [kHz].
double CoreLossDensity(LossFormula formula, const MaterialEntry& entry, double B, double F);
// Core loss [W] of a volume [cm3] at a loss density [mW/cm3].
double CoreLoss(double lossDensity, double volume);

}  // namespace quenmar::calc
