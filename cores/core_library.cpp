/*
 * Keeps the library's whole text in text_ and rebuilds cores_ from it with Parse after SetText,
 * AddCore and RemoveCore, so the typed view always follows the text. Entries are found by scanning
 * for "[" and the next "]". A record's body runs to the next line whose first non-blank character
 * is "[", and key values are read from lines of that body. Load, Save and ReloadKeepingChanges
 * convert between CP1251 bytes and UTF-8 text and record the disk content's hash and size in
 * disk_, which FileChangedOnDisk compares against. unsaved_ lists the edits made since the last
 * load or save, so that a reload can replay them.
 */
#include "cores/core_library.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "calc/ring.h"
#include "record/number_rule.h"

namespace quenmar::cores {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// One entry as the name list sees it: "[" at open, the name up to the next "]"
// at close (npos when no "]" follows; the name is then empty).
struct Entry {
  std::size_t open;
  std::size_t close;
  // For "[AB]" with open 0 and close 3 this is substr(1, 2) = "AB"; "[]" also gives an empty name.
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
    // A "[" with no "]" after it is visited once and then ends the walk, because every later "["
    // also lacks a "]".
    if (visit(e) || e.close == std::string_view::npos) return;
    // Searching again from the "]" means a "[" inside a name is skipped, but a "[" after it, even
    // in a value line, starts another entry.
    pos = e.close;
  }
}

// Only the first entry with the name is returned; the walk stops once found is set, so later
// duplicates are never reached.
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
  // The line holding from is never tested. For "[A]\r\nOD = 1\r\n  [B]" with from 3, breaks lead
  // to lines at 4, 5, 12 and 13; the blanks at 13 and 14 are skipped, "[" is at 15, and 13 is
  // returned.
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
  // Starting false means the rest of the header line, before the first break, is never searched
  // for a key.
  bool atLineStart = false;  // the header line's rest is no key line
  while (line <= body.size()) {
    if (atLineStart) {
      std::size_t k = line;
      while (k < body.size() && IsBlank(body[k])) ++k;
      // The word must be followed only by blanks and then "=", so "OD2 = 99" fails at '2' and "le
      // 8" fails for want of "=".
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
            // Bytes 0x00 to 0x0D cover NUL, TAB, CR and LF. The text is UTF-8, so "12,5 мм2" stops
            // at the Cyrillic lead byte and keeps the trailing space as "12,5 ".
            if (b <= 0x0D || b >= 0x80) break;
            ++end;
          }
          return body.substr(k, end - k);
        }
      }
    }
    // With CRLF the "\n" starts an empty line of its own that matches no key, so CRLF and LF-only
    // files give the same values.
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
// "H" is padded with a second space to line up its "="; ValueInRecord accepts any blanks before
// "=", so the padded line reads back.
constexpr DataLine kDataLines[] = {
    {"OD", "OD = ", &CoreRecord::OD}, {"ID", "ID = ", &CoreRecord::ID},
    {"H", "H  = ", &CoreRecord::H},   {"Ae", "Ae = ", &CoreRecord::Ae},
    {"le", "le = ", &CoreRecord::le},
};

}  // namespace

CoreLibrary::CoreLibrary(std::filesystem::path file) : file_(std::move(file)) {}

common::Status<common::FileError> CoreLibrary::Load() {
  // A fresh load drops the pending edits; ReloadKeepingChanges is the path that replays them.
  unsaved_.clear();
  const common::Result<std::string, common::FileError> bytes = common::ReadFileBytes(file_, kLibraryMaxBytes);
  if (!bytes) {
    SetText({});
    // The text and cores are emptied on any read failure. disk_ becomes Missing only for a missing
    // file and Unknown otherwise, and neither state ever equals Bytes.
    disk_ = {bytes.failure().reason == common::FileError::Missing ? DiskContent::State::Missing
                                                          : DiskContent::State::Unknown};
    return bytes.failure();
  }
  SetText(common::Cp1251ToUtf8(*bytes));
  // disk_ is taken from the raw CP1251 bytes, the same form that FileChangedOnDisk and Save hash.
  disk_ = ContentOf(*bytes);
  return {};
}

