/*
 * Chains the project read, the library load, the core selection and the calculation, stopping at
 * the first failure. Carried rewraps each subsystem's failure into the HeadlessReason variant with
 * its row, subject, system and detail unchanged. This lets Message in cli_messages word it with
 * that subsystem's own text.
 */
#include "cli/headless_run.h"

namespace quenmar::cli {

namespace {

// A subsystem's failure, its reason kept as it is.
template <class Reason>
common::Failure<HeadlessReason> Carried(const common::Failure<Reason>& f) {
  return {f.reason, f.row, f.subject, f.system, f.detail};
}

}  // namespace

HeadlessStatus ReadProjectFiles(const std::filesystem::path& project, const std::filesystem::path& library,
                                record::DesignRecord& record, cores::CoreLibrary& cores) {
  if (const common::Status<project::ProjectError> read = project::ReadProjectFile(project, record); !read)
    return Carried(read.failure());
  return LoadLibrary(library, cores);
}

HeadlessStatus LoadLibrary(const std::filesystem::path& library, cores::CoreLibrary& cores) {
  // The library object is replaced before loading, so cores never keeps cores from an earlier load
  // when this fails.
  cores = cores::CoreLibrary(library);
  if (const common::Status<common::FileError> loaded = cores.Load(); !loaded) return Carried(loaded.failure());
  // Nothing to run on: said as the window says it, not as a core not found.
  if (cores.Cores().empty()) return common::Failure<HeadlessReason>{LibraryContent::NoCore, 0, library.string()};
  return {};
}

HeadlessStatus RunProject(const std::filesystem::path& project, const std::filesystem::path& library,
                          const calc::CalcOptions& options, HeadlessRun& run) {
  cores::CoreLibrary cores;
  if (HeadlessStatus read = ReadProjectFiles(project, library, run.record, cores); !read) return read;
  // When selection fails, run.record is already filled but run.outcome is left as it was.
  if (const auto selected = cores::SelectProjectCore(cores, run.record); !selected) return Carried(selected.failure());
  run.outcome = present::Calculate(run.record, options, run.material);
  return {};
}

}  // namespace quenmar::cli
