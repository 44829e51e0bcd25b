// An unlabelled ring core: its effective parameters from a caliper's
// dimensions, and its material from the inductance of a coil wound on it.
// Numbers only; the Russian texts are in ring_messages.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calc/design.h"
#include "calc/materials.h"
#include "common/failure.h"

namespace quenmar::ring {

// Why a ring or a measurement is refused.
enum class RingError : std::uint8_t {
  NotPositive,          // subject: "OD", "ID", "H", "Ae", "le" or "L": not a finite number above zero
  OuterNotAboveInner,   // OD <= ID
  BadCoating,           // the coating is negative or not finite
  CoatingLeavesNoRing,  // taken off each face, the coating leaves no ring
  BadStack,             // fewer than one ring in the stack
  BadTurns,             // fewer than one turn
};

// A ring as measured [mm]: over its paint or epoxy, which is coating_mm
// thick on every face.
struct RingInput {
  double OD_mm = 0, ID_mm = 0, H_mm = 0;
  double coating_mm = 0;
  int stack = 1;  // rings stacked on one another
};

// Effective parameters of the whole stack.
struct RingParameters {
  double le_mm = 0;   // magnetic path length
  double Ae_mm2 = 0;  // cross-section of the stack
  double Ve_cm3 = 0;  // volume of the stack
  int stack = 1;
  double RingAe_mm2() const { return Ae_mm2 / stack; }  // one ring, as the library lists it
};

// le and Ae of a toroid of rectangular section through the core constants
// C1 = sum l/A and C2 = sum l/A^2 (IEC 60205, 2016): le = C1^2/C2, Ae = C1/C2.
// The coating is taken off every face first.
common::Result<RingParameters, RingError> RingFromDimensions(const RingInput& ring);

// A library core: its own Ae and le where it has them (a catalogue figure
// wins over the formulas), each missing one from its dimensions.
common::Result<RingParameters, RingError> RingFromLibraryCore(const calc::CoreDimensions& core, double coating_mm,
                                                       int stack);

// A coil wound on the ring, measured at low current without bias.
struct Measurement {
  int turns = 0;
  double L_uH = 0;
};
// Below this many turns the winding's own air flux adds noticeably to L.
inline constexpr int kFewTurns = 10;

// How near the nearest material is: within the usual AL tolerance, within
// twice about that, or neither.
enum class MaterialVerdict : std::uint8_t { Match, Close, None };
inline constexpr double kMatchTolerance = 0.08;  // |mu / mu_i - 1|, the catalogue's AL tolerance
inline constexpr double kCloseTolerance = 0.15;

struct MaterialMatch {
  std::size_t index = 0;  // in the catalogue
  double deviation = 0;   // mu / mu_i - 1
  const calc::MaterialEntry& entry() const { return calc::Materials()[index]; }
};

struct Identification {
  double mu = 0;     // relative permeability
  double AL_nH = 0;  // [nH/turn2]
  // Every catalogue material, nearest first by |ln(mu / mu_i)|; ties keep catalogue order.
  std::array<MaterialMatch, calc::kMaterialCount> ranked{};
  MaterialVerdict verdict = MaterialVerdict::None;  // of ranked[0]
  bool fewTurns = false;                            // turns < kFewTurns: mu reads high
};

common::Result<Identification, RingError> IdentifyMaterial(const RingParameters& ring, const Measurement& coil);

// The colour code a Micrometals name carries ("Yellow-White" of "-26
// Yellow-White MicroMetals"); empty for the other makers.
std::string_view PaintCode(const calc::MaterialEntry& material);

}  // namespace quenmar::ring
