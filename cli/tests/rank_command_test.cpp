// quenmar-cli rank driven through RunCli with the shipped files: the JSON's
// shape and numbers against the picker's own ranking, the table, the options
// and the exit statuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "present/calculation.h"
#include "cli/cli.h"
#include "cli/tests/cli_test_support.h"
#include "cli/tests/json_reader.h"
#include "common/text_file.h"
#include "cores/core_library.h"
#include "picker/core_picker.h"
#include "project/project_file.h"

namespace quenmar::cli {
namespace {

namespace fs = std::filesystem;

// Wraps the reason in a common::Failure with zero and empty other fields and passes it through
// Message. The refusal cases below then compare stderr against the same text the analysis would
// produce, instead of copying its wording here.
std::string RefusalText(analysis::AnalysisReason reason) {
  return Message(common::Failure<analysis::AnalysisReason>{reason, 0, {}, {}});
}

// QUENMAR_DATA_DIR comes from the build. The example project and the library are read from that
// folder, so the expected counts below (2925 evaluated, 0 skipped) belong to the shipped files.
const fs::path kDataDir = QUENMAR_DATA_DIR;
const std::string kExample = (kDataDir / "Example.sav").string();
const std::string kLibrary = (kDataDir / "BaseRingCores.txt").string();

using test::CliResult;

// Every call runs the "rank" command. The arguments given here are only what follows the command
// name, in the order they are passed.
CliResult Rank(std::vector<std::string> args) { return test::RunCommand("rank", std::move(args)); }

// The picker's own ranking of the shipped example.
picker::Ranking ExampleRanking(const picker::PickerSettings& settings, const calc::CalcOptions& options = {}) {
  // ExampleRanking reads the project and the library itself and calls the picker directly. Each
  // test can then check the CLI's output against the library's own ranking under the same
  // settings. It uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in
  // functions that return void.
  record::DesignRecord record;
  EXPECT_TRUE(project::ReadProjectFile(kExample, record));
  cores::CoreLibrary library{fs::path(kLibrary)};
  EXPECT_TRUE(library.Load());
  return picker::RankCores(record::ReadDesignInputs(record, options), picker::SweepCores(library), settings);
}

// The kind is checked first, so a string or null where a number belongs fails visibly. from_chars
// reads the shortest round-trip text back to the same double, which lets the callers compare with
// EXPECT_EQ. If the text does not parse, d stays 0.
double NumberOf(const JsonValue& v) {
  EXPECT_EQ(v.kind, JsonValue::Number);
  double d = 0;
  std::from_chars(v.text.data(), v.text.data() + v.text.size(), d);
  return d;
}

// Keys are collected in the order object.members holds them. Comparing against a literal vector
// therefore checks the order the JSON was written in, not just which keys are present.
std::vector<std::string> KeysOf(const JsonValue& object) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : object.members) keys.push_back(k);
  return keys;
}

