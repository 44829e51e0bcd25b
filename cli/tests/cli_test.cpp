// The headless calculator driven through RunCli with real files: the worked
// example, the exit statuses, the files it writes and the JSON it prints; the
// proposed file names, the clamper after a run and the clamp command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "clamper/clamper_calc.h"
#include "cli/cli.h"
#include "cli/headless_run.h"
#include "cli/run_output.h"
#include "cli/tests/cli_test_support.h"
#include "cli/tests/json_reader.h"
#include "common/text_file.h"
#include "cores/core_library.h"
#include "project/project_file.h"
#include "project/text_report.h"
#include "record/number_rule.h"
#include "ui/ids/window_ids.h"

namespace quenmar::cli {
namespace {

namespace fs = std::filesystem;

// The tests only read the example project and the full library from this folder; every file a test
// writes goes under the fixture's folder dir_ instead.
const fs::path kDataDir = QUENMAR_DATA_DIR;
const fs::path kExample = kDataDir / "Example.sav";
const fs::path kLibrary = kDataDir / "BaseRingCores.txt";

using test::CliResult;
using test::RunWith;

// "key = text" lines in order; repeated keys (message, tooltips) keep all entries.
std::vector<std::pair<std::string, std::string>> ParseLines(const std::string& text) {
  // Each line is cut at the first " = ", so a value may itself hold " = " or "=": "clamper.L1unit
  // = a=b" gives the key "clamper.L1unit" and the value "a=b".
  std::vector<std::pair<std::string, std::string>> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    auto eq = line.find(" = ");
    // A line without the separator fails the test here, but parsing goes on so that the later
    // checks still report.
    EXPECT_NE(eq, std::string::npos) << line;
    if (eq == std::string::npos) continue;
    lines.emplace_back(line.substr(0, eq), line.substr(eq + 3));
  }
  return lines;
}

// std::map::emplace leaves an existing key alone, so for the repeated "message" keys only the
// first text survives; tests that count or compare messages use ValuesOf instead.
std::map<std::string, std::string> ToMap(const std::vector<std::pair<std::string, std::string>>& lines) {
  std::map<std::string, std::string> m;
  for (const auto& [k, v] : lines) m.emplace(k, v);  // first entry wins
  return m;
}

// Collects the texts of every line with this key, in output order, duplicates included; an empty
// vector means the key never appeared.
std::vector<std::string> ValuesOf(const std::vector<std::pair<std::string, std::string>>& lines,
                                  const std::string& key) {
  std::vector<std::string> v;
  for (const auto& [k, t] : lines)
    if (k == key) v.push_back(t);
  return v;
}

// Keeps every key, repeats and order included, so a comparison with ClamperKeys also catches a
// field printed twice, missing or out of window order.
std::vector<std::string> KeysOf(const std::vector<std::pair<std::string, std::string>>& lines) {
  std::vector<std::string> keys;
  for (const auto& l : lines) keys.push_back(l.first);
  return keys;
}

// The line escaping of the text output, to compare JSON texts with it.
std::string EscapeLine(const std::string& s) {
  // Only line feed, carriage return and backslash are rewritten, and a tab passes raw: "\x" CR LF
  // "y" TAB "z" becomes "\\x\r\ny" TAB "z", exactly as the text output prints a core name.
  std::string o;
  for (char c : s)
    o += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : c == '\\' ? std::string("\\\\") : std::string(1, c);
  return o;
}

// The clamper lines rebuilt from a JSON "clamper" object.
std::string ClamperLinesFromJson(const JsonValue& clamper) {
  // Members are walked in their JSON order, so equality with the printed clamper lines checks the
  // order as well as the texts. Each entry of the "messages" array becomes its own
  // "clamper.message" line, and every other member must be a string.
  std::string lines;
  for (const auto& [key, value] : clamper.members) {
    if (key == "messages") {
      EXPECT_EQ(value.kind, JsonValue::Array);
      for (const JsonValue& m : value.items) lines += "clamper.message = " + EscapeLine(m.text) + "\n";
    } else {
      EXPECT_EQ(value.kind, JsonValue::String) << key;
      lines += "clamper." + key + " = " + EscapeLine(value.text) + "\n";
    }
  }
  return lines;
}

// Every clamper field's line key in window order.
std::vector<std::string> ClamperKeys() {
  // The order comes from ClampFields(), and this list is the expected key order both for the
  // clamper printed after a design run and for the clamp command.
  std::vector<std::string> keys;
  // An input by its symbol, a result or caption by the control that shows it.
  for (const clamper::ClampFieldInfo& f : clamper::ClampFields())
    keys.push_back("clamper." + (clamper::IsClampInput(f.field) ? std::string(f.symbol)
                                                       : std::to_string(ui::ClampControl(f.field))));
  return keys;
}

std::string ReadAll(const fs::path& p) {
  // A missing or unreadable file reads as an empty string, the same as an empty file;
  // ReportHoldsTheRecordAfterTheRun asserts non-empty bytes for that reason.
  auto bytes = common::ReadFileBytes(p);
  return bytes ? *bytes : std::string();
}

// A private folder with projects made from the default design.
class CliFiles : public test::ProjectFolder {
 protected:
  // 125u Kool Mu on a small ring: the field strength leaves the material's curve.
  std::string StoppingProject() {
    // The lambda edits the default design before Project writes it to dir_ under this name, and
    // the returned path is passed to the calculator as the project argument.
    return Project("stop.sav", [](record::DesignRecord& r) {
      r[record::Field::mater] = "125u Kool Mu";
      r[record::Field::core] = "D 17,27";
      r[record::Field::I21] = "6";
    });
  }

