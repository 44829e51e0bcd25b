// The design calculation on numbers: typed inputs in, every quantity of the
// run out (unrounded), or the reason the run stopped. No texts: the window's
// texts, tooltips and messages are made from these numbers afterwards
// (present/calculation.h), and every feature (core picker, winding analysis, plots)
// starts from the same DesignResult.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include "calc/flyback.h"
#include "calc/materials.h"
#include "calc/stop_reason.h"
#include "calc/wire.h"
#include "common/failure.h"

namespace quenmar::calc {

// Physical constants and fixed design rules of the run.
inline constexpr double kMainsPeakFactor = 1.341;   // rectified mains bus voltage per volt rms
inline constexpr double kMainsRipple = 0.03;        // bus ripple, fraction of the nominal bus voltage
inline constexpr double kEfficiency = 0.9;
inline constexpr double kHoldUpFactor = 4000.0;     // [uF V / A]: 4 ms of discharge at the mean current
inline constexpr double kMu0 = 1.2566370614359172;  // [uH/m], used with lengths in mm
inline constexpr double kSkinDepthFactor = 2.0871;  // delta [mm] = 2.0871 / sqrt(F [kHz])
inline constexpr double kWindowFillWarning = 0.305;

// How the run chooses what the designer may leave to it.
struct CalcOptions {
  // The reflected voltage is half the switch's headroom over the maximum
  // bus voltage, not the one entered.
  bool autoReflectedVoltage = false;
  // The wires are the entered diameters, stranded as the current needs.
  bool useWireDiameters = false;
};

inline constexpr std::size_t kSecondaryCount = 5;  // output windings a design can have

// One ring of the library [mm, mm2].
struct CoreDimensions {
  double OD = 0, ID = 0, H = 0, Ae = 0, le = 0;
  friend bool operator==(const CoreDimensions&, const CoreDimensions&) = default;
};

// One output winding as the designer asks for it.
struct SecondaryInput {
  double voltage = 0;       // [V] output voltage; 0: the row is empty
  double current = 0;       // [A] output current
  double diodeDrop = 0;     // [V] rectifier diode drop
  double wireDiameter = 0;  // [mm] entered wire diameter
};

// The design's inputs as numbers. The record's fields (record/record.h) name
// them by their keys in the project file: Umin, Unom, Umax, F, Umirror,
// Utrmax, j, Rds, Unas, rds, Iccm, U2k, I2k, Udk, d11, d2k.
struct DesignInputs {
  bool acMains = false;            // the supply is rectified AC mains, the voltages rms
  double supplyMin = 0;            // [V] lowest supply voltage
  double supplyNom = 0;            // [V] nominal supply voltage
  double supplyMax = 0;            // [V] highest supply voltage
  double frequency = 0;            // [kHz] switching frequency
  double reflectedVoltage = 0;     // [V] wanted reflected voltage
  double switchRating = 0;         // [V] the switch's voltage rating
  double currentDensity = 0;       // [A/mm2] wanted in the wires
  bool switchDropFromRds = true;   // the switch drop follows from its Rds(on) and current
  double switchRds = 0;            // [Ohm] the switch's on-resistance
  double switchSaturation = 0;     // [V] the switch's saturation voltage
  double continuityPercent = 0;    // [%] wanted current continuity at minimum supply
  std::array<SecondaryInput, kSecondaryCount> secondaries{};
  double primaryWireDiameter = 0;  // [mm] entered primary wire diameter
  CoreDimensions core;
  int stack = 1;                         // rings in the stack
  std::optional<MaterialEntry> material;  // none: no material known, the run stops
  LossFormula lossFormula = LossFormula::PowerLaw;
  CalcOptions options;
};

struct SecondaryResult {
  bool used = false;  // false: an empty row, nothing below is set
  double N = 0;       // turns
  double Ipk = 0;     // [A] diode current at the start of the off-time
  double Irms = 0;    // [A]
  double Ic = 0;      // [A] rms current of the output capacitor
  Wire wire{};        // diameter [mm], strands, area per strand [mm2]
  double J = 0;       // [A/mm2]
  double Uout = 0;    // [V] output voltage the whole turns give
  double Urev = 0;    // [V] diode reverse voltage at maximum supply
};

struct DesignResult {
  // Core of the stack.
  double aeEff = 0;       // [mm2] cross-section of the stack
  double An = 0;          // [mm2] window area
  double Ve = 0;          // [cm3] volume of the stack
  // Supply and energy.
  double ripple = 0;      // [V] bus ripple (0 for DC)
  double energy = 0;      // [uJ] drawn from the supply per period
  double skinDepth = 0;   // [mm]
  // Inductance, permeability and turns.
  double L1target = 0;    // [uH] required primary inductance
  double H = 0;           // [A/m] field strength of the last permeability pass
  double mu = 0;          // effective permeability under bias
  double muRatio = 0;     // mu / initial permeability
  double AL = 0;          // [uH/turn2]
  double N1 = 0;
  double L1 = 0;          // [uH]
  double reflected = 0;   // [V] reflected voltage of the real turns
  double spike = 0;       // [V] headroom left for the leakage spike
  double switchDrop = 0;  // [V] switch drop at minimum supply
  // [V] the switch drop the minimum-supply passes started from (what the
  // required-inductance passes left): MinimumSupplyPoint from it gives the
  // run's own minimum-supply point again.
  double startDrop = 0;
  std::array<OperatingPoint, kSupplyPointCount> points{};  // by SupplyPoint
  // Flux and loss.
  double Bac = 0;         // [T] amplitude of the alternating flux density
  double Bpk = 0;         // [T] peak flux density
  double lossDensity = 0; // [mW/cm3]
  double coreLoss = 0;    // [W]
  std::optional<double> Cmin;  // [uF] rectifier capacitor, mains supply only
  // Windings.
  Wire primaryWire{};
  double J1 = 0;          // [A/mm2]
  std::array<SecondaryResult, kSecondaryCount> secondaries{};
  double Kw = 0;          // window fill

  const OperatingPoint& At(SupplyPoint p) const { return points[static_cast<std::size_t>(p)]; }
  bool WindowFillWarning() const { return Kw > kWindowFillWarning; }
};

// Why a run stopped, and what it had found by then (the window still shows that).
struct DesignStop {
  common::Failure<StopReason> failure;        // the row of a secondary; the key of a non-finite input
  std::optional<double> skinDepth;    // [mm]
  std::optional<double> An, Ve;       // [mm2], [cm3]
  std::optional<double> L1target;     // [uH]
  bool materialTaken = false;         // the run had come as far as the material
};

class Solution {
 public:
  Solution(DesignResult r) : v_(std::move(r)) {}  // NOLINT: implicit
  Solution(DesignStop s) : v_(std::move(s)) {}    // NOLINT: implicit
  bool ok() const { return v_.index() == 0; }
  const DesignResult& result() const { return std::get<0>(v_); }
  DesignResult& result() { return std::get<0>(v_); }
  const DesignStop& stop() const { return std::get<1>(v_); }

 private:
  std::variant<DesignResult, DesignStop> v_;
};

// The whole design calculation on numbers.
Solution Solve(const DesignInputs& in);

}  // namespace quenmar::calc