CoreLibrary::DiskContent CoreLibrary::ContentOf(std::string_view bytes) {
  return {DiskContent::State::Bytes, std::hash<std::string_view>{}(bytes), bytes.size()};
}

common::Result<bool, common::FileError> CoreLibrary::FileChangedOnDisk() const {
  const common::Result<std::string, common::FileError> bytes = common::ReadFileBytes(file_, kLibraryMaxBytes);
  // A readable file counts as changed when its hash or size differs, and also whenever disk_ is
  // Missing or Unknown.
  if (bytes) return ContentOf(*bytes) != disk_;
  // A missing file counts as a change only if bytes had been seen; with disk_ Missing or Unknown
  // it counts as unchanged.
  if (bytes.failure().reason == common::FileError::Missing) return disk_.state == DiskContent::State::Bytes;
  return bytes.failure();
}

common::Status<common::FileError> CoreLibrary::ReloadKeepingChanges() {
  const common::Result<std::string, common::FileError> bytes = common::ReadFileBytes(file_, kLibraryMaxBytes);
  // A missing file reads as empty text. Any other failure returns before text_, disk_ or unsaved_
  // are touched.
  if (!bytes && bytes.failure().reason != common::FileError::Missing) return bytes.failure();
  SetText(bytes ? common::Cp1251ToUtf8(*bytes) : std::string());
  disk_ = bytes ? ContentOf(*bytes) : DiskContent{DiskContent::State::Missing};
  // Made again in their order; each records itself as unsaved once more.
  std::vector<Edit> edits = std::move(unsaved_);
  // The moved-from vector is cleared because AddCore and RemoveCore append each replayed edit to
  // it again.
  unsaved_.clear();
  // In order, an addition followed by a removal of one name ends without it. A removal whose name
  // the new text lacks changes nothing and is not recorded again.
  for (const Edit& e : edits) {
    if (e.added)
      (void)AddCore(*e.added);  // accepted once, accepted again
    else
      RemoveCore(e.removed);
  }
  return {};
}

// Replaces the text and rebuilds cores_ without touching disk_ or unsaved_.
void CoreLibrary::SetText(std::string text) {
  text_ = std::move(text);
  Parse();
}

void CoreLibrary::Parse() {
  cores_.clear();
  const std::string_view text = text_;
  WalkEntries(text, [&](const Entry& e) {
    // Every entry gets a LibraryCore, even one with an empty name or no "]", so cores_ lines up
    // with GetNames.
    LibraryCore& core = cores_.emplace_back();
    core.name = e.Name(text);
    if (e.close != std::string_view::npos) {
      const std::size_t bodyStart = e.close + 1;
      // The body starts right after "]", so it includes the rest of the header line, which
      // ValueInRecord skips.
      const std::string_view body =
          text.substr(bodyStart, NextHeaderLine(text, bodyStart) - bodyStart);
      for (std::size_t i = 0; i < kCoreDataKeys.size(); ++i) {
        if (std::optional<std::string_view> v = ValueInRecord(body, record::Info(kCoreDataKeys[i]).key)) {
          core.text[i] = *v;
          // A stored "20,5" therefore reads back as "20.5" from GetValue and CopyCoreInto.
          std::replace(core.text[i].begin(), core.text[i].end(), ',', '.');
        }
      }
    }
    const auto number = [&](std::size_t i) { return record::ParseDouble(core.text[i]); };
    // Indices 0 to 4 follow kCoreDataKeys (OD, ID, H, Ae, le) and fill calc::CoreDimensions by
    // position. Missing keys leave empty text, which is still parsed.
    core.dims = {number(0), number(1), number(2), number(3), number(4)};
    // Returning false makes the walk visit every entry.
    return false;
  });
}

const LibraryCore* CoreLibrary::Find(std::string_view name) const {
  for (const LibraryCore& core : cores_)
    if (core.name == name) return &core;
  return nullptr;
}

std::vector<std::string> CoreLibrary::GetNames() const {
  std::vector<std::string> names;
  names.reserve(cores_.size());
  for (const LibraryCore& core : cores_) names.push_back(core.name);
  return names;
}

std::string CoreLibrary::GetValue(std::string_view name, std::string_view key) const {
  const LibraryCore* core = Find(name);
  if (core == nullptr) return {};
  for (std::size_t i = 0; i < kCoreDataKeys.size(); ++i)
    if (record::Info(kCoreDataKeys[i]).key == key) return core->text[i];
  return {};
}

