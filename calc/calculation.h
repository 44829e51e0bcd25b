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
  // Messages for "Внимание!" boxes, in the order raised (UTF-8, "\n" breaks).
  std::vector<std::string> messages;
  // True when the run stopped early (results emptied as the field-strength stop does).
  bool aborted = false;
};

inline constexpr std::string_view kMessageTitle = "Внимание!";

// Runs the calculation on record (inputs converted in place, results written).
CalcOutcome Calculate(DesignRecord& record, const CalcOptions& options, MaterialState& material);

}  // namespace quenmar
