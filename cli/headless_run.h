// One design run without a window: the project is read, the library loaded,
// the project's core selected and the calculation run once, the way the main
// window does it at start-up.
#pragma once

#include <filesystem>
#include <string>

#include "calc/calculation.h"
#include "calc/record.h"
#include "cores/core_library.h"

namespace quenmar {

struct HeadlessRun {
  DesignRecord record;
  CalcOutcome outcome;
  MaterialState material;
};

// Selects in the sorted library list the core named by record's coreToSelect
// (first name beginning with it, else the seventh entry) and copies its name
// into core and its data into OD, ID, H, Ae and le. Returns a Russian reason
// when no entry can be selected; the record is then untouched.
std::string SelectProjectCore(const CCoreLibrary& library, DesignRecord& record);

struct HeadlessError {
  std::string message;  // Russian, for stderr; empty after a run
};

// Reads project into run.record, loads library, selects the core and
// calculates. On a file or selection failure the message tells why and no
// calculation has run.
HeadlessError RunProject(const std::filesystem::path& project, const std::filesystem::path& library,
                         const CalcOptions& options, HeadlessRun& run);

}  // namespace quenmar
