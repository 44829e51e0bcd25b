// The ring core library: the text of BaseRingCores.txt, kept whole in memory
// (UTF-8) and searched on demand; additions and removals edit the text and
// write it back whole.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_file.h"

namespace quenmar {

inline constexpr std::string_view kLibraryFileName = "BaseRingCores.txt";
inline constexpr std::string_view kMissingLibraryMessage =
    "В папке с программой отсутствует файл базы данных сердечников!";

struct CoreRecord {
  std::string name, OD, ID, H, Ae, le;  // exactly as typed
  friend bool operator==(const CoreRecord&, const CoreRecord&) = default;
};

class CCoreLibrary {
 public:
  explicit CCoreLibrary(std::filesystem::path file = std::filesystem::path(kLibraryFileName));

  // Reads the whole file. When it is missing or cannot be read the text is
  // left empty and the failure tells which, with the system's reason.
  Status<FileError> Load();
  std::vector<std::string> GetNames() const;  // text order
  // Value of key ("OD", "ID", "H", "Ae", "le") for the record named name, with
  // "," turned into "."; empty when the name, the key or its "=" is missing.
  std::string GetValue(std::string_view name, std::string_view key) const;
  // Appends the seven-line record. Refuses (returns the Russian reason) a name
  // holding "[" or "]" or a line break, or a value holding "[" or a line break;
  // empty string on success.
  std::string AddCore(const CoreRecord& core);
  void RemoveCore(std::string_view name);
  // Writes the text over the file, whole or not at all.
  Status<FileError> Save();
  // Whether the file on disk differs from what was last loaded from it or
  // saved to it: another program changed it, or the library was never read
  // from it (it could not be read, or it was missing and has appeared). A
  // file missing then and now is no change. A failure: it cannot be read now.
  Result<bool, FileError> FileChangedOnDisk() const;
  // Reads the file again (a missing one as empty) and makes on it the
  // additions and removals not saved yet. On a failure nothing changes.
  Status<FileError> ReloadKeepingChanges();

  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  const std::filesystem::path& File() const { return file_; }

 private:
  // One addition (added) or removal (the name) not yet saved.
  struct Edit {
    std::optional<CoreRecord> added;
    std::string removed;
  };
  // What the file held when last read or written: nothing (missing), unknown
  // (never read, or unreadable), or bytes of this hash and size.
  struct DiskContent {
    enum class State { Unknown, Missing, Bytes } state = State::Unknown;
    std::size_t hash = 0;
    std::size_t size = 0;
    friend bool operator==(const DiskContent&, const DiskContent&) = default;
  };
  static DiskContent ContentOf(std::string_view bytes);

  std::filesystem::path file_;
  std::string text_;
  DiskContent disk_;
  std::vector<Edit> unsaved_;
};

// Names sorted as the core list shows them (case-insensitive, Cyrillic included).
std::vector<std::string> SortedNames(std::vector<std::string> names);
// Index in the sorted list of the first name that begins with name (ignoring
// case), else 6 (the seventh entry); -1 when the list is too short for that.
int SavedCoreIndex(const std::vector<std::string>& sortedNames, std::string_view name);

}  // namespace quenmar
