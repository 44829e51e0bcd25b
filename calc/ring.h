// The ring core as a body: what makes a core's data a ring, the surface of a
// stack of rings under its windings, and how warm a surface runs for the
// loss it gives off. The core picker, the winding analysis and the core
// library all ask these questions; this is their one answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "calc/design.h"
#include "calc/units.h"

namespace quenmar::calc {

// The core data a ring needs, in the order they are checked.
enum class RingValue : std::uint8_t { ID, OD, H, Ae, le };
// Its symbol as the core data name it ("ID", "OD", "H", "Ae", "le").
std::string_view RingValueSymbol(RingValue value);

// The first value that keeps core from being a ring: every value finite and
// above 0, and OD above ID. Nothing when core is a ring. The calculation
// itself needs only ID, Ae and le, so a library entry with placeholder OD or
// H still solves; what needs the body (its surface, its build) asks here.
std::optional<RingValue> FirstNonRingValue(const CoreDimensions& core);

// The largest ring taken as real [mm]: OD, ID and H up to 1 m, the largest
// catalogue rings being near 0.2 m. Beyond it an entry is a slip or hostile
// data, whose surface and volume may not even be finite numbers.
inline constexpr double kLargestRing_mm = 1000.0;
// The first value of core beyond the largest ring: OD, ID or H above it, Ae
// above its square, le above pi times it (the mean path of a ring is
// shorter than its outer circle). Nothing when none is.
std::optional<RingValue> FirstValueBeyondLargestRing(const CoreDimensions& core);

inline bool IsRing(const CoreDimensions& core) {
  return !FirstNonRingValue(core) && !FirstValueBeyondLargestRing(core);
}

// Outer surface [cm2] of a stack of rings under a build [mm] of windings:
// both faces and both walls of the wound body. A build of 0 gives the bare
// stack.
double WoundSurface(const CoreDimensions& core, int stack, double build);

// Surface-dissipation rule of powder-core catalogues (Magnetics Inc., Powder
// Cores): the temperature rise [K] of a core in still air giving off loss
// [W] from surface [cm2] is (loss [mW] / surface [cm2]) ^ 0.833. 0 without
// loss; undefined (NaN) for a negative loss.
inline constexpr double kRiseExponent = 0.833;
double TemperatureRise(double loss, double surface);

}  // namespace quenmar::calc
