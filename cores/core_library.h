// The ring core library: the text of BaseRingCores.txt, kept whole in memory
// (UTF-8) so that additions and removals edit it and write it back byte for
// byte, and parsed once into typed cores after every change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/design.h"
#include "record/record.h"
#include "common/failure.h"
#include "common/text_file.h"

namespace quenmar::cores {

inline constexpr std::string_view kLibraryFileName = "BaseRingCores.txt";
// The largest library read [bytes]: room for about a million rings (the
// shipped file holds 65 in 4 KiB); a larger file is refused by its size
// before it is read, rather than filling the memory.
inline constexpr std::uint64_t kLibraryMaxBytes = 64 * 1024 * 1024;
inline constexpr std::string_view kMissingLibraryMessage =
    "В папке с программой отсутствует файл базы данных сердечников!";

struct CoreRecord {
  std::string name, OD, ID, H, Ae, le;  // exactly as typed
  friend bool operator==(const CoreRecord&, const CoreRecord&) = default;
};

// Why the library refuses an operation.
enum class LibraryError : std::uint8_t {
  NameBreaksRecord,   // a name holding "[", "]" or a line break
  ValueBreaksRecord,  // subject: the value's key; a value holding "[" or a line break
  NotPhysical,        // subject: the key of the first value out of its range
  BeyondLargestRing,  // subject: the key of the first value beyond the largest ring (calc/ring.h)
  NothingToSelect,    // subject: the name the design asks for
};
// The Russian text of a refusal.
std::string Message(const common::Failure<LibraryError>& failure);

// The keys of a core's data, in file order.
inline constexpr std::array<record::Field, 5> kCoreDataKeys{record::Field::OD, record::Field::ID, record::Field::H, record::Field::Ae,
                                                    record::Field::le};

// One entry of the library as the window offers it.
struct LibraryCore {
  std::string name;
  // OD, ID, H, Ae, le as the library holds them, with "," turned into "."
  // (empty when the entry lacks the line).
  std::array<std::string, kCoreDataKeys.size()> text;
  calc::CoreDimensions dims;  // the same by the number rule
};

class CoreLibrary {
 public:
  explicit CoreLibrary(std::filesystem::path file = std::filesystem::path(kLibraryFileName));

  // Reads the whole file. When it is missing, cannot be read or is larger
  // than kLibraryMaxBytes the text is left empty and the failure tells
  // which, with the system's reason.
  common::Status<common::FileError> Load();
  // Every entry in text order, names repeated as often as the file repeats them.
  const std::vector<LibraryCore>& Cores() const { return cores_; }
  std::vector<std::string> GetNames() const;  // text order
  // The first entry named name; nullptr when there is none.
  const LibraryCore* Find(std::string_view name) const;
  // Value of key ("OD", "ID", "H", "Ae", "le") for the record named name, with
  // "," turned into "."; empty when the name, the key or its "=" is missing.
  std::string GetValue(std::string_view name, std::string_view key) const;
  // Appends the seven-line record. Refuses a name holding "[" or "]" or a line
  // break, or a value holding "[" or a line break, and then changes nothing.
  common::Status<LibraryError> AddCore(const CoreRecord& core);
  void RemoveCore(std::string_view name);
  // Writes the text over the file, whole or not at all.
  common::Status<common::FileError> Save();
  // Whether the file on disk differs from what was last loaded from it or
  // saved to it: another program changed it, or the library was never read
  // from it (it could not be read, or it was missing and has appeared). A
  // file missing then and now is no change. A failure: it cannot be read now.
  common::Result<bool, common::FileError> FileChangedOnDisk() const;
  // Reads the file again (a missing one as empty) and makes on it the
  // additions and removals not saved yet. On a failure nothing changes.
  common::Status<common::FileError> ReloadKeepingChanges();

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  const std::filesystem::path& File() const { return file_; }

 private:
  void Parse();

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
  std::vector<LibraryCore> cores_;
  DiskContent disk_;
  std::vector<Edit> unsaved_;
};

// A new core must be a ring: OD > ID > 0, H > 0, Ae > 0 and le > 0, all
// finite (by the number rule), and no larger than the largest ring. The library keeps whatever its file holds;
// this check is for what a user adds.
common::Status<LibraryError> CheckNewCoreData(const CoreRecord& core);

// Names sorted as the core list shows them (case-insensitive, Cyrillic included).
std::vector<std::string> SortedNames(std::vector<std::string> names);
// Names as a reader orders them: runs of digits by their value ("D 23,70"
// before "D 103,00"), the rest as SortedNames does.
bool NaturalLess(std::string_view a, std::string_view b);
// Index in the sorted list of the first name that begins with name (ignoring
// case), else 6 (the seventh entry); -1 when the list is too short for that.
int SavedCoreIndex(const std::vector<std::string>& sortedNames, std::string_view name);

// Copies a core's name into core and its data into OD, ID, H, Ae and le.
void CopyCoreInto(const LibraryCore& core, record::DesignRecord& record);

// The core a design names (its coreToSelect) chosen in the sorted list as the
// window does at start-up, and copied into the record; the index in the
// sorted list. When no entry can be chosen the record is left untouched.
common::Result<std::size_t, LibraryError> SelectProjectCore(const CoreLibrary& library, record::DesignRecord& record);

}  // namespace quenmar::cores
