#include "calc/materials.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "calc/units.h"

namespace quenmar::calc {
namespace {

// Loss coefficients a, b, c, d. MicroMetals mixes use all four in
// Pv = f / (a/B^3 + b/B^2.3 + c/B^1.65) + d F^2 B^2; the others a, b, c in
// the power law Pv = a B^b F^c [mW/cm3, B in T, F in kHz].
constexpr std::array<MaterialEntry, kMaterialCount> kMaterials{{
    {"-2 Red-Clear MicroMetals", "-2 ", 10,
     {1, 1, 1, 1, 0.999, 0.998, 0.996, 0.987, 0.96, 0.883}, {0.004, 0.18929, 0.67821, 0.8}},
    {"-8 Yellow-Red MicroMetals", "-8", 35,
     {1, 1, 1, 1, 0.995, 0.979, 0.934, 0.824, 0.634, 0.427}, {0.0019, 0.12619, 0.22607, 0.5}},
    {"-18 Green-Red MicroMetals", "-18", 55,
     {1, 1, 0.999, 0.996, 0.984, 0.937, 0.801, 0.57, 0.359, 0.237}, {0.0008, 0.10726, 0.22607, 3.1}},
    {"-26 Yellow-White MicroMetals", "-26", 75,
     {1, 1, 0.996, 0.981, 0.935, 0.811, 0.586, 0.355, 0.199, 0.115}, {0.001, 0.0694, 0.47726, 19.0}},
    {"-45 Black-Black MicroMetals", "-45", 100,
     {1, 0.998, 0.993, 0.976, 0.918, 0.768, 0.533, 0.319, 0.181, 0.099}, {0.0012, 0.08202, 0.60285, 12.0}},
    {"-52 Green-Blue MicroMetals", "-52", 75,
     {1, 1, 1, 0.992, 0.957, 0.861, 0.667, 0.431, 0.251, 0.143}, {0.001, 0.0694, 0.5275, 6.9}},
    {"26u Kool Mu Magnetics", "26u Kool Mu", 26,
     {1, 0.999, 0.997, 0.995, 0.989, 0.975, 0.942, 0.857, 0.659, 0.35}, {120.0, 2.09, 1.46, 0}},
    {"40u Kool Mu Magnetics", "40u Kool Mu", 40,
     {1, 0.997, 0.994, 0.988, 0.975, 0.948, 0.883, 0.735, 0.452, 0.191}, {120.0, 2.09, 1.46, 0}},
    {"60u Kool Mu Magnetics", "60u Kool Mu", 60,
     {1, 0.995, 0.991, 0.981, 0.959, 0.91, 0.796, 0.56, 0.274, 0}, {193.0, 2.01, 1.29, 0}},
    {"75u Kool Mu Magnetics", "75u Kool Mu", 75,
     {1, 0.994, 0.987, 0.973, 0.943, 0.874, 0.719, 0.436, 0.163, 0}, {193.0, 2.01, 1.29, 0}},
    {"90u Kool Mu Magnetics", "90u Kool Mu", 90,
     {1, 0.991, 0.981, 0.962, 0.921, 0.833, 0.65, 0.358, 0.082, 0}, {193.0, 2.01, 1.29, 0}},
    {"125u Kool Mu Magnetics", "125u Kool Mu", 125,
     {1, 0.989, 0.978, 0.953, 0.894, 0.758, 0.494, 0.231, 0, 0}, {91.58, 2.2, 1.63, 0}},
    {"МП60 Россия", "МП60", 60,
     {1, 0.99, 0.983, 0.97, 0.947, 0.927, 0.853, 0.596, 0, 0}, {215.0, 1.13, 1.0, 0}},
    {"МП100 Россия", "МП100", 100,
     {1, 0.987, 0.977, 0.957, 0.924, 0.87, 0.753, 0.312, 0, 0}, {215.0, 1.13, 1.0, 0}},
    {"МП140 Россия", "МП140", 140,
     {1, 0.975, 0.967, 0.933, 0.833, 0.81, 0.64, 0.228, 0, 0}, {215.0, 1.13, 1.0, 0}},
}};

// A lookup walks the keys in catalogue order, so a name must not contain the
// key of an earlier entry ("-26 ..." must not match "-2 ").
constexpr bool NoNameHoldsAnEarlierKey() {
  for (std::size_t i = 0; i < kMaterials.size(); ++i)
    for (std::size_t k = 0; k < i; ++k)
      if (kMaterials[i].name.find(kMaterials[k].key) != std::string_view::npos) return false;
  return true;
}
static_assert(NoNameHoldsAnEarlierKey(), "a material name holds an earlier entry's key");

constexpr double kFirstGridField = 100.0;  // [A/m] point 1 of the roll-off axis
// Slightly below 100 so that a field exactly on a grid point (200, 400 ...)
// falls into the segment that begins there despite rounding of the logarithm.
constexpr double kSegmentDivisor = 99.999999999999;
constexpr double kLastSegmentStart = 8;  // segment e runs from point e to e+1

// The segment of a field H >= 100 A/m, trunc(log2(H / kSegmentDivisor)) + 1
// as the logarithm gives it. The quotient is at least 1, so away from a power
// of two its binary exponent is that whole part already; within 2^-30 of one,
// where the rounding of the logarithm (a few ulps) could decide, the
// logarithm itself is taken. Stays a double: a huge or infinite field must not
// be converted to an integer.
double SegmentNumber(double H) {
  constexpr int kFractionBits = std::numeric_limits<double>::digits - 1;
  constexpr std::uint64_t kFractionEnd = std::uint64_t{1} << kFractionBits;
  constexpr std::uint64_t kMargin = kFractionEnd >> 30;
  constexpr std::uint64_t kInfiniteExponent = 0x7ff;
  constexpr int kExponentBias = std::numeric_limits<double>::max_exponent - 1;
  const double quotient = H / kSegmentDivisor;
  const auto bits = std::bit_cast<std::uint64_t>(quotient);
  const std::uint64_t exponent = bits >> kFractionBits;  // no sign: the quotient is positive
  const std::uint64_t fraction = bits & (kFractionEnd - 1);
  if (exponent != kInfiniteExponent && fraction >= kMargin && fraction <= kFractionEnd - kMargin)
    return static_cast<double>(static_cast<int>(exponent) - kExponentBias) + 1;
  return std::trunc(std::log(quotient) / std::log(2.0)) + 1;
}

}  // namespace

const std::array<MaterialEntry, kMaterialCount>& Materials() { return kMaterials; }

std::optional<std::size_t> FindMaterial(std::string_view name) {
  for (std::size_t i = 0; i < kMaterials.size(); ++i)
    if (name.find(kMaterials[i].key) != std::string_view::npos) return i;
  return std::nullopt;
}

double RollOffGridField(std::size_t i) {
  // 100 A/m times a power of two is exact: the product is the value ldexp
  // gives, without its library call in every permeability pass.
  constexpr std::size_t kExactDoublings = 52;
  if (i == 0) return 0.0;
  if (i - 1 < kExactDoublings) return kFirstGridField * static_cast<double>(std::uint64_t{1} << (i - 1));
  return std::ldexp(kFirstGridField, static_cast<int>(i) - 1);
}

std::optional<double> RollOffFactor(const MaterialEntry& entry, double H) {
  const auto& r = entry.rollOff;
  if (std::isnan(H)) return std::nullopt;
  if (H < kFirstGridField) return r[0] - H * (r[0] - r[1]) / kFirstGridField;
  const double e = SegmentNumber(H);
  if (!(e <= kLastSegmentStart)) return std::nullopt;
  const auto i = static_cast<std::size_t>(e);
  if (r[i + 1] == 0) return std::nullopt;
  const double segmentStart = RollOffGridField(i);
  return r[i] - (r[i] - r[i + 1]) * std::log(H / segmentStart) / std::log(2.0);
}

LossFormula LossFormulaFor(std::string_view name) {
  return name.find("MicroMetals") != std::string_view::npos ? LossFormula::MicroMetals
                                                            : LossFormula::PowerLaw;
}

double CoreLossDensity(LossFormula formula, const MaterialEntry& entry, double B, double F) {
  const auto& [a, b, c, d] = entry.lossCoeffs;
  if (formula == LossFormula::MicroMetals) {
    const double hertz = kMilliPerUnit * F;  // [Hz] from [kHz]
    return hertz / (a / std::pow(B, 3.0) + b / std::pow(B, 2.3) + c / std::pow(B, 1.65)) +
           d * F * F * B * B;
  }
  return a * std::pow(B, b) * std::pow(F, c);
}

double CoreLoss(double lossDensity, double volume) { return lossDensity * volume / kMilliPerUnit; }

}  // namespace quenmar::calc
