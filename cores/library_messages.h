// What the window and the headless run tell about the core library file:
// each message names the file and says what to do.
#pragma once

#include <filesystem>
#include <string>

#include "common/failure.h"
#include "common/file_io.h"
#include "cores/core_library.h"

namespace quenmar::cores {

// After loading: the file is missing, cannot be read, or holds no core (0
// bytes, or no "["). Empty when the library is usable.
std::string LibraryLoadMessage(const common::Status<common::FileError>& load, const CoreLibrary& library);
// The same for the library at file, which holds no core when empty.
std::string LibraryLoadMessage(const common::Status<common::FileError>& load, const std::filesystem::path& file,
                               bool empty);

// Before a save: the file cannot be read now, so the change is not written
// over it and stays in memory only.
std::string LibraryNotWrittenMessage(const common::Failure<common::FileError>& read);

// Before a save: the file is not the one last read or written. The question
// whose answers are "reload the file and apply the change to it" and "cancel".
std::string LibraryChangedQuestion(const std::filesystem::path& file);
inline constexpr std::string_view kReloadAndApplyAnswer = "Загрузить и применить";
inline constexpr std::string_view kCancelAnswer = "Отмена";

}  // namespace quenmar::cores
