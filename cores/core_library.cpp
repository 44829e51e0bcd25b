#include "cores/core_library.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace quenmar {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// One entry as the name list sees it: "[" at open, the name up to the next "]"
// at close (npos when no "]" follows; the name is then empty).
struct Entry {
  std::size_t open;
  std::size_t close;
  std::string_view Name(std::string_view text) const {
    return close == std::string_view::npos ? std::string_view{}
                                           : text.substr(open + 1, close - open - 1);
  }
};

template <class Visit>  // Visit(const Entry&) -> bool: true stops the walk
void WalkEntries(std::string_view text, Visit visit) {
  std::size_t pos = 0;
  while ((pos = text.find('[', pos)) != std::string_view::npos) {
    Entry e{pos, text.find(']', pos + 1)};
    if (visit(e) || e.close == std::string_view::npos) return;
    pos = e.close;
  }
}

std::optional<Entry> FindEntry(std::string_view text, std::string_view name) {
  std::optional<Entry> found;
  WalkEntries(text, [&](const Entry& e) {
    if (e.Name(text) == name) found = e;
    return found.has_value();
  });
  return found;
}

// Start of the next line, after from, whose first non-blank character is "[";
// the end of the text when there is none. A record runs up to there.
std::size_t NextHeaderLine(std::string_view text, std::size_t from) {
  std::size_t pos = from;
  while (pos < text.size()) {
    std::size_t brk = text.find_first_of("\r\n", pos);
    if (brk == std::string_view::npos) break;
    std::size_t line = brk + 1;
    std::size_t k = line;
    while (k < text.size() && IsBlank(text[k])) ++k;
    if (k < text.size() && text[k] == '[') return line;
    pos = line;
  }
  return text.size();
}

// Value of the first line of body that starts (after blanks) with key as a
// whole word followed by blanks and "=".
std::optional<std::string_view> ValueInRecord(std::string_view body, std::string_view key) {
  std::size_t line = 0;
  bool atLineStart = false;  // the header line's rest is no key line
  while (line <= body.size()) {
    if (atLineStart) {
      std::size_t k = line;
      while (k < body.size() && IsBlank(body[k])) ++k;
      if (body.substr(k, key.size()) == key) {
        k += key.size();
        while (k < body.size() && IsBlank(body[k])) ++k;
        if (k < body.size() && body[k] == '=') {
          ++k;
          while (k < body.size() && body[k] == ' ') ++k;
          std::size_t end = k;
          // Ends at a control character or the first non-ASCII character
          // (a unit written in Cyrillic after the number).
          while (end < body.size()) {
            auto b = static_cast<unsigned char>(body[end]);
            if (b <= 0x0D || b >= 0x80) break;
            ++end;
          }
          return body.substr(k, end - k);
        }
      }
    }
    std::size_t brk = body.find_first_of("\r\n", line);
    if (brk == std::string_view::npos) break;
    line = brk + 1;
    atLineStart = true;
  }
  return std::nullopt;
}

// The data lines of a record as this program writes them, in file order.
struct DataLine {
  std::string_view key;
  std::string_view prefix;
  std::string CoreRecord::*value;
};
constexpr DataLine kDataLines[] = {
    {"OD", "OD = ", &CoreRecord::OD}, {"ID", "ID = ", &CoreRecord::ID},
    {"H", "H  = ", &CoreRecord::H},   {"Ae", "Ae = ", &CoreRecord::Ae},
    {"le", "le = ", &CoreRecord::le},
};

}  // namespace

CCoreLibrary::CCoreLibrary(std::filesystem::path file) : file_(std::move(file)) {}

Status<FileError> CCoreLibrary::Load() {
  unsaved_.clear();
  const Result<std::string, FileError> bytes = ReadFileBytes(file_);
  if (!bytes) {
    text_.clear();
    disk_ = {bytes.failure().reason == FileError::Missing ? DiskContent::State::Missing
                                                          : DiskContent::State::Unknown};
    return bytes.failure();
  }
  text_ = Cp1251ToUtf8(*bytes);
  disk_ = ContentOf(*bytes);
  return {};
}

CCoreLibrary::DiskContent CCoreLibrary::ContentOf(std::string_view bytes) {
  return {DiskContent::State::Bytes, std::hash<std::string_view>{}(bytes), bytes.size()};
}