// The top-level keys and the keys of "rejected" must appear in exactly this order. Every count
// must match the picker's RankCounts for default settings.
TEST(RankCommand, JsonHoldsTheCountsAndEveryFeasibleCandidateInOrder) {
  const CliResult r = Rank({"--json", "--lib", kLibrary, kExample});
  ASSERT_EQ(r.status, kCliDone) << r.err;
  EXPECT_EQ(r.err, "");
  const JsonValue doc = ParseJson(r.out);
  ASSERT_EQ(doc.kind, JsonValue::Object) << r.out.substr(0, 400);
  EXPECT_EQ(KeysOf(doc),
            (std::vector<std::string>{"evaluated", "feasible", "rejected", "skipped", "candidates"}));
  EXPECT_EQ(KeysOf(doc.Member("rejected")), (std::vector<std::string>{"stopped", "fill", "wind", "rise", "loss"}));

  const picker::Ranking expected = ExampleRanking({});
  const picker::RankCounts& n = expected.counts;
  EXPECT_EQ(doc.Member("evaluated").text, "2925");  // 65 cores x 15 materials x 3 stacks
  EXPECT_EQ(doc.Member("feasible").text, std::to_string(n.feasible));
  EXPECT_EQ(doc.Member("rejected").Member("stopped").text, std::to_string(n.stopped));
  EXPECT_EQ(doc.Member("rejected").Member("fill").text, std::to_string(n.fill));
  EXPECT_EQ(doc.Member("rejected").Member("wind").text, std::to_string(n.wind));
  EXPECT_EQ(doc.Member("rejected").Member("rise").text, std::to_string(n.rise));
  EXPECT_EQ(doc.Member("rejected").Member("loss").text, std::to_string(n.loss));
  // No record in the shipped library is refused as a non-ring, so the count of skipped cores is
  // zero.
  EXPECT_EQ(doc.Member("skipped").text, "0");

  const std::vector<JsonValue>& candidates = doc.Member("candidates").items;
  // No --top is given, so the JSON must list every feasible candidate. Checking for at least one
  // candidate keeps the per-candidate loop from passing vacuously.
  ASSERT_EQ(candidates.size(), expected.candidates.size());
  ASSERT_GT(candidates.size(), 0u);
  // This is the fixed key order of each candidate object. The ASSERT inside the loop stops at the
  // first candidate whose keys differ, so a reordered writer is reported once.
  const std::vector<std::string> keys{"core", "material", "stack", "N1", "L1_uH", "mu_eff", "mu_ratio",
                                      "Bpk_T", "core_loss_W", "Kw", "Ve_cm3", "Ipk_A", "surface_cm2",
                                      "core_rise_K", "copper_loss_W", "total_loss_W", "loss_share",
                                      "wound_rise_K", "winding_temp_C", "hand_fill"};
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const JsonValue& j = candidates[i];
    const picker::Candidate& c = expected.candidates[i];
    ASSERT_EQ(KeysOf(j), keys) << i;
    EXPECT_EQ(j.Member("core").text, c.core) << i;
    EXPECT_EQ(j.Member("material").text, c.materialName()) << i;
    // "stack" must be written as std::to_string writes the integer, for example "2", not as "2.0".
    EXPECT_EQ(j.Member("stack").text, std::to_string(c.stack)) << i;  // an integer as written
    // Each number reads back as the very double of the run.
    const std::pair<const char*, double> numbers[] = {
        {"N1", c.N1},       {"L1_uH", c.L1},         {"mu_eff", c.mu},  {"mu_ratio", c.muRatio},
        {"Bpk_T", c.Bpk},   {"core_loss_W", c.coreLoss}, {"Kw", c.Kw},  {"Ve_cm3", c.Ve},
        {"Ipk_A", c.Ipk},   {"surface_cm2", c.surface},  {"core_rise_K", c.rise},
        {"copper_loss_W", c.copperLoss}, {"total_loss_W", c.totalLoss}, {"loss_share", c.lossShare},
        {"wound_rise_K", c.woundRise},   {"winding_temp_C", c.windingTemp}, {"hand_fill", c.handFill}};
    // Exact equality holds only if the writer prints enough digits to round-trip each double. A
    // rounded or fixed-precision format would fail here on the first candidate.
    for (const auto& [key, value] : numbers) EXPECT_EQ(NumberOf(j.Member(key)), value) << i << " " << key;
  }
  // The first by volume: D 23,70, 56.7 mm x 33.2 mm2 = 1.88244 cm3, in 75u
  // Kool Mu (wound rise 38.4 K, 4.3 % of the output); in 60u, with less core
  // loss, its wound core rises 44.1 K.
  EXPECT_EQ(candidates[0].Member("core").text, "D 23,70");
  EXPECT_EQ(candidates[0].Member("material").text, "75u Kool Mu Magnetics");
  EXPECT_NEAR(NumberOf(candidates[0].Member("Ve_cm3")), 1.88244, 1e-12);
}

