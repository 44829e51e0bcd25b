// Whole files at the file boundary: a file is read whole, and written whole
// or not at all. A failure carries its reason, the file's path (subject) and
// the system's own reason (system); Message makes the Russian text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "common/failure.h"

namespace quenmar::common {

enum class FileError {
  // Reading
  Missing,       // nothing under that name (a link to nothing included)
  Unreadable,    // there, but it cannot be opened or read; system says why
  NotPlainFile,  // a folder, pipe or device: never read (a pipe would wait for a writer)
  TooLarge,      // larger than the reader takes; detail: the limit in bytes, as decimal digits
  // Writing
  NoFileName,      // the path names no file
  LinkLoop,        // its symbolic links run in a circle
  UntrustedLink,   // subject: a symbolic link the kernel's protected_symlinks rule would not
                   // follow (another user's, in a sticky world-writable folder); detail: its owner
  NotReplaceable,  // a folder, pipe or device stands under the name; it is left alone
  WriteProtected,  // the user may not write the file: no write permission for them
  HardLinked,      // the file has other hard links, which a replacement would separate from it
  CannotCreate,    // no temporary file can be made in the file's folder; system says why;
                   // detail: that folder, when the user may write the file itself but not
                   // the folder, so the file cannot be replaced whole
  CannotWrite,     // the data could not be written out (disk full, size limit); system says why
  CannotReplace,   // the written copy cannot take the file's place; system says why
  // Moving aside
  CannotMoveAside,  // the file cannot be renamed; system says why
};

inline constexpr std::uint64_t kNoSizeLimit = std::numeric_limits<std::uint64_t>::max();

// The whole file as bytes; a file larger than maxBytes is refused (TooLarge)
// by its size before anything is read.
Result<std::string, FileError> ReadFileBytes(const std::filesystem::path& path,
                                             std::uint64_t maxBytes = kNoSizeLimit);

// Writes the bytes to a temporary file beside the target (created for the
// owner only), flushes it to the disk, gives it the target's mode, owner and
// group, renames it over the target and flushes the folder: after a crash the
// target holds the old bytes or the new ones, never a mix or nothing. A
// symbolic link is written through where the kernel's protected_symlinks
// rule would follow it: not another user's link in a sticky world-writable
// folder (like /tmp) unless the folder's owner owns it, whatever the
// system's own setting (UntrustedLink). The target is refused when the user may
// not write it or when it has other hard links. A successful write removes
// temporary files that earlier writes of the same target left behind.
Status<FileError> WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// Renames path to path + suffix, or when that name is taken to path + suffix
// + ".1", ".2" ...; never over an existing file. Returns the new name.
Result<std::filesystem::path, FileError> MoveAside(const std::filesystem::path& path,
                                                   std::string_view suffix);

// "Не удалось записать файл «…»: нет места на диске." and the like.
std::string Message(const Failure<FileError>& failure);
// The reason alone, as it follows the colon of Message: "нет доступа".
std::string ReasonText(const Failure<FileError>& failure);

}  // namespace quenmar::common