  // A library of five small cores and "D 27,69": too short for the fallback.
  std::string ShortLibrary() {
    // The full library supplies each core's OD, ID, H, Ae and le, so the six copied cores carry
    // the same data they have in the shipped file.
    cores::CoreLibrary full(kLibrary);
    EXPECT_TRUE(full.Load());
    // The file does not exist yet; AddCore fills the library in memory and Save writes short.txt.
    cores::CoreLibrary lib(dir_ / "short.txt");
    // Six names in all, so the sorted list has no seventh entry: an unknown saved core then finds
    // no fallback and the run fails naming that core, while "D 27,69" still matches by name and
    // runs.
    for (const char* name : {"D 4,19", "D 4,58", "D 5,29", "D 6,99", "D 7,24", "D 27,69"}) {
      cores::CoreRecord c{name, full.GetValue(name, "OD"), full.GetValue(name, "ID"), full.GetValue(name, "H"),
                   full.GetValue(name, "Ae"), full.GetValue(name, "le")};
      EXPECT_TRUE(lib.AddCore(c).ok());
    }
    EXPECT_TRUE(lib.Save().ok());
    return lib.File().string();
  }
};

// Expected texts of the worked example (default design, core "D 27,69").
const std::vector<std::pair<std::string, std::string>> kWorkedExample = {
    {"core", "D 27,69"},  {"stek", "1"},          {"setevoe", "0"},     {"rds", "1"},
    {"Ud1", "0.8"},       {"I22", "0.02"},        {"d11", "0.38"},      {"TLs", "0,28"},
    {"Unas", "0.867"},    {"OD", "27.69"},        {"ID", "14.10"},      {"Ae", "65.4"},
    {"le", "63.5"},       {"An", "156.1"},        {"Ve", "4.15"},       {"AL", "69.8"},
    {"mue", "53.9"},      {"Bm", "0.155"},        {"Pcore", "0.445"},   {"Kw", "0.195"},
    {"L1", "1.591"},      {"L1_unit", "мГн"},     {"N1", "151"},        {"wire1", "витков, провод 0.35 x 1"},
    {"j1", "4.747"},      {"Uref", "124.8"},      {"Uspike", "125.2"},  {"Ipk", "0.964"},
    {"Cmin", ""},         {"Iin_min", "0.278"},   {"Iin_max", "0.158"}, {"Dmin", "0.385"},
    {"Dnom", "0.301"},    {"Dmax", "0.263"},      {"Kc_min", "49.95"},  {"N21", "30"},
    {"N22", "18"},        {"N23", ""},            {"wire21", "0.41 x 4"}, {"wire22", "0.09 x 1"},
    {"U21_out", "24.00 В"}, {"U22_out", "14.08 В"}, {"Ud21_rev", "94 В"}, {"Ud22_rev", "56 В"},
    {"Ic21", "1.658 A"},  {"j21", "4.919"},       {"wire23", ""},       {"Ic23", ""},
    {"tooltip.1075", "Диаметр провода по скин-эффекту 0.417"},
    {"tooltip.1091", "Диаметр провода по скин-эффекту 0.417"},
    {"tooltip.1077",
     "Для полностью разрывного тока индуктивность первичной обмотки должна быть не более 1.597 мГн"},
    {"tooltip.1085", "Действующий ток 0.457 A"},
    {"tooltip.1080", "Амплитуда переменной составляющей индукции 0.039 T"},
};

// Every expected text must be printed, including the empty ones such as Cmin and N23, and no
// message line may appear for the worked example.
TEST(CliWorkedExample, PrintsEveryTextAsTheWindowShowsIt) {
  // --lib names the library file in place of the default one in the current folder.
  CliResult r = RunWith({"--lib", kLibrary.string(), kExample.string()});
  ASSERT_EQ(r.status, kCliDone) << r.err;
  EXPECT_EQ(r.err, "");
  auto lines = ParseLines(r.out);
  auto m = ToMap(lines);
  for (const auto& [key, text] : kWorkedExample) {
    // count is checked first so that an empty expected text proves the key was printed empty, not
    // left out.
    ASSERT_TRUE(m.count(key)) << key;
    EXPECT_EQ(m[key], text) << key;
  }
  EXPECT_TRUE(ValuesOf(lines, "message").empty());

  // Keys in order: persisted, core data, results, then the tooltips.
  std::vector<std::string> keys;
  // Order check: the first keys must be exactly the persisted fields, then the core data, then the
  // results, each group in its record order; all lines after them must be tooltips.
  for (const auto& l : lines) keys.push_back(l.first);
  std::vector<std::string> expected;
  for (auto group : {record::PersistedFields(), record::CoreDataFields(), record::ResultFields()})
    for (const record::FieldInfo& f : group) expected.emplace_back(f.key);
  // Guards the iterator arithmetic below: with fewer keys than expected, keys.begin() +
  // expected.size() would run past the end.
  ASSERT_GE(keys.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + expected.size()), expected);
  // rfind(prefix, 0) == 0 is the starts-with test: it only looks for a match at position 0.
  for (std::size_t i = expected.size(); i < keys.size(); ++i)
    EXPECT_EQ(keys[i].rfind("tooltip.", 0), 0u) << keys[i];
}

// The example's entered d11 is 0.38, and with the option the primary wire is 0.38 x 1 instead of
// the 0.35 of the plain run. Turns stay at 151 and 30, so only the wire-dependent figures Kw, j1,
// j21 and j22 move.
TEST(CliWorkedExample, WireDiametersCheckBoxUsesTheEnteredWires) {
  CliResult r = RunWith({"--use-diameters", "--lib", kLibrary.string(), kExample.string()});
  ASSERT_EQ(r.status, kCliDone) << r.err;
  auto m = ToMap(ParseLines(r.out));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Kw", "0.212"},       {"wire1", "витков, провод 0.38 x 1"}, {"j1", "4.027"},
      {"wire21", "0.60 x 2"}, {"j21", "5.063"},                     {"wire22", "0.20 x 1"},
      {"j22", "0.827"},      {"N1", "151"},                         {"N21", "30"}};
  // operator[] yields "" for a key that was not printed, so a missing line shows up as a text
  // mismatch naming the key.
  for (const auto& [key, text] : expected) EXPECT_EQ(m[key], text) << key;
}

TEST_F(CliFiles, AutoCheckBoxIgnoresTheEnteredReflectedVoltage) {
  // Utrmax 600 and DC Umax 350 aim at 125 V with "Авто", as the worked example.
  std::string p = Project("umirror.sav", [](record::DesignRecord& r) { r[record::Field::Umirror] = "60"; });
  auto manual = ToMap(ParseLines(RunWith({"--lib", kLibrary.string(), p}).out));
  auto automatic = ToMap(ParseLines(RunWith({"--auto", "--lib", kLibrary.string(), p}).out));
  EXPECT_NE(manual["N1"], "151");
  EXPECT_EQ(automatic["N1"], "151");
  // The auto option changes the calculation but not the printed input: Umirror still reads "60".
  EXPECT_EQ(automatic["Umirror"], "60");
}

