#include "cli/headless_run.h"

#include "cores/library_messages.h"
#include "project/project_file.h"

namespace quenmar::cli {

namespace {

std::string PathText(const std::filesystem::path& path) {
  // u8string keeps a UTF-8 name intact for the UTF-8 messages.
  std::u8string u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

}  // namespace

HeadlessError ReadProjectFiles(const std::filesystem::path& project, const std::filesystem::path& library,
                               record::DesignRecord& record, cores::CoreLibrary& cores) {
  if (const common::Status<project::ProjectError> read = project::ReadProjectFile(project, record); !read)
    return {Message(read.failure())};

  return LoadLibrary(library, cores);
}

HeadlessError LoadLibrary(const std::filesystem::path& library, cores::CoreLibrary& cores) {
  cores = cores::CoreLibrary(library);
  const common::Status<common::FileError> loaded = cores.Load();
  if (!loaded) {
    // The window's own words fit the library beside the program; a library
    // named on the command line is named back.
    if (library == std::filesystem::path(cores::kLibraryFileName)) return {cores::LibraryLoadMessage(loaded, cores)};
    return {"Не удалось прочитать файл базы данных сердечников «" + PathText(library) +
            "»: " + common::ReasonText(loaded.failure()) + "."};
  }
  // Nothing to run on: said as the window says it, not as a core not found.
  if (cores.Cores().empty()) {
    std::string message = cores::LibraryLoadMessage(loaded, cores);
    if (library != std::filesystem::path(cores::kLibraryFileName)) message = message.substr(0, message.find('\n'));
    return {message};
  }
  return {};
}

HeadlessError RunProject(const std::filesystem::path& project, const std::filesystem::path& library,
                         const calc::CalcOptions& options, HeadlessRun& run) {
  cores::CoreLibrary cores;
  if (HeadlessError e = ReadProjectFiles(project, library, run.record, cores); !e.message.empty()) return e;

  if (const auto selected = cores::SelectProjectCore(cores, run.record); !selected)
    return {Message(selected.failure())};

  run.outcome = present::Calculate(run.record, options, run.material);
  return {};
}

}  // namespace quenmar::cli