// Each case pairs command-line options with the PickerSettings and CalcOptions they should
// produce. Matching the picker's ranking under those settings, including the evaluated count,
// shows the options actually reached the sweep. The cases show that "0,3" and "12,5" use a comma
// as the decimal point, and that --loss-budget 2.5 becomes 0.025, so that option is a percentage.
TEST(RankCommand, OptionsReachTheSweep) {
  struct Case {
    std::vector<std::string> options;
    picker::PickerSettings settings;
    calc::CalcOptions calc;
  };
  picker::PickerSettings loss;
  loss.key = picker::RankKey::Loss;
  picker::PickerSettings fill;
  fill.key = picker::RankKey::Fill;
  fill.maxStack = 1;
  fill.maxRise = 12.5;
  picker::PickerSettings total;
  total.key = picker::RankKey::Total;
  total.analysis.ambient = -10;
  total.analysis.fillLimit = 0.3;
  total.analysis.lossBudget = 0.025;
  const Case cases[] = {
      {{"--sort", "loss"}, loss, {}},
      {{"--sort=total", "--ambient", "-10", "--fill-limit=0,3", "--loss-budget", "2.5"}, total, {}},
      {{"--sort=fill", "--stacks=1", "--max-rise", "12,5"}, fill, {}},
      {{"--auto", "--use-diameters"}, {}, {true, true}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    // --json, --lib and the project are appended after the case's own options. Options placed
    // before the file must still be taken.
    for (const std::string& a : {std::string("--json"), std::string("--lib"), kLibrary, kExample}) args.push_back(a);
    const CliResult r = Rank(args);
    ASSERT_EQ(r.status, kCliDone) << r.err;
    const JsonValue doc = ParseJson(r.out);
    const picker::Ranking expected = ExampleRanking(c.settings, c.calc);
    // The evaluated count differs between cases: with --stacks=1 fewer stacks are swept than the
    // default three. A dropped --stacks would therefore show up here, not only in the candidate
    // order.
    EXPECT_EQ(doc.Member("evaluated").text, std::to_string(expected.counts.evaluated)) << c.options[0];
    const std::vector<JsonValue>& got = doc.Member("candidates").items;
    ASSERT_EQ(got.size(), expected.candidates.size()) << c.options[0];
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].Member("core").text, expected.candidates[i].core) << c.options[0] << " " << i;
      EXPECT_EQ(NumberOf(got[i].Member("core_loss_W")), expected.candidates[i].coreLoss);
      EXPECT_EQ(NumberOf(got[i].Member("total_loss_W")), expected.candidates[i].totalLoss);
    }
  }
}

// With --top 3 the JSON keeps only three candidates, while "feasible" still counts all of them.
// The cut shortens the list but not the counts.
TEST(RankCommand, TopCutsTheListAndTheTableShowsTwentyByDefault) {
  const picker::Ranking expected = ExampleRanking({});
  const CliResult json = Rank({"--json", "--top", "3", "--lib", kLibrary, kExample});
  ASSERT_EQ(json.status, kCliDone) << json.err;
  const JsonValue doc = ParseJson(json.out);
  ASSERT_EQ(doc.Member("candidates").items.size(), 3u);
  EXPECT_EQ(doc.Member("feasible").text, std::to_string(expected.counts.feasible));  // all counted

  struct Case {
    std::vector<std::string> top;
    std::size_t rows;
  };
  // The default table shows 20 rows, which requires at least 20 feasible candidates in the
  // example. --top=100000 asks for more rows than exist and gets the whole list, without being
  // refused.
  for (const Case& c : {Case{{}, 20}, Case{{"--top", "5"}, 5}, Case{{"--top=100000"}, expected.candidates.size()}}) {
    std::vector<std::string> args = c.top;
    args.insert(args.end(), {"--lib", kLibrary, kExample});
    const CliResult r = Rank(args);
    ASSERT_EQ(r.status, kCliDone) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    // The first line of text output is the summary. It starts with the evaluated and feasible
    // counts and then the stopped count; only that prefix is compared.
    EXPECT_EQ(line.rfind("Проверено 2925 вариантов, подходят " + std::to_string(expected.counts.feasible) +
                             "; отклонено: расчет прерван - " + std::to_string(expected.counts.stopped),
                         0),
              0u)
        << line;
    // The table: a title row that names the columns, then one row per candidate.
    std::vector<std::string> rows;
    // The table starts after the first line containing both column titles. Every later line is
    // counted as a row, so the row count only matches if nothing is printed after the table.
    bool inTable = false;
    while (std::getline(lines, line)) {
      if (inTable) rows.push_back(line);
      if (line.find("Сердечник") != std::string::npos && line.find("ΔT, К") != std::string::npos) inTable = true;
    }
    ASSERT_EQ(rows.size(), c.rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::istringstream row(rows[i]);
      std::size_t rank = 0;
      // Each row starts with a 1-based rank number, read with operator>>. It must equal the row's
      // position, and the row must name the same core and material as the picker's candidate at
      // that position.
      row >> rank;
      EXPECT_EQ(rank, i + 1);
      EXPECT_NE(rows[i].find(expected.candidates[i].core), std::string::npos) << rows[i];
      EXPECT_NE(rows[i].find(expected.candidates[i].materialName()), std::string::npos) << rows[i];
    }
  }
}