// One table covers the three exit statuses: a completed run, a run or clamper that stopped with a
// message, and a failure before or around the run. Each case also fixes whether stderr holds a
// reason and whether the usage text follows it.
TEST_F(CliFiles, ExitStatusTellsHowTheRunEnded) {
  const std::string lib = kLibrary.string();
  const std::string defaults = Project("defaults.sav");
  const std::string unknown =
      Project("unknown.sav", [](record::DesignRecord& r) { r[record::Field::core] = "Нет такого"; });
  const std::string shortLib = ShortLibrary();
  const std::string missing = (dir_ / "missing.sav").string();
  const std::string stopping = StoppingProject();
  // Uclamp "0" leaves the design run complete, but the clamper opened after it stops, so the
  // status is kCliStopped.
  const std::string noClamp = Project("noclamp.sav", [](record::DesignRecord& r) { r[record::Field::Uclamp] = "0"; });
  const std::string noSection = (dir_ / "notes.sav").string();
  // Written raw: one setting in the project's line format but no section header, which the
  // calculator reports by naming the missing [INI_DATA] section.
  EXPECT_TRUE(common::WriteFileBytes(noSection, "Umin\t= 200\r\n").ok());
  const std::string loopLib = (dir_ / "loop.txt").string();
  // The relative target resolves to the link itself, so opening loop.txt fails even though the
  // path exists; the message differs from the one for a missing library.
  fs::create_symlink("loop.txt", loopLib);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    // An empty errPart also means a successful or stopped run, which prints nothing on stderr.
    const char* errPart;  // expected in stderr ("" = stderr empty)
    // Only argument errors show the usage text; failures to read a file or find a core do not.
    bool usage = false;   // the usage text follows the reason
  };
  const std::vector<Case> cases = {
      {"completed run", {"--lib", lib, defaults}, kCliDone, ""},
      {"stopped run", {"--lib", lib, stopping}, kCliStopped, ""},
      {"--lib=FILE form", {"--lib=" + lib, defaults}, kCliDone, ""},
      {"help", {"--help"}, kCliDone, ""},
      {"missing project", {"--lib", lib, missing}, kCliFailed, "Не удалось прочитать файл проекта"},
      {"missing library", {"--lib", (dir_ / "none.txt").string(), defaults}, kCliFailed,
       "Не удалось прочитать файл базы данных сердечников"},
      {"project without the design section", {"--lib", lib, noSection}, kCliFailed,
       "в нём нет раздела [INI_DATA]"},
      {"unreadable library", {"--lib", loopLib, defaults}, kCliFailed,
       "файл базы данных сердечников «"},
      {"no project", {"--lib", lib}, kCliFailed, "Не указан файл проекта", true},
      {"two projects", {"--lib", lib, defaults, defaults}, kCliFailed, "больше одного", true},
      {"unknown option", {"--fast", defaults}, kCliFailed, "Неизвестный параметр: --fast", true},
      {"--lib without file", {defaults, "--lib"}, kCliFailed, "нужно имя файла", true},
      {"--report empty", {"--report=", defaults}, kCliFailed, "нужно имя файла", true},
      {"--reverse without --clamper", {"--reverse", "--lib", lib, defaults}, kCliFailed,
       "--reverse действует только вместе с --clamper", true},
      {"clamper opened on a completed run", {"--clamper", "--lib", lib, defaults}, kCliDone, ""},
      {"clamper stopped after a completed run", {"--clamper", "--lib", lib, noClamp}, kCliStopped, ""},
      {"clamper on a stopped run", {"--clamper", "--lib", lib, stopping}, kCliStopped, ""},
      {"file names of a stopped run", {"--names", "--lib", lib, stopping}, kCliStopped, ""},
      {"unknown core, short library", {"--lib", shortLib, unknown}, kCliFailed, "Нет такого"},
      {"unknown core, full library", {"--lib", lib, unknown}, kCliDone, ""},
      {"known core, short library", {"--lib", shortLib, defaults}, kCliDone, ""},
  };
  // SCOPED_TRACE names the case in every failure message from this iteration.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CliResult r = RunWith(c.args);
    EXPECT_EQ(r.status, c.status);
    // Checks for an empty C string: the first character is the terminator.
    if (*c.errPart == 0) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
      // Every case with an error part here fails before any calculation, hence the empty stdout;
      // write failures after a run behave differently, see FailedWritesAreReportedAfterTheRun.
      EXPECT_TRUE(r.out.empty()) << "nothing is printed when no run took place";
    }
    // The usage text must appear exactly when the case says so; "--help" passes with an empty
    // stderr and no usage there.
    EXPECT_EQ(r.err.find("Использование: quenmar-cli") != std::string::npos, c.usage);
  }
}

// Without --lib the calculator reads BaseRingCores.txt from the current folder, so the same
// project first fails and then, once the file is copied in, runs to the example's 151 turns.
TEST_F(CliFiles, DefaultLibraryIsTheOneInTheCurrentFolder) {
  const std::string project = Project("defaults.sav");
  const fs::path previous = fs::current_path();
  fs::current_path(dir_);
  CliResult without = RunWith({project});
  fs::copy_file(kLibrary, dir_ / "BaseRingCores.txt");
  CliResult with = RunWith({project});
  // The previous folder is restored before any assertion, so a failing check cannot leave later
  // tests running inside dir_.
  fs::current_path(previous);

  EXPECT_EQ(without.status, kCliFailed);
  EXPECT_NE(without.err.find(cores::kMissingLibraryMessage), std::string::npos) << without.err;
  EXPECT_EQ(with.status, kCliDone) << with.err;
  EXPECT_EQ(ToMap(ParseLines(with.out))["N1"], "151");
}