common::Status<LibraryError> CoreLibrary::AddCore(const CoreRecord& core) {
  if (core.name.find_first_of("[]\r\n") != std::string::npos)
    return common::Failure<LibraryError>{LibraryError::NameBreaksRecord, 0, core.name, {}};
  for (const DataLine& line : kDataLines) {
    // A "]" is allowed in a value because it closes nothing there; a "[" would start an entry and
    // a line break a new key line.
    if ((core.*line.value).find_first_of("[\r\n") != std::string::npos)
      return common::Failure<LibraryError>{LibraryError::ValueBreaksRecord, 0, std::string(line.key), {}};
  }
  // A file edited by hand may lack the last line end; the new header must
  // still start a line of its own.
  if (!text_.empty() && !IsLineBreak(text_.back())) text_ += "\r\n";
  // Layout: the header, five key lines in kDataLines order, then a blank line, all ended with
  // CRLF.
  text_ += "[" + core.name + "]\r\n";
  for (const DataLine& line : kDataLines) {
    text_ += line.prefix;
    text_ += core.*line.value;
    text_ += "\r\n";
  }
  text_ += "\r\n";
  Parse();
  // The edit is recorded so that ReloadKeepingChanges can replay it.
  unsaved_.push_back({core, {}});
  return {};
}

void CoreLibrary::RemoveCore(std::string_view name) {
  std::optional<Entry> e = FindEntry(text_, name);
  // An unknown name changes nothing and records no edit.
  if (!e) return;
  std::size_t from = e->close == std::string_view::npos ? e->open + 1 : e->close + 1;
  // The erase runs from "[" to the next line that starts with "[", so a "[" inside a value such as
  // "le = 4 [mm]" does not cut it short.
  std::size_t end = NextHeaderLine(text_, from);
  text_.erase(e->open, end - e->open);
  Parse();
  unsaved_.push_back({std::nullopt, std::string(name)});
}

common::Status<common::FileError> CoreLibrary::Save() {
  // The codec is lossless, so text that was loaded and not edited is written back as the same
  // bytes.
  const std::string bytes = common::Utf8ToCp1251(text_);
  common::Status<common::FileError> status = common::WriteFileBytes(file_, bytes);
  // Only a successful write updates disk_ and clears unsaved_; after a failure the edits stay
  // pending.
  if (status) {
    disk_ = ContentOf(bytes);
    unsaved_.clear();
  }
  return status;
}

std::vector<std::string> SortedNames(std::vector<std::string> names) {
  // A stable sort keeps names that are equal ignoring case in their input order, for example "d
  // 10" before "D 10".
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return common::LessIgnoringCase(a, b);
  });
  return names;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits, or of anything else, that begins at i.
std::string_view RunAt(std::string_view s, std::size_t i) {
  const bool digits = IsDigit(s[i]);
  std::size_t end = i;
  while (end < s.size() && IsDigit(s[end]) == digits) ++end;
  return s.substr(i, end - i);
}

// Two runs of digits by value: without leading zeros the shorter is smaller.
int CompareNumbers(std::string_view a, std::string_view b) {
  // For an all-zero run find_first_not_of gives npos; min caps it at the size, so "000" becomes
  // empty and compares as zero.
  a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
  b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
  // After stripping, "103" against "023" becomes "103" against "23"; 3 digits against 2, so 103 is
  // larger.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const std::string_view x = RunAt(a, i), y = RunAt(b, j);
    if (IsDigit(x.front()) && IsDigit(y.front())) {
      // On a tie such as "50" against "050" the walk continues, and the final LessIgnoringCase on
      // the whole strings decides.
      if (const int c = CompareNumbers(x, y); c != 0) return c < 0;
    } else {
      // Letter runs, or a letter run against a digit run, compare as text, so "E 10" against "D
      // 20" is settled at "E " against "D ".
      if (common::LessIgnoringCase(x, y)) return true;
      if (common::LessIgnoringCase(y, x)) return false;
    }
    i += x.size();
    j += y.size();
  }
  if ((i < a.size()) != (j < b.size())) return j < b.size();  // a prefix first
  return common::LessIgnoringCase(a, b);
}

