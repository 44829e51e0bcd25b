/*
 * Checks core dimensions for a ring and derives the surface of the wound stack and its temperature
 * rise. Both checks report the first failing value in RingValue order, which RingValueSymbol
 * names.
 */
#include "calc/ring.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "calc/finite.h"

namespace quenmar::calc {

std::string_view RingValueSymbol(RingValue value) {
  // Indexed by the enum value, so these must follow RingValue's order.
  constexpr std::array<std::string_view, 5> kSymbols{"ID", "OD", "H", "Ae", "le"};
  return kSymbols[static_cast<std::size_t>(value)];
}

std::optional<RingValue> FirstNonRingValue(const CoreDimensions& core) {
  if (!IsPositiveFinite(core.ID)) return RingValue::ID;
  if (!(IsPositiveFinite(core.OD) && core.OD > core.ID)) return RingValue::OD;
  if (!IsPositiveFinite(core.H)) return RingValue::H;
  if (!IsPositiveFinite(core.Ae)) return RingValue::Ae;
  if (!IsPositiveFinite(core.le)) return RingValue::le;
  return std::nullopt;
}

// A NaN value passes every comparison here, which is why IsRing also asks FirstNonRingValue.
std::optional<RingValue> FirstValueBeyondLargestRing(const CoreDimensions& core) {
  constexpr double kLargestPath_mm = std::numbers::pi * kLargestRing_mm;
  constexpr double kLargestSection_mm2 = kLargestRing_mm * kLargestRing_mm;
  if (core.ID > kLargestRing_mm) return RingValue::ID;
  if (core.OD > kLargestRing_mm) return RingValue::OD;
  if (core.H > kLargestRing_mm) return RingValue::H;
  if (core.Ae > kLargestSection_mm2) return RingValue::Ae;
  if (core.le > kLargestPath_mm) return RingValue::le;
  return std::nullopt;
}

double WoundSurface(const CoreDimensions& core, int stack, double build) {
  const double od = core.OD + 2 * build;
  // A build of more than half the hole closes it; the inner diameter stops at 0 instead of going
  // negative.
  const double id = std::max(core.ID - 2 * build, 0.0);
  const double h = core.H * stack + 2 * build;
  constexpr double pi = std::numbers::pi;
  // For OD 20, ID 10, H 5 mm, one ring and no build: faces pi/2·300 ≈ 471 mm2, walls pi·30·5 ≈ 471
  // mm2.
  const double faces = pi / 2 * (od * od - id * id);  // [mm2]
  const double walls = pi * (od + id) * h;            // [mm2]
  return (faces + walls) / kMm2PerCm2;
}

double TemperatureRise(double loss, double surface) {
  // Zero loss returns 0 before dividing, even for a zero surface; 1 W over 10 cm2 gives 100 mW/cm2
  // and a rise near 46 K.
  if (loss == 0) return 0;
  const double density = kMilliPerUnit * loss / surface;  // [mW/cm2]
  return std::pow(density, kRiseExponent);
}

}  // namespace quenmar::calc