// A library that gives no core is told as the window tells it, naming the
// file, and nothing runs; so is one above the size limit, unread.
TEST_F(CliFiles, LibraryThatGivesNoCoreIsToldAndNothingRuns) {
  // Both the default command and "rank" must reject an empty library, one with no core record, and
  // one over the size limit. They must print nothing and write exactly one line on stderr, with no
  // usage text.
  const std::string project = Project("defaults.sav");
  struct Case {
    const char* what;
    std::string bytes;  // "huge": a sparse file one byte above the limit
    std::string words;  // after «file»
  };
  const Case cases[] = {
      {"0 bytes", "", " нет ни одного сердечника!"},
      {"no record", "OD = 5\r\nжурнал\r\n", " нет ни одного сердечника!"},
      {"too large", "huge", ": файл больше допустимых 64 МиБ."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path lib = dir_ / "lib.txt";
    fs::remove(lib);
    // The "huge" marker is never written as content: the file starts empty and is grown below.
    ASSERT_TRUE(common::WriteFileBytes(lib, c.bytes == "huge" ? "" : c.bytes).ok());
    // resize_file makes a sparse file one byte past kLibraryMaxBytes without writing its bytes;
    // the calculator must refuse it by size, unread.
    if (c.bytes == "huge") fs::resize_file(lib, cores::kLibraryMaxBytes + 1);
    // The two messages name the file differently: the size refusal quotes the path as given, while
    // the empty-library message quotes the absolute, normalised path.
    const std::string shown = fs::absolute(lib).lexically_normal().string();
    const std::string head = c.bytes == "huge" ? "Не удалось прочитать файл базы данных сердечников «" + lib.string() + "»"
                                               : "В файле базы данных сердечников «" + shown + "»";
    // "rank" is inserted in front of the options as a command, and it changes the stderr prefix to
    // "quenmar-cli rank: ".
    for (const std::string command : {"", "rank"}) {
      SCOPED_TRACE(command);
      std::vector<std::string> args = {"--lib", lib.string(), project};
      if (!command.empty()) args.insert(args.begin(), command);
      const CliResult r = RunWith(args);
      EXPECT_EQ(r.status, kCliFailed);
      EXPECT_EQ(r.out, "");
      const std::string who = command.empty() ? "quenmar-cli: " : "quenmar-cli rank: ";
      // Exact equality: one line, prefix, quoted file and the case's words, with nothing after it.
      EXPECT_EQ(r.err, who + head + c.words + "\n");
    }
  }

  // The library beside the program gets the window's whole message, with
  // what to do.
  const fs::path previous = fs::current_path();
  // The default library in the current folder is left empty here, so the message must carry its
  // second line, the instruction that starts with "Скопируйте в папку «"; the --lib cases above
  // compared exact one-line texts and have no such line.
  fs::current_path(dir_);
  ASSERT_TRUE(common::WriteFileBytes(dir_ / "BaseRingCores.txt", "").ok());
  const CliResult r = RunWith({project});
  fs::current_path(previous);
  EXPECT_EQ(r.status, kCliFailed);
  EXPECT_NE(r.err.find("нет ни одного сердечника!\nСкопируйте в папку «"), std::string::npos) << r.err;
}

// With no library name beginning with the saved text, the core becomes names[6] of the sorted
// list, and its OD must match the library's own value for that name.
TEST_F(CliFiles, UnknownCoreFallsBackToTheSeventhSortedEntry) {
  // As the window at start-up: no name begins with the saved one, so the
  // seventh entry of the sorted list is taken.
  const std::string unknown =
      Project("unknown.sav", [](record::DesignRecord& r) { r[record::Field::core] = "Нет такого"; });
  CliResult r = RunWith({"--lib", kLibrary.string(), unknown});
  ASSERT_EQ(r.status, kCliDone) << r.err;
  // The library is loaded again here only to work out which name the seventh sorted entry is.
  cores::CoreLibrary lib(kLibrary);
  ASSERT_TRUE(lib.Load());
  auto names = cores::SortedNames(lib.GetNames());
  ASSERT_GE(names.size(), 7u);
  auto m = ToMap(ParseLines(r.out));
  EXPECT_EQ(m["core"], names[6]);
  EXPECT_EQ(m["OD"], lib.GetValue(names[6], "OD"));
  EXPECT_NE(m["N1"], "");
}

TEST_F(CliFiles, SavedCoreNameIsMatchedByItsBeginningIgnoringCase) {
  // "d 27" is a lower-case prefix of "D 27,69", so the run picks that core and must reach the
  // example's 151 turns.
  const std::string p = Project("prefix.sav", [](record::DesignRecord& r) { r[record::Field::core] = "d 27"; });
  auto m = ToMap(ParseLines(RunWith({"--lib", kLibrary.string(), p}).out));
  EXPECT_EQ(m["core"], "D 27,69");
  EXPECT_EQ(m["N1"], "151");
}

// A design whose field strength leaves the material's curve stops with the
// message; one whose windings overfill the window only warns.
TEST_F(CliFiles, StoppedRunAndWindowFillWarning) {
  // A stop is not an error: stderr stays empty, and the reason is printed as a message line on
  // stdout.
  const std::string stopped = StoppingProject();
  CliResult s = RunWith({"--lib", kLibrary.string(), stopped});
  EXPECT_EQ(s.status, kCliStopped) << s.err;
  EXPECT_EQ(s.err, "");
  auto lines = ParseLines(s.out);
  auto m = ToMap(lines);
  // In the output the message's line breaks appear escaped as backslash-n, which is why the
  // expected text writes "\\n".
  EXPECT_EQ(ValuesOf(lines, "message"),
            std::vector<std::string>{
                "Напряженность магнитного поля получается слишком велика.\\nРасчеты прерваны.\\n"
                "Выберите сердечник с меньшей проницаемостью\\nили выберите сердечник большего размера."});
  // Results of the stopped calculation are printed empty, while core data such as An and Ve, known
  // before the stop, keep their texts.
  for (const char* key : {"N1", "L1", "N21", "wire21", "Bm", "Ipk"}) EXPECT_EQ(m[key], "") << key;
  EXPECT_NE(m["An"], "");
  EXPECT_NE(m["Ve"], "");

  // Thicker entered wires, used through --use-diameters, overfill the window; that only warns, so
  // the run completes and N1 is still printed.
  const std::string crowded = Project("fill.sav", [](record::DesignRecord& r) {
    r[record::Field::d11] = "1,2";
    r[record::Field::d21] = "2";
    r[record::Field::d22] = "1";
  });
  CliResult f = RunWith({"--use-diameters", "--lib", kLibrary.string(), crowded});
  EXPECT_EQ(f.status, kCliDone) << f.err;
  auto fl = ParseLines(f.out);
  EXPECT_EQ(ValuesOf(fl, "message"),
            std::vector<std::string>{"Коэффициент заполнения окна больше 0,3.\\nПросчитайте "
                                     "размещаемость обмотки или выберите сердечник большего размера."});
  // The printed Kw must be above 0.305, clear of the 0.3 that the warning names.
  EXPECT_GT(record::ParseDouble(ToMap(fl)["Kw"]), 0.305);
  EXPECT_NE(ToMap(fl)["N1"], "");
}

TEST_F(CliFiles, SavedProjectReadsBackAndRunsAlike) {
  const fs::path saved = dir_ / "after.sav";
  // --save writes the project after the run; the run's printed lines are kept to compare with a
  // second run from the saved file.
  CliResult first = RunWith({"--save", saved.string(), "--lib", kLibrary.string(), kExample.string()});
  ASSERT_EQ(first.status, kCliDone) << first.err;

  record::DesignRecord back;
  // Cleared first so that the following check passes only if the saved file sets coreToSelect to
  // the core the run chose.
  back[record::Field::coreToSelect] = "";
  ASSERT_TRUE(project::ReadProjectFile(saved, back));
  EXPECT_EQ(back[record::Field::coreToSelect], "D 27,69");
  EXPECT_EQ(back[record::Field::Ud1], "0.8") << "the run's rewritten inputs are saved";
  EXPECT_EQ(back[record::Field::Unas], "0.867");
  EXPECT_EQ(back.rds, 1);
  EXPECT_EQ(back[record::Field::N1], "") << "results are never saved";

  // Running the saved file must print byte for byte what the first run printed, so nothing the run
  // relies on is lost in the round trip.
  CliResult second = RunWith({"--lib", kLibrary.string(), saved.string()});
  ASSERT_EQ(second.status, kCliDone) << second.err;
  EXPECT_EQ(second.out, first.out);
}

TEST_F(CliFiles, ReportHoldsTheRecordAfterTheRun) {
  const fs::path report = dir_ / "report.txt";
  // --report writes the text report of the record as it stands after the run.
  CliResult r = RunWith({"--report", report.string(), "--lib", kLibrary.string(), kExample.string()});
  ASSERT_EQ(r.status, kCliDone) << r.err;
  HeadlessRun run;
  // RunProject with no options repeats the same run in-process; its record is what the report must
  // be composed from.
  ASSERT_TRUE(RunProject(kExample, kLibrary, {}, run).ok());
  const std::string bytes = ReadAll(report);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes, project::ComposeTextReport(run.record));
  // The report is in CP1251, so it is turned back into UTF-8 before the example's 151 turns are
  // searched for.
  EXPECT_NE(common::Cp1251ToUtf8(bytes).find("151"), std::string::npos);
}

