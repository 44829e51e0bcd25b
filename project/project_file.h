// The [INI_DATA] key = value file of projects (*.sav) and of Quenmar.ini.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "record/record.h"
#include "common/text_file.h"

namespace quenmar::project {

inline constexpr std::string_view kSettingsFileName = "Quenmar.ini";

// The file's bytes (CP1251, CR LF) for the 41 persisted keys of record.
std::string ComposeProjectFile(const record::DesignRecord& record);
common::Status<common::FileError> WriteProjectFile(const std::filesystem::path& path, const record::DesignRecord& record);

// Why a project (or the settings file) gave no design.
enum class ProjectError {
  Missing,          // no file under that name
  Unreadable,       // there, but it cannot be read; system says why
  NotPlainFile,     // a folder, pipe or device
  NoDesignSection,  // read, but no "INI_DATA" in it: not a project of this program
};
// Assigns all 41 keys ("core" goes to coreToSelect). On a failure the record
// is untouched: a file without the design section would empty every field.
common::Status<ProjectError> ReadProjectFile(const std::filesystem::path& path, record::DesignRecord& record);
// Whether the bytes hold the design section as the reader looks for it (the
// word "INI_DATA" before the first NUL).
bool HasDesignSection(std::string_view bytes);
// Applies file bytes to the record as ReadProjectFile does, section or not.
void ApplyProjectText(std::string_view bytes, record::DesignRecord& record);
// "Не удалось прочитать файл проекта «…»: …".
std::string Message(const common::Failure<ProjectError>& failure);

// The settings file read at start-up. Missing: the record keeps its
// defaults. Damaged (no design section, or unreadable): the defaults too, and
// the file is kept aside as NAME.bad (NAME.bad.1 ... when taken) so that the
// next exit does not write over it; a folder or pipe in its place is left.
struct SettingsLoad {
  common::Status<ProjectError> read;
  std::optional<common::Result<std::filesystem::path, common::FileError>> keptAs;  // where the damaged file went
};
SettingsLoad LoadSettings(const std::filesystem::path& path, record::DesignRecord& record);
// What to tell once about the settings file; empty when it was read or missing.
std::string Message(const SettingsLoad& load);
// Proposed file name for the design, ext is ".sav" or ".txt".
std::string MakeDesignFileName(const record::DesignRecord& record, std::string_view ext);

}  // namespace quenmar::project
