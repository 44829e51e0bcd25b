// One run of the design calculation over the design record: the record's
// texts become numbers, Solve works on them, and the result (or the stop) is
// turned back into the texts, tooltips and messages the window shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/design.h"
#include "common/format.h"
#include "calc/materials.h"
#include "record/design_inputs.h"
#include "record/record.h"

namespace quenmar::present {

// The material data copied by the last run that found its material; owned by
// the caller (the window, the CLI) and kept between runs.
struct MaterialState {
  std::optional<calc::MaterialEntry> entry;
};

// The tooltips a run sets, by what they say. The window decides where each
// one shows (the skin diameter, for one, beside both wire columns).
enum class ResultTip : std::uint8_t {
  SkinDiameter,     // 2 delta [mm]
  InductanceLimit,  // the largest primary inductance for fully discontinuous current
  PrimaryRmsAtMax,  // rms current of the primary at maximum supply
  PrimaryRmsAtNom,
  PrimaryRmsAtMin,
  FluxSwing,        // amplitude of the alternating flux density
  SecondaryRms1,    // rms current of secondary 1; 2 ... 5 follow
  SecondaryRms2,
  SecondaryRms3,
  SecondaryRms4,
  SecondaryRms5,
  Count
};
inline constexpr std::size_t kResultTipCount = static_cast<std::size_t>(ResultTip::Count);

constexpr ResultTip SecondaryRmsTip(std::size_t row) {
  return static_cast<ResultTip>(static_cast<std::size_t>(ResultTip::SecondaryRms1) + row);
}

struct CalcOutcome {
  // The tooltips in the order the run set them, their texts held in place.
  std::vector<std::pair<ResultTip, common::FixedText>> tooltips;
  // Messages for "Внимание!" boxes, in the order raised (UTF-8, "\n" breaks):
  // the window fill warning after a complete run, or the one stop message.
  std::vector<std::string> messages;
  // True when the run stopped early: the results that a run empties are
  // empty, AL, mue, L1_unit, j1, Kc_min/nom/max and Unas hold what they held
  // when the run began, An and Ve what this run found, and tooltips holds
  // only the skin diameter and the inductance limit when found before the stop.
  bool aborted = false;
  // The numbers behind the texts: what was solved, and its result or stop.
  calc::DesignInputs inputs;
  calc::Solution solution{calc::DesignStop{}};

  CalcOutcome() = default;
  // Solves inputs, the solution made in place.
  explicit CalcOutcome(calc::DesignInputs solved) : inputs(std::move(solved)), solution(calc::Solve(inputs)) {}
};

inline constexpr std::string_view kMessageTitle = "Внимание!";

// Runs the calculation on record (inputs converted in place, results written).
CalcOutcome Calculate(record::DesignRecord& record, const calc::CalcOptions& options, MaterialState& material);

}  // namespace quenmar::present
