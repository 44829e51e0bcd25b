// One run of the design calculation over the design record.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/materials.h"
#include "calc/record.h"

namespace quenmar {

// The states of the check boxes "Авто" and "Использовать диаметры проводов".
struct CalcOptions {
  bool autoReflectedVoltage = false;
  bool useWireDiameters = false;
};

// The material data copied by the last run that found its material; owned by
// the caller (the window, the CLI) and kept between runs.
struct MaterialState {
  std::optional<MaterialEntry> entry;
};

struct CalcOutcome {
  // Tooltip region id -> text, in the order the run set them.
  std::vector<std::pair<int, std::string>> tooltips;
  // Messages for "Внимание!" boxes, in the order raised (UTF-8, "\n" breaks):
  // the window fill warning after a complete run, or the one stop message.
  std::vector<std::string> messages;
  // True when the run stopped early: the results that a run empties are
  // empty, AL, mue, L1_unit, j1, Kc_min/nom/max and Unas hold what they held
  // when the run began, An and Ve what this run wrote, and tooltips holds
  // only those of regions 1075, 1091 and 1077 set before the stop.
  bool aborted = false;
};

inline constexpr std::string_view kMessageTitle = "Внимание!";

// Runs the calculation on record (inputs converted in place, results written).
CalcOutcome Calculate(DesignRecord& record, const CalcOptions& options, MaterialState& material);

}  // namespace quenmar