// Each test gets its own temporary folder, named after the test and the process id. Tests in
// separate processes do not share files. remove_all before create clears anything left from an
// earlier process with the same id.
class RankFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("quenmar-rank-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The shipped example with one field changed.
  std::string Example(const std::string& name, record::Field field, const std::string& text) {
    // Example reads the shipped project, replaces one field, and writes the result into dir_. It
    // returns the path as a string so it can be passed straight to the CLI.
    record::DesignRecord r;
    EXPECT_TRUE(project::ReadProjectFile(kExample, r));
    r[field] = text;
    EXPECT_TRUE(project::WriteProjectFile(dir_ / name, r).ok());
    return (dir_ / name).string();
  }

  fs::path dir_;
};

TEST_F(RankFiles, AStoppedDesignStillRanksEveryCandidate) {
  // The example on D 4,19 stops by the field strength when calculated as it is.
  const std::string project = Example("small.sav", record::Field::core, "D 4,19");
  std::ostringstream out, err;
  // A command line that starts with "--lib" rather than a command name runs the design itself. For
  // this project the design stops, which confirms the project really stops before rank is tried on
  // it.
  EXPECT_EQ(RunCli(std::vector<std::string>{"--lib", kLibrary, project}, out, err), kCliStopped);
  const CliResult r = Rank({"--json", "--lib", kLibrary, project});
  ASSERT_EQ(r.status, kCliDone) << r.err;
  // The output is byte-for-byte the same as for the unchanged example. This shows the ranking does
  // not depend on the core named in the project, only on the other inputs.
  EXPECT_EQ(r.out, Rank({"--json", "--lib", kLibrary, kExample}).out);
}

TEST_F(RankFiles, NoFeasibleCandidateIsNoFailure) {
  // 0 kHz stops every run.
  const std::string project = Example("still.sav", record::Field::F, "0");
  // With every run stopped, the status is still done, not failed. All 2925 candidates count as
  // stopped, and "candidates" is an empty array rather than missing or null.
  const CliResult json = Rank({"--json", "--lib", kLibrary, project});
  ASSERT_EQ(json.status, kCliDone) << json.err;
  const JsonValue doc = ParseJson(json.out);
  EXPECT_EQ(doc.Member("rejected").Member("stopped").text, "2925");
  EXPECT_EQ(doc.Member("candidates").kind, JsonValue::Array);
  EXPECT_TRUE(doc.Member("candidates").items.empty());
  const CliResult text = Rank({"--lib", kLibrary, project});
  ASSERT_EQ(text.status, kCliDone) << text.err;
  EXPECT_NE(text.out.find("Ни один вариант не подходит."), std::string::npos) << text.out;
}

