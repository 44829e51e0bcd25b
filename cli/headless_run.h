// One design run without a window: the project is read, the library loaded,
// the project's core selected and the calculation run once, the way the main
// window does it at start-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

#include "common/failure.h"
#include "common/file_io.h"
#include "cores/core_library.h"
#include "present/calculation.h"
#include "project/project_file.h"
#include "record/record.h"

namespace quenmar::cli {

struct HeadlessRun {
  record::DesignRecord record;
  present::CalcOutcome outcome;
  present::MaterialState material;
};

// A library file read whole that still gives nothing to run on.
enum class LibraryContent : std::uint8_t {
  NoCore,  // subject: the library as named
};

// Why a run without a window did not start: the reason of the file or of
// the core selection that failed, as its own subsystem gives it, with its
// subject. A core library that cannot be read is a common::FileError whose
// subject is the library as named.
using HeadlessReason = std::variant<project::ProjectError, common::FileError, LibraryContent, cores::LibraryError>;
using HeadlessStatus = common::Status<HeadlessReason>;
// The Russian text: the window's own words for the library beside the
// program, the file named back for one named on the command line.
std::string Message(const common::Failure<HeadlessReason>& failure);

// Loads library into cores. A library without a core is a failure too.
HeadlessStatus LoadLibrary(const std::filesystem::path& library, cores::CoreLibrary& cores);

// Reads project into record and loads library into cores.
HeadlessStatus ReadProjectFiles(const std::filesystem::path& project, const std::filesystem::path& library,
                                record::DesignRecord& record, cores::CoreLibrary& cores);

// Reads project into run.record, loads library, selects the core and
// calculates. On a file or selection failure no calculation has run.
HeadlessStatus RunProject(const std::filesystem::path& project, const std::filesystem::path& library,
                          const calc::CalcOptions& options, HeadlessRun& run);

}  // namespace quenmar::cli
