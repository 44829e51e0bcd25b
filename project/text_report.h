// The text report of a design (*.txt).
#pragma once

#include <filesystem>
#include <string>

#include "calc/record.h"
#include "common/text_file.h"

namespace quenmar {

// The report's bytes (CP1251, CR LF) from the record's texts.
std::string ComposeTextReport(const DesignRecord& record);
Status<FileError> WriteTextReport(const std::filesystem::path& path, const DesignRecord& record);

}  // namespace quenmar
