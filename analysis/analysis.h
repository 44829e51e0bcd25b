// The analysis of a solved design: will the windings go through the ring's
// hole, what do they lose and how hot does the wound core run, and what do
// the operating points become at the edges of the core's AL tolerance.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/winding_build.h"
#include "analysis/worst_case.h"
#include "calc/design.h"
#include "common/failure.h"

namespace quenmar::analysis {

struct AnalysisSettings {
  double ambient = 40;      // [°C] around the wound core
  double tolerance = 0.08;  // AL tolerance t: the corners are at (1 - t) and (1 + t)
  double fillLimit = 0.40;  // hand-winding fill a ring can take
  double lossBudget = 0.05;  // the magnetic's loss a design may spend, as a share of the output power
};

// The ranges of the settings.
inline constexpr double kAmbientLowest = -60, kAmbientHighest = 200;  // [°C]
inline constexpr double kLossBudgetLowest = 0.001, kLossBudgetHighest = 0.5;  // shares of the output power
// A loss above this share of the budget is worth a look before it is over.
inline constexpr double kLossBudgetCaution = 0.6;

enum class AnalysisReason : std::uint8_t {
  Ambient,    // outside kAmbientLowest ... kAmbientHighest
  Tolerance,  // outside 0 <= t < 1
  FillLimit,  // outside 0 < f <= 1
  LossBudget, // outside kLossBudgetLowest ... kLossBudgetHighest
  NotARing,   // subject: the key of the first core value a ring needs ("OD", "H" ...)
  BeyondLargestRing,  // subject: the key of the first core value beyond calc::kLargestRing_mm
};
// The Russian text of a refusal.
std::string Message(const common::Failure<AnalysisReason>& failure);

common::Status<AnalysisReason> CheckSettings(const AnalysisSettings& settings);
// The build and the surface need a real ring (IsRing); the refusal names
// the first value that is not, as missing (NotARing) or beyond the largest
// ring (BeyondLargestRing).
common::Status<AnalysisReason> CheckRing(const calc::CoreDimensions& core);

// Copper of a winding at the windings' temperature.
struct WindingCopper {
  double Rdc = 0;  // [Ohm]
  double FR = 1;   // AC-to-DC resistance ratio (Dowell)
  double Pcu = 0;  // [W]
};

struct WindingAnalysis {
  int row = 0;  // 0: the primary; 1 ... 5: the secondary of that row
  double N = 0;
  calc::Wire wire{};
  double Irms = 0;  // [A] at minimum supply
  double Idc = 0;   // [A] mean: supply current (primary), output current (secondary)
  WindingLayers build;
  std::optional<WindingCopper> copper;  // none when a winding does not fit
};

struct ThermalResult {
  double surface = 0;      // [cm2] of the wound core
  double copperLoss = 0;   // [W] of all windings
  double rise = 0;         // [K] over the ambient
  double temperature = 0;  // [°C] of the windings
  bool converged = false;
  int passes = 0;
};

// What the magnetic spends of the power it carries.
struct MagneticLoss {
  double total = 0;  // [W] the core's and all windings' copper
  double share = 0;  // of the output power; infinite when there is loss and no output
};

struct Analysis {
  AnalysisSettings settings;
  std::vector<WindingAnalysis> windings;  // the primary, then the used secondaries
  std::optional<std::size_t> misfit;      // index into windings
  double build = 0;  // [mm]
  double hole = 0;   // [mm]
  double fill = 0;  // hand-winding fill: the insulated wire's share of the hole, sum N s d_i^2 / ID^2
  bool fillWithinLimit = false;
  double Kw = 0;  // the run's window fill (its own limit, calc::kWindowFillWarning)
  double coreLoss = 0;  // [W] the run's
  double outputPower = 0;  // [W] the used secondaries' output voltages of the whole turns by their currents
  std::optional<ThermalResult> thermal;  // none when a winding does not fit
  std::optional<MagneticLoss> loss;      // none without the copper, when a winding does not fit
  std::array<ToleranceCorner, kCornerCount> corners;  // at 1 - t, 1, 1 + t

  bool fits() const { return !misfit.has_value(); }
  // The wire of winding w [mm], when it is wound whole: none for the winding
  // that does not fit (its length would be of the turns placed only) and for
  // those after it (not wound at all).
  std::optional<double> WoundLength(std::size_t w) const;
  // The turns of winding w that lie on the ring.
  double PlacedTurns(std::size_t w) const;
};

// The analysis of result, solved from inputs. Refuses settings out of range
// and a core that is not a ring.
common::Result<Analysis, AnalysisReason> Analyze(const calc::DesignInputs& inputs, const calc::DesignResult& result,
                                         const AnalysisSettings& settings);
// The same without the tolerance corners (left as default, not valid): the
// winding, the copper, the heat and the loss, for a sweep that judges many
// designs by them. Its Concerns are not whole.
common::Result<Analysis, AnalysisReason> WindAndHeat(const calc::DesignInputs& inputs,
                                                     const calc::DesignResult& result,
                                                     const AnalysisSettings& settings);

// The share of the output power [W] a loss [W] is: infinite for a loss
// without output, 0 for neither.
double LossShare(double loss, double outputPower);

// What a designer should look at, and how grave each is.
enum class Concern : std::uint8_t {
  DoesNotFit,     // a winding does not go through the hole
  NotConverged,   // the temperature found no balance: the windings run away
  TooHot,         // windings above kWindingTemperatureLimit
  Warm,           // windings within kWindingTemperatureMargin of it
  LossOverBudget, // the magnetic loses more than the loss budget of the output power
  LossHigh,       // more than kLossBudgetCaution of the budget
  FillOverLimit,  // more copper than a hand-wound ring takes
  KwOverLimit,    // the run's window fill above calc::kWindowFillWarning
  CornerInvalid,  // a tolerance corner cannot run
  BeyondCurve,    // a tolerance corner's peak field lies past the material's curve
  Count
};
enum class Verdict : std::uint8_t { Good, Caution, Trouble };
// Class 130 of grade-1 enamel (ПЭТВ-2 and its like), and the margin under it
// within which the crude surface rule leaves doubt.
inline constexpr double kWindingTemperatureLimit = 130;  // [°C]
inline constexpr double kWindingTemperatureMargin = 20;  // [K]

Verdict VerdictOf(Concern concern);
// The concerns of an analysis, in the order of Concern.
std::vector<Concern> Concerns(const Analysis& analysis);
// The gravest verdict of the concerns; Good when there are none.
Verdict Judge(const std::vector<Concern>& concerns);
// One Russian sentence per concern (or one that all is well), for the verdict line.
std::string VerdictMessage(const Analysis& analysis);

// "primary", "secondary 1" ... (the JSON names); Russian for windows and text.
std::string WindingKey(int row);
std::string WindingName(int row);

}  // namespace quenmar::analysis