TEST_F(RankFiles, NonRingCoresAreSkippedAndCounted) {
  // A three-record library is built and saved in the test folder, then passed to --lib by its
  // path. "Flat" has a zero in one dimension and "Inside out" swaps two numbers of the real ring.
  // Only D 23,70 is swept: 1 × 15 × 3 = 45, with the other two counted as skipped.
  cores::CoreLibrary library(dir_ / "lib.txt");
  ASSERT_TRUE(library.AddCore({"D 23,70", "23.7", "13.3", "8.39", "33.2", "56.7"}).ok());
  ASSERT_TRUE(library.AddCore({"Flat", "23.7", "13.3", "0", "33.2", "56.7"}).ok());
  ASSERT_TRUE(library.AddCore({"Inside out", "13.3", "23.7", "8.39", "33.2", "56.7"}).ok());
  ASSERT_TRUE(library.Save().ok());
  const CliResult r = Rank({"--json", "--lib", library.File().string(), kExample});
  ASSERT_EQ(r.status, kCliDone) << r.err;
  const JsonValue doc = ParseJson(r.out);
  EXPECT_EQ(doc.Member("evaluated").text, "45");  // one ring x 15 x 3
  EXPECT_EQ(doc.Member("skipped").text, "2");
  const CliResult text = Rank({"--lib", library.File().string(), kExample});
  EXPECT_NE(text.out.find("пропущено сердечников с неверными размерами - 2"), std::string::npos) << text.out;
}

