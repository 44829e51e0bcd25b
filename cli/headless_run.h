// One design run without a window: the project is read, the library loaded,
// the project's core selected and the calculation run once, the way the main
// window does it at start-up.
#pragma once

#include <filesystem>
#include <string>

#include "present/calculation.h"
#include "record/record.h"
#include "cores/core_library.h"

namespace quenmar::cli {

struct HeadlessRun {
  record::DesignRecord record;
  present::CalcOutcome outcome;
  present::MaterialState material;
};

struct HeadlessError {
  std::string message;  // Russian, for stderr; empty after a run
};

// Loads library into cores; on a failure the message names the file as
// ReadProjectFiles does.
HeadlessError LoadLibrary(const std::filesystem::path& library, cores::CoreLibrary& cores);

// Reads project into record and loads library into cores. On a failure the
// message tells which file and why; a library named other than the one
// beside the program is named back. A library without a core is a failure
// too, told as the window tells it.
HeadlessError ReadProjectFiles(const std::filesystem::path& project, const std::filesystem::path& library,
                               record::DesignRecord& record, cores::CoreLibrary& cores);

// Reads project into run.record, loads library, selects the core and
// calculates. On a file or selection failure the message tells why and no
// calculation has run.
HeadlessError RunProject(const std::filesystem::path& project, const std::filesystem::path& library,
                         const calc::CalcOptions& options, HeadlessRun& run);

}  // namespace quenmar::cli
