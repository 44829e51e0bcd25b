#include "project/project_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "calc/design.h"
#include "record/number_rule.h"

namespace quenmar::project {
namespace {

constexpr std::string_view kSection = "INI_DATA";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// One "key = value" line of the text after the section word.
struct IniLine {
  std::string_view key;
  std::string_view value;
};

// Splits a line into its key (leading blanks dropped, the key runs up to a
// blank or "=") and its value (after the first "=", spaces skipped; a TAB is
// kept). Lines without "=" after the key carry no value.
std::optional<IniLine> SplitLine(std::string_view line) {
  std::size_t k = 0;
  while (k < line.size() && IsBlank(line[k])) ++k;
  std::size_t keyStart = k;
  while (k < line.size() && !IsBlank(line[k]) && line[k] != '=') ++k;
  std::string_view key = line.substr(keyStart, k - keyStart);
  while (k < line.size() && IsBlank(line[k])) ++k;
  if (k >= line.size() || line[k] != '=') return std::nullopt;
  ++k;
  while (k < line.size() && line[k] == ' ') ++k;
  return IniLine{key, line.substr(k)};
}

// Calls visit(IniLine) for every line after the section word until it
// returns true. False when the section word is missing.
template <class Visit>
bool ForEachLine(std::string_view text, std::string_view section, Visit visit) {
  std::size_t at = text.find(section);
  if (at == std::string_view::npos) return false;
  // The rest of the section's own line is no key line.
  std::size_t pos = text.find_first_of("\r\n", at + section.size());
  while (pos != std::string_view::npos && pos < text.size()) {
    ++pos;  // past the line break (CR LF gives one empty line; harmless)
    std::size_t end = text.find_first_of("\r\n", pos);
    std::string_view line =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (std::optional<IniLine> l = SplitLine(line); l && visit(*l)) return true;
    pos = end;
  }
  return true;
}

// Values and line breaks that the line format cannot carry: a line break or
// NUL inside a value would start a false line or cut the file short.
std::string LineSafe(std::string_view value) {
  std::string s(value);
  for (char& c : s)
    if (IsLineBreak(c) || c == '\0') c = ' ';
  return s;
}

std::string IntText(int v) {
  std::array<char, 16> buf;
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return std::string(buf.data(), r.ptr);
}

// The design's material in the proposed file name: every row whose key the
// material name contains adds its tag (the catalogue's names match one row at
// most).
struct MaterialTag {
  std::string_view key;
  std::string_view tag;
};
constexpr std::array<MaterialTag, 14> kMaterialTags{{
    {"-8", " -8 "},
    {"-18", " -18 "},
    {"-26", " -26 "},
    {"-45", " -45 "},
    {"-52", " -52 "},
    {"26u", " 26u Kool Mu "},
    {"40u", " 40u Kool Mu "},
    {"60u", " 60u Kool Mu "},
    {"75u", " 75u Kool Mu "},
    {"90u", " 90u Kool Mu "},
    {"125u", " 125u Kool Mu "},
    {"МП60", " МП60 "},
    {"МП100", " МП100 "},
    {"МП140", " МП140 "},
}};

}  // namespace

std::string ComposeProjectFile(const record::DesignRecord& record) {
  std::string text = "[INI_DATA]\r\n";
  for (const record::FieldInfo& info : record::PersistedFields()) {
    text += info.key;
    text += "\t= ";
    if (info.kind == record::FieldKind::Selector)
      text += IntText(record.Selector(info.field));
    else
      text += LineSafe(record[info.field]);
    text += "\r\n";
  }
  return common::Utf8ToCp1251(text);
}

common::Status<common::FileError> WriteProjectFile(const std::filesystem::path& path, const record::DesignRecord& record) {
  return common::WriteFileBytes(path, ComposeProjectFile(record));
}

common::Status<ProjectError> ReadProjectFile(const std::filesystem::path& path, record::DesignRecord& record) {
  const common::Result<std::string, common::FileError> bytes = common::ReadFileBytes(path);
  if (!bytes) {
    const common::Failure<common::FileError>& f = bytes.failure();
    const ProjectError reason = f.reason == common::FileError::Missing      ? ProjectError::Missing
                                : f.reason == common::FileError::NotPlainFile ? ProjectError::NotPlainFile
                                                                      : ProjectError::Unreadable;
    return common::Failure<ProjectError>{reason, 0, f.subject, f.system};
  }
  if (!HasDesignSection(*bytes)) return common::Failure<ProjectError>{ProjectError::NoDesignSection, 0, path.string(), {}};
  ApplyProjectText(*bytes, record);
  return {};
}

bool HasDesignSection(std::string_view bytes) {
  // The section word is ASCII, which CP1251 keeps as it is.
  return bytes.substr(0, bytes.find('\0')).find(kSection) != std::string_view::npos;
}

void ApplyProjectText(std::string_view bytes, record::DesignRecord& record) {
  bytes = bytes.substr(0, bytes.find('\0'));
  const std::string text = common::Cp1251ToUtf8(bytes);

  // One pass over the lines: the first line of each known key wins, exactly
  // as a lookup per key would find it.
  auto keys = record::PersistedFields();
  std::array<std::optional<std::string_view>, record::kPersistedCount> found{};
  std::size_t missing = keys.size();
  ForEachLine(text, kSection, [&](const IniLine& line) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i].key == line.key && !found[i]) {
        found[i] = line.value;
        --missing;
        break;
      }
    }
    return missing == 0;
  });

  for (std::size_t i = 0; i < keys.size(); ++i) {
    const record::FieldInfo& info = keys[i];
    std::string_view value = found[i].value_or(std::string_view{});
    if (info.kind == record::FieldKind::Selector) {
      int v = record::ParseInt(value);
      record.Selector(info.field) = (v == 0 || v == 1) ? v : 0;
    } else if (info.field == record::Field::core) {
      record[record::Field::coreToSelect] = std::string(value);
    } else {
      record[info.field] = std::string(value);
    }
  }
}