// The write targets sit in a folder that does not exist. The run still happens and prints, and
// only then does the failed write turn the status into kCliFailed and name the file.
TEST_F(CliFiles, FailedWritesAreReportedAfterTheRun) {
  const std::string noDir = (dir_ / "no-such-folder" / "x.txt").string();
  for (const char* option : {"--report", "--save"}) {
    SCOPED_TRACE(option);
    CliResult r = RunWith({option, noDir, "--lib", kLibrary.string(), kExample.string()});
    EXPECT_EQ(r.status, kCliFailed);
    EXPECT_NE(r.err.find("x.txt"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("N1 = 151"), std::string::npos) << "the run itself is printed";
    EXPECT_FALSE(fs::exists(noDir));
  }
}

TEST_F(CliFiles, TextsThatWouldBreakALineAreEscaped) {
  // A library name runs from "[" to "]", line breaks included, and the
  // selected name is printed as the core.
  const fs::path lib = dir_ / "odd.txt";
  // The name between "[" and "]" holds a quote, a backslash, a CR LF line break and a tab; the
  // library file is written in CP1251.
  ASSERT_TRUE(common::WriteFileBytes(lib, common::Utf8ToCp1251("[Кольцо \"M\"\\x\r\ny\tz]\r\nOD = 27.69\r\nID = 14.10\r\n"
                                               "H  = 11.99\r\nAe = 65.4\r\nle = 63.5\r\n\r\n"))
                  .ok());
  // The saved lower-case "кольцо" must match the library's "Кольцо…" by its beginning, ignoring
  // case, so the odd name becomes the core.
  const std::string p = Project("odd.sav", [](record::DesignRecord& r) { r[record::Field::core] = "кольцо"; });

  CliResult text = RunWith({"--lib", lib.string(), p});
  ASSERT_EQ(text.status, kCliDone) << text.err;
  // The core line comes first, and its backslash is doubled, its CR LF escaped and its tab left
  // raw, so the core takes exactly one line and "mater" follows on the next.
  EXPECT_EQ(text.out.rfind("core = Кольцо \"M\"\\\\x\\r\\ny\tz\nmater = ", 0), 0u) << text.out;
  EXPECT_EQ(ToMap(ParseLines(text.out))["N1"], "151");

  CliResult json = RunWith({"--json", "--lib", lib.string(), p});
  ASSERT_EQ(json.status, kCliDone) << json.err;
  JsonValue v = ParseJson(json.out);
  ASSERT_EQ(v.kind, JsonValue::Object);
  // JSON carries the name as it is, with no line escaping; JSON's own escaping is undone by
  // ParseJson.
  EXPECT_EQ(v.Member("core").text, "Кольцо \"M\"\\x\r\ny\tz");
}

// The text and JSON outputs of a completed and of a stopped run must carry the same content. The
// JSON is turned back into lines and compared with the whole text output, so member order counts
// too.
TEST_F(CliFiles, JsonCarriesTheSameContentAsTheLines) {
  const std::string stopped = StoppingProject();
  for (const std::string& project : {kExample.string(), stopped}) {
    SCOPED_TRACE(project);
    CliResult text = RunWith({"--lib", kLibrary.string(), project});
    CliResult json = RunWith({"--json", "--lib", kLibrary.string(), project});
    EXPECT_EQ(json.status, text.status);
    JsonValue v = ParseJson(json.out);
    ASSERT_EQ(v.kind, JsonValue::Object) << json.out;

    // Rebuild the line form from the JSON and compare with the text output.
    std::string rebuilt;
    for (const auto& [key, value] : v.members) {
      // Each tooltip is an object with "id" and "text"; the id becomes the numeric part of the
      // "tooltip." key.
      if (key == "tooltips") {
        ASSERT_EQ(value.kind, JsonValue::Array);
        for (const JsonValue& t : value.items)
          rebuilt += "tooltip." + t.Member("id").text + " = " + EscapeLine(t.Member("text").text) + "\n";
      } else if (key == "messages") {
        ASSERT_EQ(value.kind, JsonValue::Array);
        for (const JsonValue& m : value.items) rebuilt += "message = " + EscapeLine(m.text) + "\n";
      } else if (key == "values") {
        continue;  // the numbers behind the texts: the lines do not carry them
      } else {
        // setevoe and rds are the only members printed as JSON numbers; every other text stays a
        // string, even when it looks numeric, such as "151".
        EXPECT_EQ(value.kind, key == "setevoe" || key == "rds" ? JsonValue::Number : JsonValue::String)
            << key;
        rebuilt += key + " = " + EscapeLine(value.text) + "\n";
      }
    }
    EXPECT_EQ(rebuilt, text.out);
  }
}

// The unrounded numbers of the run, as Solve gives them for the example.
TEST_F(CliFiles, JsonValuesAreTheRunsOwnNumbers) {
  CliResult json = RunWith({"--json", "--lib", kLibrary.string(), kExample.string()});
  ASSERT_EQ(json.status, kCliDone) << json.err;
  const JsonValue root = ParseJson(json.out);
  const JsonValue& v = root.Member("values");
  ASSERT_EQ(v.kind, JsonValue::Object) << json.out;

  std::vector<std::string> keys;
  for (const auto& [key, value] : v.members) keys.push_back(key);
  const std::vector<std::string> expectedKeys = {
      "bus_V", "input_energy_uJ", "skin_depth_mm", "L1_target_uH", "H_A_per_m", "mu_eff", "AL_nH",
      "N1", "L1_uH", "reflected_V", "spike_V", "switch_drop_V", "duty", "continuity", "Ipk_A",
      "Iin_A", "I1rms_A", "Bac_T", "Bpk_T", "core_loss_W", "Cmin_uF", "primary", "secondaries",
      "Kw"};
  EXPECT_EQ(keys, expectedKeys);

  // The same numbers, to the last bit, as the run on the same record.
  HeadlessRun run;
  ASSERT_TRUE(RunProject(kExample, kLibrary, {}, run).ok());
  ASSERT_TRUE(run.outcome.solution.ok());
  const calc::DesignResult& r = run.outcome.solution.result();
  // Checks the member's kind before converting; strtod of a shortest round-trip text gives back
  // the very same double.
  const auto number = [](const JsonValue& n) {
    EXPECT_EQ(n.kind, JsonValue::Number) << n.text;
    return std::strtod(n.text.c_str(), nullptr);
  };
  EXPECT_EQ(number(v.Member("N1")), 151);  // the worked example's primary turns
  EXPECT_EQ(number(v.Member("L1_uH")), r.L1);
  // AL is printed as 1000 times the result's AL, and equality holds only if the JSON multiplies
  // the same way.
  EXPECT_EQ(number(v.Member("AL_nH")), 1000 * r.AL);
  EXPECT_EQ(number(v.Member("mu_eff")), r.mu);
  EXPECT_EQ(number(v.Member("Bpk_T")), r.Bpk);
  EXPECT_EQ(number(v.Member("Kw")), r.Kw);
  EXPECT_EQ(number(v.Member("switch_drop_V")), r.switchDrop);
  // Figures that vary with the supply are objects keyed by supply point ("min", "nom", "max").
  EXPECT_EQ(number(v.Member("continuity").Member("min")), r.At(calc::SupplyPoint::Min).continuity);
  EXPECT_EQ(number(v.Member("Ipk_A").Member("max")), r.At(calc::SupplyPoint::Max).Ipk);
  // bus_V at "nom" is 290, the example's DC supply itself.
  EXPECT_EQ(number(v.Member("bus_V").Member("nom")), 290);  // DC: the supply itself
  // With a DC supply no capacitor is sized, so Cmin is null rather than a number or an empty
  // string.
  EXPECT_EQ(v.Member("Cmin_uF").kind, JsonValue::Null);     // no capacitor on DC
  EXPECT_EQ(number(v.Member("primary").Member("wire_mm")), 0.35);

  const JsonValue& secondaries = v.Member("secondaries");
  // Only the filled secondary rows are listed, and "row" keeps their 1-based place: the second
  // item is row 2, with the 18 turns printed as N22.
  ASSERT_EQ(secondaries.items.size(), 2u);  // rows 3 to 5 are empty
  const JsonValue& second = secondaries.items[1];
  EXPECT_EQ(number(second.Member("row")), 2);
  EXPECT_EQ(number(second.Member("N")), 18);
  EXPECT_EQ(number(second.Member("Uout_V")), r.secondaries[1].Uout);
  EXPECT_EQ(number(second.Member("strands")), 1);
}

// A stopped run has no result, so "values" is null while the status stays kCliStopped.
TEST_F(CliFiles, JsonValuesAreNullWhenTheRunStopped) {
  CliResult json = RunWith({"--json", "--lib", kLibrary.string(), StoppingProject()});
  EXPECT_EQ(json.status, kCliStopped);
  const JsonValue root = ParseJson(json.out);
  ASSERT_EQ(root.kind, JsonValue::Object) << json.out;
  EXPECT_EQ(root.Member("values").kind, JsonValue::Null);
}

// --- proposed file names and the clamper after a design run ---

TEST(CliExtras, ProposedFileNamesFollowTheRunUnchanged) {
  const std::vector<std::string> base = {"--lib", kLibrary.string(), kExample.string()};
  CliResult plain = RunWith(base);
  std::vector<std::string> args = base;
  args.insert(args.begin(), "--names");
  CliResult named = RunWith(args);
  ASSERT_EQ(named.status, kCliDone) << named.err;
  // rfind(text, 0) == 0 is a starts-with test: the named output must begin with the whole plain
  // output.
  ASSERT_EQ(named.out.rfind(plain.out, 0), 0u) << "the run's lines come first, unchanged";
  // I22 is "0,02" in the file and "0.02" after the run: the name has a comma either way.
  const std::string stem = "D 27,69 60u Kool Mu 100кГц, 200В, (125В), 24Вх2А, 14Вх0,02А";
  // What follows the plain output is exactly two lines, the same stem with each extension.
  EXPECT_EQ(named.out.substr(plain.out.size()),
            "name.sav = " + stem + ".sav\nname.txt = " + stem + ".txt\n");

  // Adding --json in front switches the whole output; the names then become a "names" object with
  // exactly the two members ".sav" and ".txt".
  args.insert(args.begin(), "--json");
  CliResult json = RunWith(args);
  ASSERT_EQ(json.status, kCliDone) << json.err;
  JsonValue v = ParseJson(json.out);
  ASSERT_EQ(v.kind, JsonValue::Object) << json.out;
  const JsonValue& names = v.Member("names");
  ASSERT_EQ(names.kind, JsonValue::Object);
  ASSERT_EQ(names.members.size(), 2u);
  EXPECT_EQ(names.Member(".sav").text, stem + ".sav");
  EXPECT_EQ(names.Member(".txt").text, stem + ".txt");
}

// The clamper opens on the design's results; the figures are worked by hand
// from Uref 124.8 V, Ipk 0.964 A, L1 1.591 mH and the project's Uclamp 100,
// Ceq 64, Ls 31, TL1 2 and TLs 0,28. In reverse mode the capacitor of the first
// opening is empty, so only Ceq holds the spike.
TEST(CliExtras, ClamperOpensOnTheDesignAfterTheRun) {
  // Texts the clamper shows on opening after the example's run, the same in both modes. TLs
  // appears as "0.28" although the project holds "0,28".
  const std::vector<std::pair<std::string, std::string>> opened = {
      {"clamper.Uref", "124.8"}, {"clamper.Ipk", "0.964"}, {"clamper.L1", "1.591"},
      {"clamper.L1unit", "мГн"}, {"clamper.F", "100"},     {"clamper.Uclamp", "100"},
      {"clamper.Ceq", "64"},     {"clamper.Ls", "31"},     {"clamper.TL1", "2"},
      {"clamper.TLs", "0.28"},   {"clamper.1013", "63.68"}, {"clamper.1015", "31.18"},
      {"clamper.1010", "FR107"}};
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::vector<std::pair<std::string, std::string>> expected;
  };
  // Direct mode sizes the capacitor, so Cclamp and its mirror both read 2.817. Reverse mode swaps
  // the caption and unit of 1022 and 1023 and leaves Cclamp, 1025 and 1026 empty.
  const std::vector<Case> cases = {
      {"direct",
       {"--clamper"},
       {{"clamper.1007", "2.817"}, {"clamper.Cclamp", "2.817"}, {"clamper.1008", "23.353"},
        {"clamper.1016", "1.165"}, {"clamper.1025", "5.898"}, {"clamper.1026", "5.036"},
        {"clamper.1022", "Емкость конденсатора"}, {"clamper.1023", "нФ"}}},
      {"reverse",
       {"--clamper", "--reverse"},
       {{"clamper.1007", "670.9"}, {"clamper.Cclamp", ""}, {"clamper.1008", "214.026"},
        {"clamper.1016", "0.247"}, {"clamper.1025", ""}, {"clamper.1026", ""},
        {"clamper.1022", "Амплитуда выброса"}, {"clamper.1023", "В"}}},
  };
  // The plain run is the prefix that every clamper run must print unchanged before its clamper
  // lines.
  const CliResult plain = RunWith({"--lib", kLibrary.string(), kExample.string()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.options;
    // The library and project follow the case's options, so the clamper options always come first.
    for (const std::string& a : {std::string("--lib"), kLibrary.string(), kExample.string()}) args.push_back(a);
    CliResult r = RunWith(args);
    ASSERT_EQ(r.status, kCliDone) << r.err;
    ASSERT_EQ(r.out.rfind(plain.out, 0), 0u) << "the run's lines come first, unchanged";
    auto tail = ParseLines(r.out.substr(plain.out.size()));
    // The clamper part must list each field once, in window order, and hold no message line, since
    // any message would add a key.
    EXPECT_EQ(KeysOf(tail), ClamperKeys()) << "every field once, in window order, no message";
    auto m = ToMap(tail);
    for (const auto& [key, text] : opened) EXPECT_EQ(m[key], text) << key;
    for (const auto& [key, text] : c.expected) EXPECT_EQ(m[key], text) << key;

    // The same content as JSON, after the run's own members.
    args.insert(args.begin(), "--json");
    CliResult json = RunWith(args);
    ASSERT_EQ(json.status, kCliDone) << json.err;
    JsonValue v = ParseJson(json.out);
    ASSERT_EQ(v.kind, JsonValue::Object) << json.out;
    ASSERT_FALSE(v.members.empty());
    EXPECT_EQ(v.members.back().first, "clamper");
    EXPECT_EQ(ClamperLinesFromJson(v.Member("clamper")), r.out.substr(plain.out.size()));
  }
}

// Two runs, one with --clamper and one without, must save the same project bytes and write the
// same report, so the clamper hands nothing back to the design.
TEST_F(CliFiles, ClamperLeavesTheDesignItsReportAndItsFileAlone) {
  // Nothing is handed back: TLs keeps its comma although the clamper shows a point.
  const fs::path with = dir_ / "with.sav", without = dir_ / "without.sav";
  const fs::path reportWith = dir_ / "with.txt", reportWithout = dir_ / "without.txt";
  ASSERT_EQ(RunWith({"--clamper", "--save", with.string(), "--report", reportWith.string(), "--lib",
                     kLibrary.string(), kExample.string()})
                .status,
            kCliDone);
  ASSERT_EQ(RunWith({"--save", without.string(), "--report", reportWithout.string(), "--lib",
                     kLibrary.string(), kExample.string()})
                .status,
            kCliDone);
  EXPECT_EQ(ReadAll(with), ReadAll(without));
  // The saved file keeps the project's own "0,28" for TLs, with its tab and CRLF, while the
  // clamper printed "0.28".
  EXPECT_NE(ReadAll(with).find("TLs\t= 0,28\r\n"), std::string::npos);
  EXPECT_EQ(ReadAll(reportWith), ReadAll(reportWithout));
}

TEST_F(CliFiles, ClamperOnAStoppedRunAsksForTheTransformerCalculation) {
  // The window may be opened after a stopped run: Uref, Ipk and L1 are empty.
  CliResult r = RunWith({"--clamper", "--lib", kLibrary.string(), StoppingProject()});
  EXPECT_EQ(r.status, kCliStopped);
  auto lines = ParseLines(r.out);
  auto m = ToMap(lines);
  for (const char* key : {"clamper.Uref", "clamper.Ipk", "clamper.L1", "clamper.1007", "clamper.1013"})
    EXPECT_EQ(m[key], "") << key;
  const auto messages = ValuesOf(lines, "clamper.message");
  // Exactly two messages: the parasitics part names the L1 field, the clamp part names the
  // reflected-voltage field, and both ask for the transformer calculation in the main window.
  ASSERT_EQ(messages.size(), 2u) << "parasitics and clamp each stop once";
  EXPECT_NE(messages[0].find("\"Индуктивность L1\""), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("\"Отраженное напряжение\""), std::string::npos) << messages[1];
  for (const std::string& text : messages)
    EXPECT_NE(text.find("Выполните расчет трансформатора в основном окне"), std::string::npos) << text;
}

// --- the clamp command ---

struct ClampCase {
  // Names the case in SCOPED_TRACE output.
  const char* what;
  std::vector<std::string> args;
  int status;
  // Keys are the field names without the "clamper." prefix, which the test adds when looking them
  // up.
  std::vector<std::pair<std::string, std::string>> expected;  // clamper.<name> -> text
  // Number of "clamper.message" lines expected after the fields; 0 for a completed calculation.
  std::size_t messages = 0;
};

// Inputs are given as NAME=VALUE arguments, in the same names the clamper lines use after
// "clamper.".
const std::vector<std::string> kClampExample = {"Ls=19", "Ipk=0.5", "Uclamp=100", "Ceq=49", "Uref=110",
                                                "F=110"};
const std::vector<std::string> kParasiticsExample = {"L1=1010", "L1unit=мкГн", "TL1=1.4", "TLs=0.2"};

// Concatenates the parts in order; since a later value for the same name wins, the order of parts
// matters.
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(CliClampCommand, WorkedExamplesComeOutToTheDigit) {
  // Worked cases. Direct mode gives 0.426 for Cclamp, and reverse mode fed that 0.426 gives back a
  // spike of "100.0", the Uclamp entered. L1=1,01 in мГн equals 1010 in мкГн, so 1013 and 1015
  // match the µH case. "Uclamp=5" comes before the example's Uclamp=100 and loses. L1unit "a=b"
  // keeps everything after the first "=" and counts as µH, giving the same 49.16.
  const std::vector<ClampCase> cases = {
      {"direct mode with the parasitics",
       Joined({{"clamp"}, kClampExample, kParasiticsExample}),
       kCliDone,
       {{"1007", "0.426"}, {"Cclamp", "0.426"}, {"1008", "114.566"}, {"1016", "0.188"},
        {"1025", "29.598"}, {"1026", "0.836"}, {"1010", "FR107"}, {"1013", "49.16"},
        {"1015", "20.61"}, {"Ceq", "49"}, {"Ls", "19"}, {"1022", "Емкость конденсатора"},
        {"1023", "нФ"}}},
      {"reverse mode gives back the spike",
       Joined({{"clamp", "--reverse"}, kClampExample, {"Cclamp=0.426"}, kParasiticsExample}),
       kCliDone,
       {{"1007", "100.0"}, {"Cclamp", "0.426"}, {"Uclamp", "100"}, {"1010", "FR107"},
        {"1025", ""}, {"1026", ""}, {"1022", "Амплитуда выброса"}, {"1023", "В"}}},
      {"parasitics alone: the clamp stops",
       Joined({{"clamp"}, kParasiticsExample}),
       kCliStopped,
       {{"1013", "49.16"}, {"1015", "20.61"}, {"1007", ""}, {"1008", ""}, {"1010", ""}},
       1},
      {"clamp alone: the parasitics stop, the L1 unit starts as the window's label",
       Joined({{"clamp"}, kClampExample}),
       kCliStopped,
       {{"1007", "0.426"}, {"1008", "114.566"}, {"1013", ""}, {"1015", ""}, {"L1unit", "мкГн"}},
       1},
      {"L1 in mH with a decimal comma",
       Joined({{"clamp", "L1=1,01", "L1unit=мГн", "TL1=1,4", "TLs=0.2"}, kClampExample}),
       kCliDone,
       {{"1013", "49.16"}, {"1015", "20.61"}, {"L1", "1.01"}, {"TL1", "1.4"}, {"L1unit", "мГн"}}},
      {"a later value wins, a value may hold '=', a unit other than mH is µH",
       Joined({{"clamp", "Uclamp=5"}, kClampExample, kParasiticsExample, {"L1unit=a=b"}}),
       kCliDone,
       {{"Uclamp", "100"}, {"1007", "0.426"}, {"L1unit", "a=b"}, {"1013", "49.16"}}},
  };
  for (const ClampCase& c : cases) {
    SCOPED_TRACE(c.what);
    CliResult r = RunWith(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, "");
    auto lines = ParseLines(r.out);
    std::vector<std::string> keys = KeysOf(lines);
    // The keys are cut to the number of fields, never padded, so the first keys must be the fields
    // in window order, with any messages after them.
    keys.resize(std::min(keys.size(), clamper::ClampFields().size()));
    EXPECT_EQ(keys, ClamperKeys());
    EXPECT_EQ(ValuesOf(lines, "clamper.message").size(), c.messages);
    // Fields plus the expected messages and nothing else: no run lines are printed by the clamp
    // command.
    EXPECT_EQ(lines.size(), clamper::ClampFields().size() + c.messages);
    auto m = ToMap(lines);
    for (const auto& [name, text] : c.expected) EXPECT_EQ(m["clamper." + name], text) << name;

    std::vector<std::string> args = c.args;
    // --json goes after "clamp", which stays the first argument, as in every clamp case.
    args.insert(args.begin() + 1, "--json");
    CliResult json = RunWith(args);
    EXPECT_EQ(json.status, c.status);
    JsonValue v = ParseJson(json.out);
    ASSERT_EQ(v.kind, JsonValue::Object) << json.out;
    // The clamp command's JSON holds only the "clamper" object, whose lines must match the text
    // output exactly.
    ASSERT_EQ(v.members.size(), 1u);
    EXPECT_EQ(ClamperLinesFromJson(v.Member("clamper")), r.out);
  }
}

// Argument errors fail with the reason and the usage text and print nothing. Missing or zero
// inputs are not errors: the calculation runs, stops and prints its fields.
TEST(CliClampCommand, ExitStatusTellsHowTheCalculationEnded) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* errPart;  // "" = stderr empty and the fields printed
  };
  // Names are matched exactly and only for inputs: "uref" and the result id "1007" are both
  // unknown. An argument without "=", or with nothing before it, is refused as malformed.
  const std::vector<Case> cases = {
      {"completed", Joined({{"clamp"}, kClampExample, kParasiticsExample}), kCliDone, ""},
      {"help", {"clamp", "--help"}, kCliDone, ""},
      {"no spike amplitude", Joined({{"clamp"}, kClampExample, kParasiticsExample, {"Uclamp=0"}}),
       kCliStopped, ""},
      {"nothing given", {"clamp"}, kCliStopped, ""},
      {"unknown name", Joined({{"clamp", "Foo=1"}, kClampExample}), kCliFailed,
       "Неизвестное поле клампера: Foo"},
      {"names are case-sensitive", {"clamp", "uref=1"}, kCliFailed, "Неизвестное поле клампера: uref"},
      {"a result cannot be given", {"clamp", "1007=5"}, kCliFailed, "Неизвестное поле клампера: 1007"},
      {"no '='", {"clamp", "Uref"}, kCliFailed, "Ожидается ИМЯ=ЗНАЧЕНИЕ: Uref"},
      {"no name", {"clamp", "=5"}, kCliFailed, "Ожидается ИМЯ=ЗНАЧЕНИЕ: =5"},
      {"unknown option", {"clamp", "--clamper", "Uref=1"}, kCliFailed, "Неизвестный параметр: --clamper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CliResult r = RunWith(c.args);
    EXPECT_EQ(r.status, c.status);
    // An empty errPart marks a case that calculates, so stderr is empty and the fields are
    // printed.
    if (*c.errPart == 0) {
      EXPECT_EQ(r.err, "");
      EXPECT_FALSE(r.out.empty());
    } else {
      EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("Использование: quenmar-cli"), std::string::npos) << "usage follows";
      EXPECT_TRUE(r.out.empty()) << "nothing is calculated";
    }
  }
}