// Data no real ring has: finite numbers whose surface or volume would not be
// (1e308 mm), or merely beyond the largest ring (1 m). They are skipped as
// non-rings are, and no output carries an inf or a nan.
TEST_F(RankFiles, CoresBeyondAnyRealRingAreSkippedAndTheJsonStaysValid) {
  cores::CoreLibrary library(dir_ / "lib.txt");
  const cores::CoreRecord ring{"D 23,70", "23.7", "13.3", "8.39", "33.2", "56.7"};
  // The lambda copies the good ring, renames it, and overwrites one string member through a member
  // pointer. Each bad core therefore differs from D 23,70 in exactly one field.
  const auto with = [&](std::string name, std::string cores::CoreRecord::*value, std::string text) {
    cores::CoreRecord core = ring;
    core.name = std::move(name);
    core.*value = std::move(text);
    return core;
  };
  const cores::CoreRecord cores[] = {
      ring,
      with("Largest", &cores::CoreRecord::OD, "1000"),  // the largest ring taken: a ring
      with("OD 1e308", &cores::CoreRecord::OD, "1e308"),
      with("H 1e308", &cores::CoreRecord::H, "1e308"),
      with("OD 1001", &cores::CoreRecord::OD, "1001"),
      with("ID 1e308", &cores::CoreRecord::ID, "1e308"),
      with("Ae 1e308", &cores::CoreRecord::Ae, "1e308"),
      with("le 1e308", &cores::CoreRecord::le, "1e308"),
  };
  // There are eight records: the ring and "Largest" are swept (2 × 15 × 3 = 90), and the six
  // others are skipped.
  for (const cores::CoreRecord& core : cores) ASSERT_TRUE(library.AddCore(core).ok());
  ASSERT_TRUE(library.Save().ok());

  const CliResult r = Rank({"--json", "--lib", library.File().string(), kExample});
  ASSERT_EQ(r.status, kCliDone) << r.err;
  // The raw text is searched before parsing because JSON has no literal for infinity or NaN. A
  // writer that printed one would produce output no JSON reader accepts.
  EXPECT_EQ(r.out.find("inf"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
  const JsonValue doc = ParseJson(r.out);
  EXPECT_EQ(doc.Member("evaluated").text, "90");  // two rings x 15 materials x 3 stacks
  EXPECT_EQ(doc.Member("skipped").text, "6");
  for (const JsonValue& c : doc.Member("candidates").items) {
    EXPECT_TRUE(c.Member("core").text == "D 23,70" || c.Member("core").text == "Largest") << c.Member("core").text;
    for (const auto& [key, value] : c.members)
      if (key != "core" && key != "material") {
        // Every field except "core" and "material" must still parse as a JSON number, including
        // for the 1000 mm ring.
        EXPECT_EQ(value.kind, JsonValue::Number) << key;
      }
  }
}

// Each case must fail with no standard output. stderr must start with "quenmar-cli rank: ", then
// the reason, then a newline; only that prefix is compared, so later lines are allowed.
TEST_F(RankFiles, WrongArgumentsAndUnreadableFilesFailWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  // This file is never created, so reading it gives the design run's "file not found" message with
  // the path quoted.
  const std::string missing = (dir_ / "missing.sav").string();
  // The cases show --stacks takes only integers from 1 to 10, and --max-rise takes only a positive
  // finite number written in full ("inf" and "40K" are refused). An option at the end with no
  // value, or one unknown to rank such as --report, is refused by name. --loss-budget 60 and 0.05
  // are refused by the analysis, while 2.5 is accepted in an earlier test.
  const Case cases[] = {
      // The files are told about in the design run's words.
      {{"--lib", kLibrary, missing}, "Не удалось прочитать файл проекта «" + missing + "»: файл не найден."},
      {{"--lib", (dir_ / "none.txt").string(), kExample},
       "Не удалось прочитать файл базы данных сердечников «" + (dir_ / "none.txt").string() +
           "»: файл не найден."},
      {{"--lib", kLibrary}, "Не указан файл проекта"},
      {{"--lib", kLibrary, kExample, kExample}, "Указано больше одного файла проекта: " + kExample},
      {{"--stacks", "0", kExample}, "Параметру --stacks нужно целое число от 1 до 10: 0"},
      {{"--stacks", "1.5", kExample}, "Параметру --stacks нужно целое число от 1 до 10: 1.5"},
      {{"--stacks=11", kExample}, "Параметру --stacks нужно целое число от 1 до 10: 11"},
      {{"--max-rise", "0", kExample}, "Параметру --max-rise нужно положительное число (перегрев, К): 0"},
      {{"--max-rise", "-5", kExample}, "Параметру --max-rise нужно положительное число (перегрев, К): -5"},
      {{"--max-rise", "inf", kExample}, "Параметру --max-rise нужно положительное число (перегрев, К): inf"},
      {{"--max-rise", "40K", kExample}, "Параметру --max-rise нужно положительное число (перегрев, К): 40K"},
      {{"--sort", "size", kExample}, "Неизвестный порядок сортировки: size (допустимы volume, loss, fill, total)"},
      // The analysis's settings are refused in its words before any sweep.
      {{"--ambient", "250", kExample}, RefusalText(analysis::AnalysisReason::Ambient)},
      {{"--fill-limit", "1.5", kExample}, RefusalText(analysis::AnalysisReason::FillLimit)},
      {{"--loss-budget", "60", kExample}, RefusalText(analysis::AnalysisReason::LossBudget)},
      {{"--loss-budget", "0.05", kExample}, RefusalText(analysis::AnalysisReason::LossBudget)},
      {{"--top", "0", kExample}, "Параметру --top нужно целое число не меньше 1: 0"},
      {{"--top", "-1", kExample}, "Параметру --top нужно целое число не меньше 1: -1"},
      {{kExample, "--top"}, "Параметру --top нужно число"},
      {{"--report", "x.txt", kExample}, "Неизвестный параметр: --report"},
  };
  for (const Case& c : cases) {
    const CliResult r = Rank(c.args);
    EXPECT_EQ(r.status, kCliFailed) << c.reason;
    EXPECT_EQ(r.out, "") << c.reason;
    EXPECT_EQ(r.err.rfind("quenmar-cli rank: " + c.reason + "\n", 0), 0u) << r.err;
  }
}

// --help ends with status done and prints the rank usage to standard output. CliUsage, the whole
// program's usage text, lists the rank options too.
TEST(RankCommand, HelpAndTheProgramsUsageShowTheCommand) {
  const CliResult r = Rank({"--help"});
  EXPECT_EQ(r.status, kCliDone);
  EXPECT_NE(r.out.find("quenmar-cli rank [--lib ФАЙЛ]"), std::string::npos) << r.out;
  EXPECT_NE(CliUsage().find("--sort volume|loss|fill"), std::string::npos);
}

}  // namespace
}  // namespace quenmar::cli