Result<bool, FileError> CCoreLibrary::FileChangedOnDisk() const {
  const Result<std::string, FileError> bytes = ReadFileBytes(file_);
  if (bytes) return ContentOf(*bytes) != disk_;
  if (bytes.failure().reason == FileError::Missing) return disk_.state == DiskContent::State::Bytes;
  return bytes.failure();
}

Status<FileError> CCoreLibrary::ReloadKeepingChanges() {
  const Result<std::string, FileError> bytes = ReadFileBytes(file_);
  if (!bytes && bytes.failure().reason != FileError::Missing) return bytes.failure();
  text_ = bytes ? Cp1251ToUtf8(*bytes) : std::string();
  disk_ = bytes ? ContentOf(*bytes) : DiskContent{DiskContent::State::Missing};
  // Made again in their order; each records itself as unsaved once more.
  std::vector<Edit> edits = std::move(unsaved_);
  unsaved_.clear();
  for (const Edit& e : edits) {
    if (e.added)
      AddCore(*e.added);  // accepted once, accepted again
    else
      RemoveCore(e.removed);
  }
  return {};
}

std::vector<std::string> CCoreLibrary::GetNames() const {
  std::vector<std::string> names;
  WalkEntries(text_, [&](const Entry& e) {
    names.emplace_back(e.Name(text_));
    return false;
  });
  return names;
}

std::string CCoreLibrary::GetValue(std::string_view name, std::string_view key) const {
  std::string_view text = text_;
  std::optional<Entry> e = FindEntry(text, name);
  if (!e || e->close == std::string_view::npos || key.empty()) return {};
  std::size_t bodyStart = e->close + 1;
  std::size_t bodyEnd = NextHeaderLine(text, bodyStart);
  std::optional<std::string_view> v =
      ValueInRecord(text.substr(bodyStart, bodyEnd - bodyStart), key);
  if (!v) return {};
  std::string value(*v);
  std::replace(value.begin(), value.end(), ',', '.');
  return value;
}

std::string CCoreLibrary::AddCore(const CoreRecord& core) {
  if (core.name.find_first_of("[]\r\n") != std::string::npos)
    return "Название сердечника не может содержать символы «[», «]» и перевод строки.";
  for (const DataLine& line : kDataLines) {
    if ((core.*line.value).find_first_of("[\r\n") != std::string::npos)
      return "Значение " + std::string(line.key) +
             " не может содержать символ «[» и перевод строки.";
  }
  // A file edited by hand may lack the last line end; the new header must
  // still start a line of its own.
  if (!text_.empty() && !IsLineBreak(text_.back())) text_ += "\r\n";
  text_ += "[" + core.name + "]\r\n";
  for (const DataLine& line : kDataLines) {
    text_ += line.prefix;
    text_ += core.*line.value;
    text_ += "\r\n";
  }
  text_ += "\r\n";
  unsaved_.push_back({core, {}});
  return {};
}

void CCoreLibrary::RemoveCore(std::string_view name) {
  std::optional<Entry> e = FindEntry(text_, name);
  if (!e) return;
  std::size_t from = e->close == std::string_view::npos ? e->open + 1 : e->close + 1;
  std::size_t end = NextHeaderLine(text_, from);
  text_.erase(e->open, end - e->open);
  unsaved_.push_back({std::nullopt, std::string(name)});
}

Status<FileError> CCoreLibrary::Save() {
  const std::string bytes = Utf8ToCp1251(text_);
  Status<FileError> status = WriteFileBytes(file_, bytes);
  if (status) {
    disk_ = ContentOf(bytes);
    unsaved_.clear();
  }
  return status;
}

std::vector<std::string> SortedNames(std::vector<std::string> names) {
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return LessIgnoringCase(a, b);
  });
  return names;
}

int SavedCoreIndex(const std::vector<std::string>& sortedNames, std::string_view name) {
  for (std::size_t i = 0; i < sortedNames.size(); ++i)
    if (StartsWithIgnoringCase(sortedNames[i], name)) return static_cast<int>(i);
  constexpr std::size_t kFallback = 6;  // the seventh entry of the list
  return sortedNames.size() > kFallback ? static_cast<int>(kFallback) : -1;
}

}  // namespace quenmar