std::string Message(const common::Failure<ProjectError>& failure) {
  std::string reason;
  switch (failure.reason) {
    case ProjectError::Missing: reason = common::ReasonText({common::FileError::Missing, 0, failure.subject, failure.system}); break;
    case ProjectError::Unreadable:
      reason = common::ReasonText({common::FileError::Unreadable, 0, failure.subject, failure.system});
      break;
    case ProjectError::NotPlainFile:
      reason = common::ReasonText({common::FileError::NotPlainFile, 0, failure.subject, failure.system});
      break;
    case ProjectError::NoDesignSection: reason = "в нём нет раздела [INI_DATA] с данными расчета"; break;
  }
  return "Не удалось прочитать файл проекта «" + failure.subject + "»: " + reason + ".";
}

SettingsLoad LoadSettings(const std::filesystem::path& path, record::DesignRecord& record) {
  SettingsLoad load{ReadProjectFile(path, record), std::nullopt};
  if (load.read) return load;
  const ProjectError reason = load.read.failure().reason;
  if (reason == ProjectError::Unreadable || reason == ProjectError::NoDesignSection)
    load.keptAs = common::MoveAside(path, ".bad");
  return load;
}

std::string Message(const SettingsLoad& load) {
  if (load.read || load.read.failure().reason == ProjectError::Missing) return {};
  const common::Failure<ProjectError>& f = load.read.failure();
  std::string text = "Файл настроек «" + f.subject + "» ";
  if (f.reason == ProjectError::NoDesignSection) {
    text += "повреждён: в нём нет раздела [INI_DATA] с данными расчета.";
  } else {
    const common::FileError fileReason = f.reason == ProjectError::NotPlainFile ? common::FileError::NotPlainFile : common::FileError::Unreadable;
    text += "не удалось прочитать: " + common::ReasonText({fileReason, 0, f.subject, f.system}) + ".";
  }
  text += "\nРасчет начат с исходных данных по умолчанию.";
  if (load.keptAs && *load.keptAs)
    text += " Файл сохранён под именем «" + load.keptAs->value().string() + "».";
  else if (load.keptAs)
    text += "\nСохранить файл под другим именем не удалось: " + common::ReasonText(load.keptAs->failure()) + ".";
  return text;
}

std::string MakeDesignFileName(const record::DesignRecord& record, std::string_view ext) {
  std::string name = record[record::Field::core];
  std::replace(name.begin(), name.end(), '/', 'x');
  const std::string& material = record[record::Field::mater];
  for (const MaterialTag& t : kMaterialTags)
    if (material.find(t.key) != std::string::npos) name += t.tag;
  name += record[record::Field::F] + "кГц, " + record[record::Field::Umin] + "В, (" + record[record::Field::Umirror] + "В)";
  for (std::size_t k = 0; k < calc::kSecondaryCount; ++k) {
    const std::string& u = record[record::Secondary(record::Field::U21, k)];
    if (u.empty()) continue;
    name += ", " + u + "Вх" + record[record::Secondary(record::Field::I21, k)] + "А";
  }
  std::replace(name.begin(), name.end(), '.', ',');
  name += ext;
  return name;
}

}  // namespace quenmar::project
