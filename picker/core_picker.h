// The core picker: the design solved on every ring of the library in every
// catalogue material and every stack count, each candidate judged by the
// same run "Рассчитать!" makes and then wound and heated as the analysis
// "Намотка и нагрев" does it, and the feasible ones ranked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "calc/design.h"
#include "calc/materials.h"
#include "cores/core_library.h"

namespace quenmar::picker {

inline constexpr int kDefaultMaxStack = 3;
// The most rings a stack is tried with: beyond it the sweep only grows.
inline constexpr int kMaxStack = 10;
inline constexpr double kDefaultMaxRise = 40.0;  // [K]

// What the feasible candidates are ordered by; the second key breaks ties of
// the first, and equal pairs keep the sweep's order (core, material, stack).
enum class RankKey : std::uint8_t {
  Volume,  // core volume, then core loss
  Loss,    // core loss, then volume
  Fill,    // window fill, then volume
  Total,   // magnetic loss (core and copper), then volume
};
struct RankKeyName {
  RankKey key;
  std::string_view name;  // as the command line spells it
};
inline constexpr std::array<RankKeyName, 4> kRankKeyNames{{{RankKey::Volume, "volume"},
                                                           {RankKey::Loss, "loss"},
                                                           {RankKey::Fill, "fill"},
                                                           {RankKey::Total, "total"}}};
std::optional<RankKey> RankKeyByName(std::string_view name);

struct PickerSettings {
  int maxStack = kDefaultMaxStack;                // stacks 1 ... maxStack are tried
  double maxRise = kDefaultMaxRise;               // [K] of the wound core
  double maxFill = calc::kWindowFillWarning;            // the largest window fill Kw taken
  // Ambient, hand-winding fill limit and loss budget, as the analysis takes
  // them (its tolerance is not a rule here).
  analysis::AnalysisSettings analysis;
  std::array<bool, calc::kMaterialCount> materials = [] {  // by catalogue index: tried or not
    std::array<bool, calc::kMaterialCount> all{};
    all.fill(true);
    return all;
  }();
  RankKey key = RankKey::Volume;
};

// One feasible core, material and stack with the numbers it is judged by.
struct Candidate {
  std::string core;           // the library name
  std::size_t coreIndex = 0;  // its place in the sweep's core order
  std::size_t material = 0;   // catalogue index (Materials())
  int stack = 1;
  double N1 = 0;
  double L1 = 0;        // [uH]
  double mu = 0;        // effective permeability under bias
  double muRatio = 0;   // mu / initial permeability
  double Bpk = 0;       // [T]
  double coreLoss = 0;  // [W]
  double Kw = 0;        // window fill
  double Ve = 0;        // [cm3] volume of the stack
  double Ipk = 0;       // [A] peak current at minimum supply
  double surface = 0;   // [cm2] bare surface of the stack
  double rise = 0;      // [K] temperature rise of the bare stack from the core loss (told, not judged)
  // The analysis's numbers.
  double copperLoss = 0;   // [W] of all windings at their temperature
  double totalLoss = 0;    // [W] core and copper
  double lossShare = 0;    // of the output power
  double woundRise = 0;    // [K] of the wound core
  double windingTemp = 0;  // [°C]
  double handFill = 0;     // the insulated wire's share of the hole

  std::string_view materialName() const { return calc::Materials()[material].name; }
  friend bool operator==(const Candidate&, const Candidate&) = default;
};

struct RankCounts {
  std::size_t evaluated = 0;  // candidates solved
  std::size_t feasible = 0;
  // Rejected candidates by the first rule they fail.
  std::size_t stopped = 0;  // the run stopped
  std::size_t fill = 0;     // window fill Kw above the limit
  std::size_t wind = 0;     // a winding does not go through the hole, or the hand-winding fill is over its limit
  std::size_t rise = 0;     // no thermal balance, or the wound core's rise above the limit
  std::size_t loss = 0;     // the loss share above the budget
  // Library cores not tried because their data are no ring (IsRing),
  // or left out whole because a candidate of theirs that passed every rule
  // came out with a number that is not finite (nothing of theirs is counted
  // above).
  std::size_t skipped = 0;
};

struct Ranking {
  RankCounts counts;
  std::vector<Candidate> candidates;  // feasible, best first
  bool cancelled = false;             // stopped by the progress callback: nothing above is whole
};

// Called after each core with the cores walked and their total; returning
// false cancels the sweep.
using SweepProgress = std::function<bool(std::size_t done, std::size_t total)>;

// The cores a sweep walks: the library's names in the order of the window's
// core list, each name once with the data that choosing it there gives (its
// first entry).
std::vector<cores::LibraryCore> SweepCores(const cores::CoreLibrary& library);

// The whole sweep: cores in the given order, then materials in catalogue
// order, then stacks 1 ... maxStack. base holds the design's inputs (the
// record's, with the check-box states); its core, material and stack are
// replaced. The caller checks settings.analysis (analysis::CheckSettings):
// with settings the analysis refuses, no candidate winds.
Ranking RankCores(const calc::DesignInputs& base, std::span<const cores::LibraryCore> cores,
                  const PickerSettings& settings, const SweepProgress& progress = {});

}  // namespace quenmar::picker
