/*
 * Tests the INI_DATA project file: the writer's exact bytes, reading values back into the right
 * fields, the reader's rules for lines and keys, and how the settings file is handled at start-up.
 * Text-only tests call ComposeProjectFile and ApplyProjectText directly. Disk tests use the
 * ProjectFolder fixture, which gives each test its own temporary folder, and call
 * WriteProjectFile, ReadProjectFile and LoadSettings. DistinctRecord and ExpectedAfterReading work
 * as a pair: the first gives every persisted field a unique value, and the second predicts the
 * record after reading, including core landing in coreToSelect. The last tests compare the shipped
 * example with the writer's output and check proposed file names.
 */
#include "project/project_file.h"

#include "common/tests/run_as_nobody.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

namespace quenmar::project {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The file the writer makes for a new record (core not yet chosen).
const std::string kDefaultsFile =
    "[INI_DATA]\r\n"
    "core\t= \r\n"
    "mater\t= 60u Kool Mu\r\n"
    "stek\t= 1\r\n"
    "Umin\t= 200\r\n"
    "Unom\t= 290\r\n"
    "Umax\t= 350\r\n"
    "setevoe\t= 0\r\n"
    "F\t= 100\r\n"
    "Umirror\t= 125\r\n"
    "Utrmax\t= 600\r\n"
    "j\t= 5\r\n"
    "Rds\t= 1.2\r\n"
    "Unas\t= 1\r\n"
    "rds\t= 1\r\n"
    "Iccm\t= 50\r\n"
    "U21\t= 24\r\n"
    "U22\t= 14\r\n"
    "U23\t= \r\n"
    "U24\t= \r\n"
    "U25\t= \r\n"
    "I21\t= 2\r\n"
    "I22\t= 0,02\r\n"
    "I23\t= \r\n"
    "I24\t= \r\n"
    "I25\t= \r\n"
    "Ud1\t= 0,8\r\n"
    "Ud2\t= 0,8\r\n"
    "Ud3\t= \r\n"
    "Ud4\t= \r\n"
    "Ud5\t= \r\n"
    "d11\t= 0,38\r\n"
    "d21\t= 0,6\r\n"
    "d22\t= 0,2\r\n"
    "d23\t= \r\n"
    "d24\t= \r\n"
    "d25\t= \r\n"
    "Uclamp\t= 100\r\n"
    "Ceq\t= 64\r\n"
    "Ls\t= 31\r\n"
    "TL1\t= 2\r\n"
    "TLs\t= 0,28\r\n";

// A record whose every persisted text differs from the defaults and from
// every other field, so that a value landing in the wrong field shows.
record::DesignRecord DistinctRecord() {
  // Starts from a default record, so fields that are not persisted keep their defaults and compare
  // equal after a round trip.
  record::DesignRecord r;
  int n = 0;
  // n counts selector keys too, so the numbers skip the selectors' positions. Each text still
  // carries its own key, which keeps every value unique.
  for (const record::FieldInfo& info : record::PersistedFields()) {
    ++n;
    if (info.kind == record::FieldKind::Selector) continue;
    // The Cyrillic letter makes every value go through the UTF-8 to CP1251 conversion and back.
    r[info.field] = "v" + std::to_string(n) + " Ж" + std::string(info.key);
  }
  // Both selectors get the opposite of the values in kDefaultsFile (setevoe 0, rds 1), so a
  // selector left at its default would show.
  r.setevoe = 1;
  r.rds = 0;
  return r;
}

// What reading a file written from `written` must give over `before`.
record::DesignRecord ExpectedAfterReading(const record::DesignRecord& written, record::DesignRecord before) {
  // Mirrors the mapping in ApplyProjectText. Selectors and texts are copied, but the written core
  // goes to coreToSelect while before's core stays. Fields outside the persisted list keep
  // before's values, which is why before is taken by value.
  for (const record::FieldInfo& info : record::PersistedFields()) {
    if (info.kind == record::FieldKind::Selector)
      before.Selector(info.field) = written.Selector(info.field);
    else if (info.field == record::Field::core)
      before[record::Field::coreToSelect] = written[record::Field::core];
    else
      before[info.field] = written[info.field];
  }
  return before;
}

// Splits only on CR LF pairs. A lone CR or LF stays inside a line, and any text after the last
// pair is left out of the result.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0, end;
  while ((end = text.find("\r\n", pos)) != std::string::npos) {
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  // Fails the calling test when the text ends without CR LF, as writer output never does.
  EXPECT_EQ(pos, text.size()) << "the text must end with CR LF";
  return lines;
}

// Pins the whole format: key order, the "\t= " separator, empty values and CR LF after every line,
// including the last.
TEST(ProjectFileWriter, WritesTheDefaultsByteForByte) {
  EXPECT_EQ(ComposeProjectFile(record::DesignRecord{}), kDefaultsFile);
}

TEST(ProjectFileWriter, WritesCp1251SelectorsAsIntegersAndKeepsLinesWhole) {
  record::DesignRecord r;
  r[record::Field::core] = "К20x12x6,5";
  r[record::Field::mater] = "МП140 Россия";
  // LineSafe turns the CR and the LF into one space each, so this value stays on its own line and
  // reads back as "a  F\t= 999" with two spaces.
  r[record::Field::U23] = "a\r\nF\t= 999";  // a line break cannot start a false line
  // The writer puts selectors as the integers they hold, even outside 0 and 1. Only the reader
  // limits them to 0 or 1.
  r.setevoe = -1;
  r.rds = 12;
  std::string bytes = ComposeProjectFile(r);
  // The expected text is given as the converted bytes, because the file holds CP1251 and not
  // UTF-8.
  EXPECT_NE(bytes.find("core\t= \xCA"
                       "20x12x6,5\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("mater\t= \xCC\xCF"
                       "140 \xD0\xEE\xF1\xF1\xE8\xFF\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("setevoe\t= -1\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("rds\t= 12\r\n"), std::string::npos);
  // The section line plus one line for each of the 41 persisted keys makes 42. A value whose line
  // break survived would add a line.
  EXPECT_EQ(SplitCrLf(bytes).size(), 42u);

  record::DesignRecord back;
  ApplyProjectText(bytes, back);
  // F was never set, so the default "100" shows that the rest of the file still reads after the
  // cleaned U23 line.
  EXPECT_EQ(back[record::Field::F], "100");
  EXPECT_EQ(back[record::Field::U23], "a  F\t= 999");
}

TEST(ProjectFileReader, ReadsBackWhatTheWriterWrote) {
  const record::DesignRecord written = DistinctRecord();
  record::DesignRecord read;
  // core is never assigned by reading; the file's core goes to coreToSelect. L1 and OD are not
  // persisted and must survive unchanged.
  read[record::Field::core] = "core in use";  // reading names the core to select, not the core
  read[record::Field::L1] = "12.5";           // results and core data are not in the file
  read[record::Field::OD] = "27.69";
  const record::DesignRecord before = read;
  ApplyProjectText(ComposeProjectFile(written), read);
  EXPECT_EQ(read, ExpectedAfterReading(written, before));
  EXPECT_EQ(read[record::Field::core], "core in use");
  EXPECT_EQ(read[record::Field::coreToSelect], written[record::Field::core]);
}

TEST(ProjectFileReader, KeyOrderAndLineEndsDoNotMatter) {
  const record::DesignRecord written = DistinctRecord();
  const std::string file = ComposeProjectFile(written);
  std::vector<std::string> lines = SplitCrLf(file);
  // Keeps the section line first, because lines before the section are ignored, and then appends
  // the key lines in reverse order.
  std::string reversed = lines[0] + "\r\n";
  // i-- > 1 runs i from lines.size() - 1 down to 1 and never takes index 0 again.
  for (std::size_t i = lines.size(); i-- > 1;) reversed += lines[i] + "\r\n";

  std::string lfOnly, crOnly;
  // lfOnly drops every CR and crOnly drops every LF. ForEachLine splits at either character, so
  // both must read the same as CR LF.
  for (char c : file) {
    if (c != '\r') lfOnly.push_back(c);
    if (c != '\n') crOnly.push_back(c);
  }
  // Cuts the final "\r\n" (2 bytes). The last key then ends at the end of the text, and
  // ForEachLine still takes it through the npos end.
  std::string noFinalBreak = file.substr(0, file.size() - 2);

  for (const std::string& variant : {reversed, lfOnly, crOnly, noFinalBreak}) {
    record::DesignRecord read;
    ApplyProjectText(variant, read);
    EXPECT_EQ(read, ExpectedAfterReading(written, record::DesignRecord{})) << variant.substr(0, 60);
  }
}

// One lookup: after reading text, the field whose file key is key must hold value. An absent key
// is expected to read as "".
struct LookupCase {
  std::string text, key, value;
};

const std::vector<LookupCase>& LookupCases() {
  // Texts are UTF-8 here and converted before reading (see 488). The cases cover SplitLine's blank
  // handling, whole-key matching, the first line winning, the section's own line being skipped,
  // and every line ending.
  static const std::vector<LookupCase> cases = {
      {"[INI_DATA]\r\nUmin\t=    200  \r\n", "Umin", "200  "},   // leading spaces go, trailing stay
      {"[INI_DATA]\r\nUmin\t= \t200\r\n", "Umin", "\t200"},      // a TAB after "=" is kept
      {"[INI_DATA]\r\nUmin\t= a=b = c\r\n", "Umin", "a=b = c"},  // only the first "=" separates
      {"[INI_DATA]\r\nUmin\t=\r\nUnom\t= 5\r\n", "Umin", ""},    // empty value, no borrowing
      {"[INI_DATA]\r\nUmin\t=   \r\n", "Umin", ""},
      {"[INI_DATA]\r\n  Umin  \t =7\r\n", "Umin", "7"},           // blanks around the key
      {"[INI_DATA]\r\nTLs\t= 0,28\r\nLs\t= 31\r\n", "Ls", "31"},  // "TLs" is not "Ls"
      {"[INI_DATA]\r\nTLs\t= 0,28\r\n", "Ls", ""},
      {"[INI_DATA]\r\nUmin2\t= 9\r\nUmin\t= 1\r\n", "Umin", "1"},  // a longer key is no match
      {"[INI_DATA]\r\ncore\t= Ferrite F\r\nmater\t= Ls\r\nF\t= 100\r\n", "F", "100"},
      {"[INI_DATA]\r\ncore\t= x Ls = 5\r\nLs\t= 31\r\n", "Ls", "31"},
      {"[INI_DATA]\r\numin\t= 1\r\n", "Umin", ""},                // case matters
      {"[INI_DATA]\r\nUmin 5\r\nUmin = 6\r\n", "Umin", "6"},      // no "=": not a key line
      {"[INI_DATA]\r\nUmin\t= 1\r\nUmin\t= 2\r\n", "Umin", "1"},  // the first line wins
      {"Umin = 1\r\n[INI_DATA]\r\nUnom = 2\r\n", "Umin", ""},     // before the section: ignored
      {"[INI_DATA] Umin = 1\r\n", "Umin", ""},                    // the section's own line
      {"[OTHER]\r\nUmin\t= 200\r\n", "Umin", ""},                 // no section
      {"", "Umin", ""},
      {"[INI_DATA]\r\nUmin\t= 200", "Umin", "200"},             // no final line end
      {"[INI_DATA]\nUmin\t= 200\nUnom\t= 1\n", "Umin", "200"},  // LF only
      {"[INI_DATA]\rUmin\t= 200\rUnom\t= 1\r", "Umin", "200"},  // CR only
      {"[INI_DATA]\r\nmater\t= МП140 Россия\r\n", "mater", "МП140 Россия"},
      {"INI_DATA Umin = 1\r\nUmin = 2\r\n", "Umin", "2"},
  };
  return cases;
}

// Reading a whole file takes one pass; each key must still be found whole,
// at the start of a line, in the design section, the first line winning.
TEST(ProjectFileReader, ReadingAFileFindsWhatEachLookupFinds) {
  // Each case starts from a default record. A key that is not found therefore reads as empty,
  // which is what the "" cases expect.
  for (const LookupCase& c : LookupCases()) {
    record::DesignRecord r;
    ApplyProjectText(common::Utf8ToCp1251(c.text), r);
    EXPECT_EQ(r[record::FieldByKey(c.key)], c.value) << c.text << " / " << c.key;
  }
}

TEST(ProjectFileReader, MissingSectionOrKeysEmptyTheFieldsAndZeroTheSelectors) {
  // A missing section makes ForEachLine return false at once, and a bare section finds no lines.
  // Either way every persisted key ends up not found.
  for (std::string text : {""s, "no section at all\r\nUmin\t= 5\r\n"s, "[INI_DATA]\r\n"s}) {
    record::DesignRecord r = DistinctRecord();
    r[record::Field::core] = "kept";
    // An unfound text becomes "" and an unfound selector is parsed from "" and gives 0.
    ApplyProjectText(text, r);
    for (const record::FieldInfo& info : record::PersistedFields()) {
      if (info.kind == record::FieldKind::Selector) {
        EXPECT_EQ(r.Selector(info.field), 0) << info.key;
      } else if (info.field != record::Field::core) {
        EXPECT_EQ(r[info.field], "") << info.key;
      }
    }
    // An unfound core empties coreToSelect, while core itself (set to "kept") is never touched.
    EXPECT_EQ(r[record::Field::coreToSelect], "");
    EXPECT_EQ(r[record::Field::core], "kept");
  }

  // Reading is not a merge: the one key present is set, and every other persisted field is
  // emptied, even though it held a value before.
  record::DesignRecord r = DistinctRecord();
  ApplyProjectText("[INI_DATA]\r\nUmin\t= 12\r\n", r);
  EXPECT_EQ(r[record::Field::Umin], "12");
  EXPECT_EQ(r[record::Field::Unom], "");
}

TEST(ProjectFileReader, SelectorsOtherThanZeroOrOneReadAsZero) {
  struct Case {
    std::string text;
    int value;
  };
  // Each text goes through SplitLine and ParseInt, and the selector becomes 0 unless the number is
  // exactly 0 or 1. The cases pin what the tests expect: "1abc", "+1" and "\t1" (a TAB kept after
  // "=") give 1, while "-1", "5" and "99999999999" give 0.
  const Case cases[] = {{"1", 1},   {"0", 0}, {"5", 0},  {"-1", 0},  {"1abc", 1},
                        {"abc", 0}, {"", 0},  {"+1", 1}, {"\t1", 1}, {"99999999999", 0}};
  for (const Case& c : cases) {
    record::DesignRecord r;
    ApplyProjectText("[INI_DATA]\r\nsetevoe\t= " + c.text + "\r\nrds\t= " + c.text + "\r\n", r);
    EXPECT_EQ(r.setevoe, c.value) << c.text;
    EXPECT_EQ(r.rds, c.value) << c.text;
  }
}

TEST(ProjectFileReader, IgnoresEverythingFromTheFirstNul) {
  record::DesignRecord r;
  // The s suffix keeps the embedded NUL in the std::string. ApplyProjectText cuts at it, so Umin
  // reads "2" and the Unom line after it is never seen.
  ApplyProjectText("[INI_DATA]\r\nUmin\t= 2\0 00\r\nUnom\t= 290\r\n"s, r);
  EXPECT_EQ(r[record::Field::Umin], "2");
  EXPECT_EQ(r[record::Field::Unom], "");
}

TEST(ProjectFileReader, SurvivesBinaryJunkAndFindsKeysBehindIt) {
  std::mt19937 random(12345);
  std::string junk;  // every byte but NUL, line breaks included
  // random() % 255 + 1 gives bytes 1 to 255, never 0, so nothing cuts the text short and CR and LF
  // bytes appear at random. The fixed seed makes every run see the same junk.
  for (int i = 0; i < 200000; ++i) junk.push_back(static_cast<char>(random() % 255 + 1));
  struct Case {
    std::string text;
    std::string umin;
  };
  // Junk alone gives nothing. A section found after the junk, or junk lines inside the section,
  // must not hide the Umin line that follows.
  const Case cases[] = {
      {junk, ""},
      {junk + "\r\n[INI_DATA]\r\nUmin\t= 7\r\n", "7"},
      {"[INI_DATA]\r\n" + junk + "\r\nUmin\t= 7\r\n", "7"},
  };
  for (const Case& c : cases) {
    record::DesignRecord r;
    ApplyProjectText(c.text, r);  // must neither crash nor read outside the text
    EXPECT_EQ(r[record::Field::Umin], c.umin);
  }
  std::string withNuls = "[INI_DATA]\r\n" + junk;
  // A NUL every 97 bytes from byte 100 cuts the text inside the junk, so nothing past byte 100 is
  // read.
  for (std::size_t i = 100; i < withNuls.size(); i += 97) withNuls[i] = '\0';
  record::DesignRecord r;
  ApplyProjectText(withNuls, r);
  EXPECT_EQ(r[record::Field::Umin], "");
}

class ProjectFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // A random suffix keeps concurrent runs from sharing a folder.
    dir_ = fs::temp_directory_path() / ("quenmar-project-" + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  // The error_code form of remove_all does not throw, so a folder left unreadable by a test cannot
  // make TearDown fail.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(ProjectFolder, WriteAndReadThroughTheDisk) {
  const fs::path file = dir_ / "design.sav";
  const record::DesignRecord written = DistinctRecord();
  ASSERT_TRUE(WriteProjectFile(file, written));
  // The bytes on disk must equal ComposeProjectFile's output exactly, with no conversion or
  // line-end change on the way.
  EXPECT_EQ(common::ReadFileBytes(file).value(), ComposeProjectFile(written));

  record::DesignRecord read;
  ASSERT_TRUE(ReadProjectFile(file, read));
  EXPECT_EQ(read, ExpectedAfterReading(written, record::DesignRecord{}));
}

// A file that gives no design leaves the record as it was and says why; a
// file without the design section would otherwise empty every field.
TEST_F(ProjectFolder, FileThatGivesNoDesignLeavesTheRecordAndSaysWhy) {
  // cut.sav holds the section word only after a NUL, which HasDesignSection does not look past.
  ASSERT_TRUE(common::WriteFileBytes(dir_ / "empty.sav", ""));
  ASSERT_TRUE(common::WriteFileBytes(dir_ / "other.sav", "[OTHER]\r\nUmin\t= 5\r\n"));
  ASSERT_TRUE(common::WriteFileBytes(dir_ / "cut.sav", "Umin\t= 5\r\n\0[INI_DATA]\r\n"s));
  fs::create_directories(dir_ / "folder.sav");
  struct Case {
    const char* name;
    ProjectError reason;
    const char* words;
  };
  const Case cases[] = {
      {"missing.sav", ProjectError::Missing, "файл не найден"},
      {"folder.sav", ProjectError::NotPlainFile, "под этим именем находится папка"},
      {"empty.sav", ProjectError::NoDesignSection, "в нём нет раздела [INI_DATA] с данными расчета"},
      {"other.sav", ProjectError::NoDesignSection, "в нём нет раздела [INI_DATA] с данными расчета"},
      {"cut.sav", ProjectError::NoDesignSection, "в нём нет раздела [INI_DATA] с данными расчета"},  // after a NUL
  };
  // Each failing read must leave the record equal to a fresh DistinctRecord. ReadProjectFile
  // checks for the section before ApplyProjectText would empty the fields.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record::DesignRecord r = DistinctRecord();
    const common::Status<ProjectError> read = ReadProjectFile(dir_ / c.name, r);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.failure().reason, c.reason);
    // The reason words of the first two cases come from common::ReasonText. For NoDesignSection,
    // Message supplies its own wording.
    EXPECT_EQ(Message(read.failure()),
              "Не удалось прочитать файл проекта «" + (dir_ / c.name).string() + "»: " + c.words + ".");
    EXPECT_EQ(r, DistinctRecord());
  }
}