int SavedCoreIndex(const std::vector<std::string>& sortedNames, std::string_view name) {
  for (std::size_t i = 0; i < sortedNames.size(); ++i)
    if (common::StartsWithIgnoringCase(sortedNames[i], name)) return static_cast<int>(i);
  constexpr std::size_t kFallback = 6;  // the seventh entry of the list
  return sortedNames.size() > kFallback ? static_cast<int>(kFallback) : -1;
}

void CopyCoreInto(const LibraryCore& core, record::DesignRecord& record) {
  record[record::Field::core] = core.name;
  for (std::size_t i = 0; i < kCoreDataKeys.size(); ++i) record[kCoreDataKeys[i]] = core.text[i];
}

common::Result<std::size_t, LibraryError> SelectProjectCore(const CoreLibrary& library, record::DesignRecord& record) {
  const std::vector<std::string> names = SortedNames(library.GetNames());
  const int index = SavedCoreIndex(names, record[record::Field::coreToSelect]);
  // The record is left untouched because this return comes before CopyCoreInto.
  if (index < 0 || static_cast<std::size_t>(index) >= names.size())
    return common::Failure<LibraryError>{LibraryError::NothingToSelect, 0, record[record::Field::coreToSelect], {}};
  const auto i = static_cast<std::size_t>(index);
  // The name comes from GetNames, so Find succeeds; for a repeated name it takes the first entry.
  CopyCoreInto(*library.Find(names[i]), record);
  return i;
}

common::Status<LibraryError> CheckNewCoreData(const CoreRecord& core) {
  struct Check {
    std::string_view key;
    const std::string& text;
  };
  const Check values[] = {{"OD", core.OD}, {"ID", core.ID}, {"H", core.H}, {"Ae", core.Ae},
                          {"le", core.le}};
  const auto number = [](const std::string& text) {
    // Each value is passed to record::ConvertNumber as the local copy t, so core is not changed by
    // the call.
    std::string t = text;
    return record::ConvertNumber(t);
  };
  for (const Check& c : values) {
    const double v = number(c.text);
    // !(v > 0) is true for NaN as well as for zero and negatives. The first failing key is named,
    // in the order OD, ID, H, Ae, le.
    if (!std::isfinite(v) || !(v > 0))
      return common::Failure<LibraryError>{LibraryError::NotPhysical, 0, std::string(c.key), {}};
  }
  // This runs only after every value has passed, so OD 10 with ID 10 is refused naming "OD".
  if (!(number(core.OD) > number(core.ID)))
    return common::Failure<LibraryError>{LibraryError::NotPhysical, 0, "OD", {}};
  const calc::CoreDimensions dims{number(core.OD), number(core.ID), number(core.H), number(core.Ae),
                                  number(core.le)};
  if (const std::optional<calc::RingValue> value = calc::FirstValueBeyondLargestRing(dims))
    return common::Failure<LibraryError>{LibraryError::BeyondLargestRing, 0,
                                         std::string(calc::RingValueSymbol(*value))};
  return {};
}

std::string Message(const common::Failure<LibraryError>& f) {
  switch (f.reason) {
    case LibraryError::NameBreaksRecord:
      return "Название сердечника не может содержать символы «[», «]» и перевод строки.";
    case LibraryError::ValueBreaksRecord:
      return "Значение " + f.subject + " не может содержать символ «[» и перевод строки.";
    case LibraryError::NotPhysical:
      if (f.subject == "OD")
        return "Наружный диаметр OD должен быть больше внутреннего диаметра ID.\n"
               "Проверьте размеры сердечника.";
      return "Значение " + f.subject + " должно быть конечным числом больше нуля.\n"
             "Проверьте размеры и данные сердечника.";
    case LibraryError::BeyondLargestRing:
      return "Значение " + f.subject + " не может быть у настоящего кольца (колец больше " +
             std::to_string(static_cast<int>(calc::kLargestRing_mm)) + " мм не бывает).\nПроверьте размеры и данные сердечника.";
    case LibraryError::NothingToSelect:
      return "Сердечник «" + f.subject +
             "» не найден в базе, а в базе меньше семи сердечников: выбрать нечего.";
  }
  return {};
}

}  // namespace quenmar::cores
