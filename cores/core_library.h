// The ring core library: the text of BaseRingCores.txt, kept whole in memory
// (UTF-8) and searched on demand; additions and removals edit the text and
// write it back whole.
#pragma once

#include <filesystem>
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

  // Reads the whole file; false (text left empty) when it cannot be opened.
  bool Load();
  std::vector<std::string> GetNames() const;  // text order
  // Value of key ("OD", "ID", "H", "Ae", "le") for the record named name, with
  // "," turned into "."; empty when the name, the key or its "=" is missing.
  std::string GetValue(std::string_view name, std::string_view key) const;
  // Appends the seven-line record. Refuses (returns the Russian reason) a name
  // holding "[" or "]" or a line break, or a value holding "[" or a line break;
  // empty string on success.
  std::string AddCore(const CoreRecord& core);
  void RemoveCore(std::string_view name);
  WriteStatus Save() const;

  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  const std::filesystem::path& File() const { return file_; }

 private:
  std::filesystem::path file_;
  std::string text_;
};

// Names sorted as the core list shows them (case-insensitive, Cyrillic included).
std::vector<std::string> SortedNames(std::vector<std::string> names);
// Index in the sorted list of the first name that begins with name (ignoring
// case), else 6 (the seventh entry); -1 when the list is too short for that.
int SavedCoreIndex(const std::vector<std::string>& sortedNames, std::string_view name);

}  // namespace quenmar