TEST_F(ProjectFolder, FailedWriteIsReported) {
  // The parent folder does not exist, so the write fails. The failure names the full path it
  // tried.
  const common::Status<common::FileError> s = WriteProjectFile(dir_ / "no folder" / kSettingsFileName, DistinctRecord());
  ASSERT_FALSE(s);
  EXPECT_EQ(s.failure().subject, (dir_ / "no folder" / kSettingsFileName).string());
}

// The section is found as the reader finds it: the bare word, anywhere
// before the first NUL, in any line.
TEST(ProjectFileReader, DesignSectionIsTheWordTheReaderLooksFor) {
  // HasDesignSection looks only at the bytes before the first NUL. The match is case-sensitive and
  // needs the whole word INI_DATA, brackets or not.
  struct Case {
    std::string bytes;
    bool has;
  };
  const Case cases[] = {
      {"[INI_DATA]\r\n", true},       {"INI_DATA Umin = 1\r\n", true}, {"junk\r\n[INI_DATA]", true},
      {"", false},                     {"[ini_data]\r\n", false},       {"[INI_DAT]\r\n", false},
      {"x\0[INI_DATA]\r\n"s, false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasDesignSection(c.bytes), c.has) << c.bytes;
}

// The settings file at start-up: a damaged one leaves the defaults and is
// kept aside under a name of its own, never over an earlier one.
TEST_F(ProjectFolder, DamagedSettingsLeaveTheDefaultsAndAreKeptAside) {
  // The damaged file has key lines but no section word, so every case fails with NoDesignSection.
  const fs::path ini = dir_ / kSettingsFileName;
  const std::string damaged = "Umin\t= 5\r\nкусок файла\r\n";
  struct Case {
    const char* what;
    std::vector<std::string> earlier;  // kept files already there
    std::string keptAs;                // "": not moved
    std::vector<std::string> words;
  };
  // Kept copies get the first free name: .bad, then .bad.1, then .bad.2. Earlier copies are never
  // overwritten.
  const Case cases[] = {
      {"no section", {}, "Quenmar.ini.bad", {"повреждён: в нём нет раздела [INI_DATA]", "по умолчанию", ".bad»"}},
      {"no section, kept before", {"Quenmar.ini.bad"}, "Quenmar.ini.bad.1", {"Quenmar.ini.bad.1»"}},
      {"no section, kept twice before",
       {"Quenmar.ini.bad", "Quenmar.ini.bad.1"},
       "Quenmar.ini.bad.2",
       {"Quenmar.ini.bad.2»"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the folder between cases so that each one starts with only its own earlier copies.
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
    for (const std::string& name : c.earlier) ASSERT_TRUE(common::WriteFileBytes(dir_ / name, "earlier " + name));
    ASSERT_TRUE(common::WriteFileBytes(ini, damaged));
    record::DesignRecord r;
    const SettingsLoad load = LoadSettings(ini, r);
    // A failed read leaves the fresh record untouched, so the defaults stay in force.
    EXPECT_EQ(r, record::DesignRecord{});
    ASSERT_FALSE(load.read);
    EXPECT_EQ(load.read.failure().reason, ProjectError::NoDesignSection);
    ASSERT_TRUE(load.keptAs && *load.keptAs);
    EXPECT_EQ(load.keptAs->value(), dir_ / c.keptAs);
    // The damaged file is moved, not copied: nothing is left under the settings name for the next
    // exit to write over.
    EXPECT_FALSE(fs::exists(ini));
    EXPECT_EQ(common::ReadFileBytes(dir_ / c.keptAs).value(), damaged);
    for (const std::string& name : c.earlier) EXPECT_EQ(common::ReadFileBytes(dir_ / name).value(), "earlier " + name);
    const std::string text = Message(load);
    // rfind(prefix, 0) == 0 checks that the message starts with the prefix.
    EXPECT_EQ(text.rfind("Файл настроек «" + ini.string() + "» ", 0), 0u) << text;
    for (const std::string& w : c.words) EXPECT_NE(text.find(w), std::string::npos) << text << "\n-- " << w;
  }
}

TEST_F(ProjectFolder, SettingsThatAreMissingOrWholeAreReadWithoutAWord) {
  const fs::path ini = dir_ / kSettingsFileName;
  record::DesignRecord r;
  SettingsLoad load = LoadSettings(ini, r);
  // A missing file is an expected first run: nothing is moved and Message says nothing.
  EXPECT_EQ(load.read.failure().reason, ProjectError::Missing);
  EXPECT_FALSE(load.keptAs);
  EXPECT_EQ(Message(load), "");
  EXPECT_EQ(r, record::DesignRecord{});

  ASSERT_TRUE(WriteProjectFile(ini, DistinctRecord()));
  load = LoadSettings(ini, r);
  EXPECT_TRUE(load.read);
  EXPECT_EQ(Message(load), "");
  EXPECT_EQ(r, ExpectedAfterReading(DistinctRecord(), record::DesignRecord{}));
  // The folder's first entry is still the settings file itself, so no kept copy was made.
  EXPECT_EQ(fs::directory_iterator(dir_)->path(), ini);  // nothing moved
}

TEST_F(ProjectFolder, SettingsThatCannotBeReadAreToldAndKeptAsideWhenTheyAreAFile) {
  const fs::path ini = dir_ / kSettingsFileName;
  // A folder in its place stays where it is; exit then tells it cannot write.
  fs::create_directories(ini);
  record::DesignRecord r;
  SettingsLoad load = LoadSettings(ini, r);
  // LoadSettings moves aside only files that are Unreadable or have NoDesignSection, so a folder
  // in the settings file's place stays where it is.
  EXPECT_EQ(load.read.failure().reason, ProjectError::NotPlainFile);
  EXPECT_FALSE(load.keptAs);
  EXPECT_TRUE(fs::is_directory(ini));
  EXPECT_NE(Message(load).find("не удалось прочитать: под этим именем находится папка"), std::string::npos);
  fs::remove(ini);

  // A link in a circle cannot be read by anyone: it is moved aside whole.
  fs::create_symlink(kSettingsFileName, ini);
  // The link points to its own name, which makes a loop that cannot be opened. It reads as
  // Unreadable and is moved aside whole, as a link.
  load = LoadSettings(ini, r);
  EXPECT_EQ(load.read.failure().reason, ProjectError::Unreadable);
  ASSERT_TRUE(load.keptAs && *load.keptAs);
  EXPECT_TRUE(fs::is_symlink(dir_ / "Quenmar.ini.bad"));
  EXPECT_NE(Message(load).find("символическая ссылка ведёт по кругу"), std::string::npos) << Message(load);
  EXPECT_EQ(r, record::DesignRecord{});
}

TEST_F(ProjectFolder, SettingsWithoutReadPermissionAreKeptAsideAndTold) {
  QUENMAR_RUN_AS_NOBODY_WHEN_ROOT();
  const fs::path ini = dir_ / kSettingsFileName;
  ASSERT_TRUE(WriteProjectFile(ini, DistinctRecord()));
  // Leaves only owner_write, so opening the file for reading fails and it counts as Unreadable.
  fs::permissions(ini, fs::perms::owner_write);
  record::DesignRecord r;
  const SettingsLoad load = LoadSettings(ini, r);
  EXPECT_EQ(r, record::DesignRecord{});
  EXPECT_EQ(load.read.failure().reason, ProjectError::Unreadable);
  ASSERT_TRUE(load.keptAs && *load.keptAs);
  EXPECT_EQ(load.keptAs->value(), dir_ / "Quenmar.ini.bad");
  EXPECT_NE(Message(load).find("не удалось прочитать: нет доступа"), std::string::npos) << Message(load);
  // Restores read permission on the kept copy so that the test can check it holds the file's
  // original bytes.
  fs::permissions(dir_ / "Quenmar.ini.bad", fs::perms::owner_read, fs::perm_options::add);
  EXPECT_EQ(common::ReadFileBytes(dir_ / "Quenmar.ini.bad").value(), ComposeProjectFile(DistinctRecord()));
}

TEST_F(ProjectFolder, ReadsAHugeFileWhole) {
  // Several megabytes of lines the reader does not know, keys at the very end.
  std::string filler;
  // Every filler line has an "=" and so is a key line, but with keys the reader does not know.
  // Reading cannot stop early because missing stays above zero until the real keys at the end.
  for (int i = 0; filler.size() < 6u * 1024 * 1024; ++i)
    filler += "comment" + std::to_string(i) + " = " + std::string(40, 'x') + "\r\n";
  const record::DesignRecord written = DistinctRecord();
  std::string file = ComposeProjectFile(written);
  // 12 is the length of "[INI_DATA]\r\n" (10 + 2), so the filler goes right after the section line
  // and before the first real key.
  file.insert(12, filler);  // right after "[INI_DATA]\r\n"
  ASSERT_TRUE(common::WriteFileBytes(dir_ / "huge.sav", file));

  record::DesignRecord read;
  ASSERT_TRUE(ReadProjectFile(dir_ / "huge.sav", read));
  EXPECT_EQ(read, ExpectedAfterReading(written, record::DesignRecord{}));
}

// The shipped example must equal the writer's output for a default record with only core set.
TEST(ExampleProject, ShippedFileIsTheWorkedExampleAsTheWriterWritesIt) {
  record::DesignRecord example;
  example[record::Field::core] = "D 27,69";
  EXPECT_EQ(common::ReadFileBytes(fs::path(QUENMAR_DATA_DIR) / "Example.sav").value(), ComposeProjectFile(example));
}

TEST(DesignFileName, IsBuiltFromCoreMaterialAndInputs) {
  record::DesignRecord base;
  base[record::Field::core] = "D 27,69";
  base[record::Field::mater] = "60u Kool Mu Magnetics";
  struct Case {
    const char* what;
    std::vector<std::pair<record::Field, std::string>> changes;
    std::string ext;
    std::string name;
  };
  // The names start with core. Then comes the tag of every material row whose key the material
  // contains, then F, Umin and Umirror, then each secondary with a non-empty voltage. Points
  // become commas, but only before ext is appended, so ".sav" keeps its point.
  const Case cases[] = {
      {"worked example",
       {},
       ".sav",
       "D 27,69 60u Kool Mu 100кГц, 200В, (125В), 24Вх2А, 14Вх0,02А.sav"},
      {"report", {}, ".txt", "D 27,69 60u Kool Mu 100кГц, 200В, (125В), 24Вх2А, 14Вх0,02А.txt"},
      {"default material text",
       {{record::Field::mater, "60u Kool Mu"}},
       ".sav",
       "D 27,69 60u Kool Mu 100кГц, 200В, (125В), 24Вх2А, 14Вх0,02А.sav"},
      {"material without a tag",
       {{record::Field::mater, "-2 Red-Clear MicroMetals"}},
       ".sav",
       "D 27,69100кГц, 200В, (125В), 24Вх2А, 14Вх0,02А.sav"},
      {"Russian material",
       {{record::Field::mater, "МП140 Россия"}},
       ".sav",
       "D 27,69 МП140 100кГц, 200В, (125В), 24Вх2А, 14Вх0,02А.sav"},
      {"-18 is not -8",
       {{record::Field::mater, "-18 Green-Red MicroMetals"}},
       ".sav",
       "D 27,69 -18 100кГц, 200В, (125В), 24Вх2А, 14Вх0,02А.sav"},
      {"slash and points",
       {{record::Field::core, "T50/2.5"},
        {record::Field::F, "62.5"},
        {record::Field::Umin, "1.2e2"},
        {record::Field::Umirror, "80,5"},
        {record::Field::I21, "1.5"}},
       ".sav",
       "T50x2,5 60u Kool Mu 62,5кГц, 1,2e2В, (80,5В), 24Вх1,5А, 14Вх0,02А.sav"},
      {"secondaries 1 and 3",
       {{record::Field::U22, ""}, {record::Field::U23, "5"}, {record::Field::I23, "0.5"}},
       ".sav",
       "D 27,69 60u Kool Mu 100кГц, 200В, (125В), 24Вх2А, 5Вх0,5А.sav"},
      {"no secondary",
       {{record::Field::U21, ""}, {record::Field::U22, ""}},
       ".sav",
       "D 27,69 60u Kool Mu 100кГц, 200В, (125В).sav"},
      {"voltage without current",
       {{record::Field::U25, "3.3"}},
       ".sav",
       "D 27,69 60u Kool Mu 100кГц, 200В, (125В), 24Вх2А, 14Вх0,02А, 3,3ВхА.sav"},
  };
  for (const Case& c : cases) {
    record::DesignRecord r = base;
    for (const auto& [field, text] : c.changes) r[field] = text;
    EXPECT_EQ(MakeDesignFileName(r, c.ext), c.name) << c.what;
  }
}

}  // namespace
}  // namespace quenmar::project
