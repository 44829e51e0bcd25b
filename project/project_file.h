// The [INI_DATA] key = value file of projects (*.sav) and of Quenmar.ini.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "calc/record.h"
#include "common/text_file.h"

namespace quenmar {

inline constexpr std::string_view kSettingsFileName = "Quenmar.ini";

// The file's bytes (CP1251, CR LF) for the 41 persisted keys of record.
std::string ComposeProjectFile(const DesignRecord& record);
WriteStatus WriteProjectFile(const std::filesystem::path& path, const DesignRecord& record);
// False (record untouched) when the file cannot be opened; otherwise assigns
// all 41 keys ("core" goes to coreToSelect) and returns true.
bool ReadProjectFile(const std::filesystem::path& path, DesignRecord& record);
// Applies file bytes to the record as ReadProjectFile does.
void ApplyProjectText(std::string_view bytes, DesignRecord& record);
// Value of key in section of the (UTF-8) text: the key is matched as a whole
// key at the start of a line; empty when the section or key is missing.
std::string GetIniValue(std::string_view text, std::string_view section, std::string_view key);
// Proposed file name for the design, ext is ".sav" or ".txt".
std::string MakeDesignFileName(const DesignRecord& record, std::string_view ext);

}  // namespace quenmar