TEST(CliClampCommand, StoppedCalculationEmptiesItsResultsAndSaysWhy) {
  // Uclamp=0 is given last, so it overrides the example's 100.
  CliResult r = RunWith(Joined({{"clamp"}, kClampExample, kParasiticsExample, {"Uclamp=0"}}));
  ASSERT_EQ(r.status, kCliStopped);
  auto lines = ParseLines(r.out);
  auto m = ToMap(lines);
  for (const char* key : {"1007", "1008", "1016", "1010", "1025", "1026"})
    EXPECT_EQ(m["clamper." + std::string(key)], "") << key;
  // The parasitics part ran before the clamp part stopped, so its result 1013 keeps the 49.16 of
  // the completed case.
  EXPECT_EQ(m["clamper.1013"], "49.16") << "the parasitics ran first and completed";
  // One message naming the zero spike amplitude field, with its line breaks escaped as in every
  // printed text.
  EXPECT_EQ(ValuesOf(lines, "clamper.message"),
            std::vector<std::string>{"Значение в поле \"Амплитуда выброса\" не больше нуля.\\nРасчет "
                                     "прерван.\\nВведите в поле \"Амплитуда выброса\" число больше нуля."});
}

// No JSON output may hold what JSON has no word for: inf and nan become null.
TEST(CliJsonNumber, IsTheShortestRoundTripTextOrNullWhenNotFinite) {
  // Finite values print as the shortest text that reads back to the same double, in exponent form
  // at the extremes; both infinities and NaN print as JSON null.
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},
      {1.5, "1.5"},
      {0.1, "0.1"},  // shortest: not 0.1000000000000000055...
      {-2e-300, "-2e-300"},
      {1e308, "1e+308"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
  };
  // operator<< of the value names the failing case, including inf and nan.
  for (const auto& [value, text] : cases) EXPECT_EQ(JsonNumber(value), text) << value;
}

TEST(CliJsonString, EscapesControlsAndRepairsBrokenUtf8) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "\"\""},
      {"мГн", "\"мГн\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
      {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
      {std::string("\0", 1), "\"\\u0000\""},
      {"\xC3", "\"\xEF\xBF\xBD\""},                        // cut sequence
      {"\xC0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},        // overlong
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // surrogate
      {"\xC2\x98", "\"\xC2\x98\""},                        // U+0098 from byte 0x98 stays
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(JsonString(in), out);
    // Every escaped result, including the repaired ones, must parse back as a JSON string.
    EXPECT_EQ(ParseJson(JsonString(in)).kind, JsonValue::String);
  }
}

}  // namespace
}  // namespace quenmar::cli
