// The text report of a design (*.txt).
#pragma once

#include <filesystem>
#include <string>

#include "record/record.h"
#include "common/text_file.h"

namespace quenmar::project {

// The report's bytes (CP1251, CR LF) from the record's texts.
std::string ComposeTextReport(const record::DesignRecord& record);
common::Status<common::FileError> WriteTextReport(const std::filesystem::path& path, const record::DesignRecord& record);

}  // namespace quenmar::project
