// The designed magnetic as a SPICE subcircuit: an ideal transformer made of
// controlled sources with the turns ratios N1 : N2k, the magnetizing branch
// on the primary (linear, or following the material's roll-off under DC
// bias), a series leakage inductance on the primary and each winding's
// resistance. The text is read by ngspice and by LTspice alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "calc/design.h"
#include "common/failure.h"
#include "spice/spice_reason.h"

namespace quenmar::spice {

enum class CoreModel : std::uint8_t {
  Linear,   // the magnetizing inductance is the run's L1 at every current
  RollOff,  // it follows mu(H) of the material's DC-bias curve
};

inline constexpr double kDefaultLeakagePercent = 0.5;  // [% of L1]
inline constexpr double kLeakageLowest = 0, kLeakageHighest = 50;  // [% of L1]

// What the user chooses about the model and the bench.
struct SpiceSettings {
  calc::SupplyPoint point = calc::SupplyPoint::Min;
  CoreModel core = CoreModel::RollOff;
  double leakagePercent = kDefaultLeakagePercent;  // [% of L1]
  bool ac = false;  // winding resistances x Dowell's F_R; else Rdc alone
};

common::Status<SpiceReason> CheckSettings(const SpiceSettings& settings);

// What the comment lines of a subcircuit name.
struct DesignNames {
  std::string design;    // the project's name, or empty
  std::string core;      // the core's name in the library
  std::string material;  // the material's name
};

struct ModelWinding {
  int row = 0;     // 0: the primary; 1 ... 5: the secondary of that row
  double N = 0;    // turns
  double R = 0;    // [Ohm]
};

// The magnetic as numbers, the subcircuit's every value.
struct MagneticModel {
  DesignNames names;
  int stack = 1;
  CoreModel core = CoreModel::RollOff;
  std::vector<ModelWinding> windings;  // the primary first, then the used secondaries
  double L1 = 0;        // [uH] the run's primary inductance
  double leakage = 0;   // [uH] in series with the primary
  double leakagePercent = 0;  // [% of L1]
  // The roll-off branch: the inductance at zero field, and what turns a
  // magnetizing current into a field.
  double L0 = 0;        // [uH] muInitial mu0 N1^2 Ae stack / le
  double le = 0;        // [mm] magnetic path length
  std::optional<calc::MaterialEntry> material;

  double N1() const { return windings.front().N; }
};

// The model of a solved design: the analysis gives the windings' resistance
// (Rdc at the windings' temperature, x F_R with settings.ac).
common::Result<MagneticModel, SpiceReason> MakeMagnetic(const calc::DesignInputs& inputs, const calc::DesignResult& result,
                                                const analysis::Analysis& analysis, const SpiceSettings& settings,
                                                DesignNames names);

// The field [A/m] a magnetizing current [A] sets up in the core.
double FieldOf(const MagneticModel& m, double current);
// The magnetizing branch's incremental inductance [uH] at a magnetizing
// current [A]: L1 for the linear model; mu(H) mu0 N1^2 Ae stack / le for
// the roll-off model, mu(H) as the calculation interpolates it, held at its
// last catalogue value beyond the curve.
double IncrementalInductance(const MagneticModel& m, double current);

// The subcircuit's name, and its pins in order: P1 P2 (primary, P1 the
// dot), then SkA SkB per used secondary (SkA the dot).
std::string SubcircuitName(const MagneticModel& m);
std::vector<std::string> SubcircuitPins(const MagneticModel& m);
// The .subckt ... .ends text; inside it the node "im" holds the magnetizing
// current [A] (1 V per A) and "lm" its incremental inductance [H] (1 V per H).
std::string WriteSubcircuit(const MagneticModel& m);

}  // namespace quenmar::spice
