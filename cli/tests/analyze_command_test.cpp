// quenmar-cli analyze through RunCli with real files: the example's analysis
// as the engine makes it, the JSON's keys and nulls, and the exit statuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "cli/cli.h"
#include "cli/headless_run.h"
#include "cli/tests/cli_test_support.h"
#include "cli/tests/json_reader.h"
#include "cores/core_library.h"
#include "project/project_file.h"

namespace quenmar::cli {
namespace {

namespace fs = std::filesystem;

// The folder comes from a build definition. The example project and its ring-core library are the
// inputs every test here runs against.
const fs::path kDataDir = QUENMAR_DATA_DIR;
const fs::path kExample = kDataDir / "Example.sav";
const fs::path kLibrary = kDataDir / "BaseRingCores.txt";

using test::CliResult;

// Runs "analyze" through the CLI and returns the exit status and both streams.
CliResult Analyze(std::vector<std::string> args) {
  return test::RunCommand("analyze", std::move(args));
}

// Builds the expected error text through the same Message function the command uses, from a reason
// and an optional subject, so the tests never spell out the wording.
std::string RefusalText(analysis::AnalysisReason reason, std::string subject = {}) {
  return Message(common::Failure<analysis::AnalysisReason>{reason, 0, std::move(subject), {}});
}

// A wrong kind is flagged, but a number is still returned (strtod gives 0 for non-numeric text).
// Exact equality with engine values holds because JSON numbers are written as the shortest text
// that reads back as the same double.
double Number(const JsonValue& n) {
  EXPECT_EQ(n.kind, JsonValue::Number) << n.text;
  return std::strtod(n.text.c_str(), nullptr);
}

// Keys in printed order, so comparing these lists checks the order of the keys as well as their
// names.
std::vector<std::string> Keys(const JsonValue& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.members) keys.push_back(key);
  return keys;
}

// The engine's analysis of the example, to compare the printed numbers with.
quenmar::analysis::Analysis EngineAnalysis(const analysis::AnalysisSettings& settings = {}) {
  // The expected values come from the engine's own run and analysis of the example. With default
  // settings, the tests compare them against a command given no analysis options.
  HeadlessRun run;
  EXPECT_TRUE(RunProject(kExample, kLibrary, {}, run).ok());
  EXPECT_TRUE(run.outcome.solution.ok());
  auto a = quenmar::analysis::Analyze(run.outcome.inputs, run.outcome.solution.result(), settings);
  EXPECT_TRUE(a.ok());
  return *a;
}

// Project files are written into the fixture's own folder (dir_), which the tests also use for
// libraries and missing files.
class AnalyzeCommand : public test::ProjectFolder {
 protected:
  // The example project changed by edit.
  template <typename Edit>
  std::string Project(const std::string& name, Edit edit) {
    // The example is read first and its core name set back, then edit runs last, so an edit can
    // replace the core too.
    return ProjectFolder::Project(name, [&](record::DesignRecord& r) {
      EXPECT_TRUE(project::ReadProjectFile(kExample, r).ok());
      r[record::Field::core] = "D 27,69";  // reading leaves the name for the selection
      edit(r);
    });
  }
};

TEST(AnalyzeExample, JsonHoldsTheEnginesNumbersUnderTheListedKeys) {
  const CliResult r = Analyze({"--json", "--lib", kLibrary.string(), kExample.string()});
  ASSERT_EQ(r.status, kCliDone) << r.err;
  const JsonValue root = ParseJson(r.out);
  ASSERT_EQ(root.kind, JsonValue::Object) << r.out;
  EXPECT_EQ(Keys(root), (std::vector<std::string>{
                            "fits", "misfit", "windings", "build_mm", "hole_mm", "Kw", "hand_fill", "fill",
                            "fill_ok", "surface_cm2", "core_loss_W", "copper_loss_W", "rise_K",
                            "winding_temp_C", "converged", "output_power_W", "magnetic_loss_W",
                            "loss_share", "loss_budget", "worst_case"}));
  const quenmar::analysis::Analysis a = EngineAnalysis();
  EXPECT_EQ(root.Member("fits").text, "true");
  EXPECT_EQ(root.Member("misfit").kind, JsonValue::Null);
  EXPECT_EQ(Number(root.Member("hole_mm")), a.hole);
  EXPECT_EQ(Number(root.Member("fill")), a.fill);
  // The hand-winding fill under its own name, "fill" its old one for a release; Kw the run's.
  EXPECT_EQ(Number(root.Member("hand_fill")), a.fill);
  EXPECT_EQ(Number(root.Member("Kw")), a.Kw);
  // Kw and fill differ, so hand_fill equal to fill shows it is not Kw under another name.
  EXPECT_NE(a.Kw, a.fill);
  EXPECT_EQ(Number(root.Member("output_power_W")), a.outputPower);
  EXPECT_EQ(Number(root.Member("magnetic_loss_W")), a.loss->total);
  EXPECT_EQ(Number(root.Member("loss_share")), a.loss->share);  // a fraction: 0.0334
  // The default budget of 5 % is printed as the share 0.05.
  EXPECT_EQ(Number(root.Member("loss_budget")), 0.05);
  EXPECT_EQ(Number(root.Member("surface_cm2")), a.thermal->surface);
  EXPECT_EQ(Number(root.Member("rise_K")), a.thermal->rise);
  EXPECT_EQ(Number(root.Member("winding_temp_C")), a.thermal->temperature);
  EXPECT_EQ(root.Member("converged").text, "true");

  const JsonValue& windings = root.Member("windings");
  ASSERT_EQ(windings.items.size(), 3u);  // the primary and secondaries 1 and 2
  const JsonValue& primary = windings.items[0];
  EXPECT_EQ(Keys(primary), (std::vector<std::string>{"name", "N", "wire_mm", "strands", "d_ins_mm",
                                                     "layers", "length_m", "Rdc_ohm", "FR", "Irms_A",
                                                     "Pcu_W"}));
  EXPECT_EQ(primary.Member("name").text, "primary");
  EXPECT_EQ(windings.items[2].Member("name").text, "secondary 2");
  EXPECT_EQ(Number(primary.Member("N")), 151);
  const JsonValue& layers = primary.Member("layers");
  ASSERT_EQ(layers.items.size(), 2u);  // 112 + 39 turns
  EXPECT_EQ(Keys(layers.items[0]), (std::vector<std::string>{"turns", "centre_radius_mm", "mlt_mm"}));
  EXPECT_EQ(Number(layers.items[0].Member("turns")), 112);
  EXPECT_EQ(Number(layers.items[1].Member("mlt_mm")), a.windings[0].build.layers[1].mlt);
  // The engine's length is in millimetres and the JSON's in metres, hence the division by 1000.
  EXPECT_EQ(Number(primary.Member("length_m")), a.windings[0].build.length / 1000);
  EXPECT_EQ(Number(primary.Member("Pcu_W")), a.windings[0].copper->Pcu);
  EXPECT_EQ(Number(windings.items[1].Member("FR")), a.windings[1].copper->FR);

  const JsonValue& corners = root.Member("worst_case");
  ASSERT_EQ(corners.items.size(), 3u);
  EXPECT_EQ(Keys(corners.items[0]),
            (std::vector<std::string>{"L_factor", "valid", "L1_uH", "duty", "continuity", "Ipk_A",
                                      "Bpk_T", "H_pk_A_per_m", "mu_retained", "core_loss_W"}));
  EXPECT_EQ(Number(corners.items[0].Member("L_factor")), 0.92);  // 1 - t, 1, 1 + t
  EXPECT_EQ(Number(corners.items[1].Member("L_factor")), 1);
  EXPECT_EQ(Number(corners.items[2].Member("L_factor")), 1.08);
  // Per-point quantities are objects keyed "min", "nom" and "max".
  EXPECT_EQ(Number(corners.items[2].Member("Ipk_A").Member("nom")), a.corners[2].At(calc::SupplyPoint::Nom).Ipk);
  EXPECT_EQ(Number(corners.items[1].Member("mu_retained")), *a.corners[1].muRetained);
}

TEST(AnalyzeExample, TextShowsTheTablesAndTheVerdict) {
  const CliResult r = Analyze({"--lib", kLibrary.string(), kExample.string()});
  ASSERT_EQ(r.status, kCliDone) << r.err;
  EXPECT_EQ(r.err, "");
  const quenmar::analysis::Analysis a = EngineAnalysis();
  // The verdict line is built by the analysis's own VerdictMessage, so only its placement after
  // "Итог: " is checked here.
  EXPECT_NE(r.out.find("Итог: " + analysis::VerdictMessage(a) + "\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("112+39"), std::string::npos) << r.out;  // the primary's layers
  // The strings below are checked as exact substrings, spaces and line feeds included, so any
  // change to the formatting or rounding shows here.
  EXPECT_NE(r.out.find("температура обмоток 64.9 °C"), std::string::npos) << r.out;
  // The two fills by their own names and limits, and the loss against the
  // output: (0.4452 + 1.168) W of 48.28 W.
  for (const char* line : {"Kw (окно по расчету) 0.195 (предел 0.305, в пределе).\n",
                           "Заполнение отверстия изолированным проводом 0.233 (предел 0.40, в пределе).\n",
                           "Выходная мощность 48.28 Вт, потери в магнитном элементе 3.3 % от нее (бюджет 5 %).\n",
                           "Итог: Потери в магнитном элементе 3.3 % выходной мощности, близко к бюджету 5 %.\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  // The quantities by the names the windows give them, at the nominal AL:
  // Ipk 0.9637 A and Bpk 0.1552 T of the worked example by hand; Hpk =
  // N1 Ipk / le = 151 x 0.9637 / 63.5 mm = 2292 A/m.
  for (const char* line : {"  Iпик при Uмин, А          0.985    0.964   0.946\n",
                           "  Bпик, Тл                  0.146    0.155   0.165\n",
                           "  Hпик, А/м                  2341     2292    2249\n",
                           "  μэфф/μнач при Hпик        0.847    0.851   0.854\n",
                           "Поверхность намотанного сердечника 33.98 см², перегрев 24.9 К,"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
}

// The settings reach the analysis; the tolerance moves the corners.
TEST(AnalyzeExample, SettingsAreTheAnalysisSettings) {
  // "0,15" and "2,5" use a decimal comma, and --tolerance takes the "=" form. The loss budget is
  // given in percent.
  const CliResult r = Analyze({"--json", "--ambient", "25", "--tolerance=0,15", "--fill-limit", "0.2",
                               "--loss-budget", "2,5", "--lib", kLibrary.string(), kExample.string()});
  ASSERT_EQ(r.status, kCliDone) << r.err;
  const JsonValue root = ParseJson(r.out);
  // The settings in the order ambient, tolerance, fill limit, loss budget: 2.5 % becomes the share
  // 0.025.
  const quenmar::analysis::Analysis a = EngineAnalysis({25, 0.15, 0.2, 0.025});
  EXPECT_EQ(Number(root.Member("loss_budget")), 0.025);  // 2.5 % as a share
  EXPECT_EQ(Number(root.Member("loss_share")), a.loss->share);
  EXPECT_EQ(Number(root.Member("winding_temp_C")), a.thermal->temperature);
  EXPECT_EQ(root.Member("fill_ok").text, "false");  // 0.233 over 0.2
  // With a tolerance of 0.15 the lowest corner is 1 - 0.15 = 0.85.
  EXPECT_EQ(Number(root.Member("worst_case").items[0].Member("L_factor")), 0.85);
}

TEST(AnalyzeExample, CornersThatCannotRunOrLeaveTheCurveAreNull) {
  // At L1 x 1e-6 the switch drop takes the whole supply; at L1 x 0.02 the
  // peak field passes the end of the 60u Kool Mu curve.
  const CliResult broken = Analyze({"--json", "--tolerance", "0.999999", "--lib", kLibrary.string(),
                                    kExample.string()});
  ASSERT_EQ(broken.status, kCliDone) << broken.err;
  const JsonValue low = ParseJson(broken.out).Member("worst_case").items[0];
  EXPECT_EQ(low.Member("valid").text, "false");
  // The factor is compared exactly because the same subtraction gives the same double.
  EXPECT_EQ(Number(low.Member("L_factor")), 1 - 0.999999);
  for (const char* key : {"L1_uH", "Bpk_T", "H_pk_A_per_m", "mu_retained", "core_loss_W"})
    EXPECT_EQ(low.Member(key).kind, JsonValue::Null) << key;
  for (const char* key : {"duty", "continuity", "Ipk_A"})
    for (const char* point : {"min", "nom", "max"})
      EXPECT_EQ(low.Member(key).Member(point).kind, JsonValue::Null) << key << point;

  const CliResult far = Analyze({"--json", "--tolerance", "0.98", "--lib", kLibrary.string(),
                                 kExample.string()});
  const JsonValue lowest = ParseJson(far.out).Member("worst_case").items[0];
  EXPECT_EQ(lowest.Member("valid").text, "true");
  // A corner can be valid while mu_retained is null, since the field is outside the curve.
  EXPECT_EQ(lowest.Member("mu_retained").kind, JsonValue::Null);
  EXPECT_GT(Number(lowest.Member("H_pk_A_per_m")), 12800);
}

// Wires of 1.2, 2 and 1 mm on D 27,69: the primary fills five layers with 93
// of its 151 turns and the hole is spent.
TEST_F(AnalyzeCommand, AWindingThatDoesNotFitLeavesTheHeatNull) {
  const std::string crowded = Project("crowded.sav", [](record::DesignRecord& r) {
    r[record::Field::d11] = "1,2";
    r[record::Field::d21] = "2";
    r[record::Field::d22] = "1";
  });
  const CliResult r = Analyze({"--json", "--use-diameters", "--lib", kLibrary.string(), crowded});
  ASSERT_EQ(r.status, kCliDone) << r.out << r.err;
  const JsonValue root = ParseJson(r.out);
  EXPECT_EQ(root.Member("fits").text, "false");
  EXPECT_EQ(root.Member("misfit").text, "primary");
  // When a winding does not fit, none of the heat and copper results is computed, so each is null
  // rather than a number.
  for (const char* key : {"surface_cm2", "copper_loss_W", "rise_K", "winding_temp_C", "converged"})
    EXPECT_EQ(root.Member(key).kind, JsonValue::Null) << key;
  for (const JsonValue& w : root.Member("windings").items)
    for (const char* key : {"Rdc_ohm", "FR", "Pcu_W"}) EXPECT_EQ(w.Member(key).kind, JsonValue::Null) << key;
  // The first secondary was not placed at all, so it has no layers.
  EXPECT_EQ(root.Member("windings").items[1].Member("layers").items.size(), 0u);
  // No length for what was not wound whole: the primary's 93 turns placed of
  // 151 and the secondaries not at all.
  for (const JsonValue& w : root.Member("windings").items)
    EXPECT_EQ(w.Member("length_m").kind, JsonValue::Null) << w.Member("name").text;
  std::size_t placed = 0;
  // The turns placed are summed over the primary's layers.
  for (const JsonValue& layer : root.Member("windings").items[0].Member("layers").items)
    placed += static_cast<std::size_t>(Number(layer.Member("turns")));
  EXPECT_EQ(placed, 93u);  // the comment above: five layers hold 93 of 151
  // The core loss and the corners do not depend on the winding fitting, so they are still given.
  EXPECT_EQ(root.Member("core_loss_W").kind, JsonValue::Number);
  EXPECT_EQ(root.Member("worst_case").items[1].Member("valid").text, "true");
}

TEST_F(AnalyzeCommand, ExitStatusTellsHowItEnded) {
  // 125u Kool Mu on a small ring: the run stops for the field strength.
  const std::string stopping = Project("stop.sav", [](record::DesignRecord& r) {
    r[record::Field::mater] = "125u Kool Mu";
    r[record::Field::core] = "D 17,27";
    r[record::Field::I21] = "6";
  });
  const std::string field = "Напряженность магнитного поля получается слишком велика.";
  const CliResult stopped = Analyze({"--lib", kLibrary.string(), stopping});
  EXPECT_EQ(stopped.status, kCliStopped);
  // rfind(text, 0) == 0 checks that the output starts with the message.
  EXPECT_EQ(stopped.out.rfind(field, 0), 0u) << stopped.out;
  const CliResult stoppedJson = Analyze({"--json", "--lib", kLibrary.string(), stopping});
  EXPECT_EQ(stoppedJson.status, kCliStopped);
  const JsonValue messages = ParseJson(stoppedJson.out).Member("messages");
  ASSERT_EQ(messages.items.size(), 1u) << stoppedJson.out;
  EXPECT_EQ(messages.items[0].text.rfind(field, 0), 0u);

  struct Refused {
    std::vector<std::string> args;
    std::string message;
  };
  // Values read correctly but out of range are refused with the analysis's reason, through
  // RefusalText. Texts that are not numbers, a missing value and an unknown option are refused by
  // the scanner.
  const Refused refused[] = {
      {{"--ambient", "250"}, RefusalText(analysis::AnalysisReason::Ambient)},
      {{"--tolerance", "1"}, RefusalText(analysis::AnalysisReason::Tolerance)},
      {{"--fill-limit", "0"}, RefusalText(analysis::AnalysisReason::FillLimit)},
      {{"--loss-budget", "50.1"}, RefusalText(analysis::AnalysisReason::LossBudget)},
      {{"--loss-budget", "0.09"}, RefusalText(analysis::AnalysisReason::LossBudget)},
      {{"--tolerance", "8%"}, "Параметру --tolerance нужно число: 8%"},
      {{"--ambient"}, "Параметру --ambient нужно число"},
      {{"--report", "x.txt"}, "Неизвестный параметр: --report"},
  };
  for (const Refused& c : refused) {
    std::vector<std::string> args = {"--lib", kLibrary.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Only cases with a value get the project appended. "--ambient" alone stays the last argument,
    // so its value is missing.
    if (c.args.size() > 1) args.push_back(kExample.string());
    const CliResult r = Analyze(args);
    EXPECT_EQ(r.status, kCliFailed) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // An unreadable project file also ends with kCliFailed.
  EXPECT_EQ(Analyze({"--lib", kLibrary.string(), (dir_ / "missing.sav").string()}).status, kCliFailed);
}

// A library entry typed without its height solves (the run does not use it)
// but cannot be wound: the analysis says which value it lacks.
TEST_F(AnalyzeCommand, ACoreWithoutRingDimensionsIsNamedNotAnalyzed) {
  cores::CoreLibrary library(dir_ / "lib.txt");
  // The fourth field, left empty, is the value the refusal below names as "H".
  ASSERT_TRUE(library.AddCore({"P 27", "27.69", "14.10", "", "65.4", "63.5"}).ok());
  ASSERT_TRUE(library.Save().ok());
  const std::string project = Project("p.sav", [](record::DesignRecord& r) { r[record::Field::core] = "P 27"; });
  const CliResult r = Analyze({"--lib", library.File().string(), project});
  EXPECT_EQ(r.status, kCliFailed);
  EXPECT_EQ(r.out, "");
  // The refusal names the missing value through its subject, "H", and nothing is printed on
  // standard output.
  EXPECT_NE(r.err.find(RefusalText(analysis::AnalysisReason::NotARing, "H")), std::string::npos) << r.err;
}

}  // namespace
}  // namespace quenmar::cli
