// quenmar-cli waveforms and curves driven through RunCli with real files:
// the CSV they print against the run's own numbers, their options and their
// exit statuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/headless_run.h"
#include "cli/tests/cli_test_support.h"
#include "project/project_file.h"

namespace quenmar::cli {
namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = QUENMAR_DATA_DIR;
const std::string kExample = (kDataDir / "Example.sav").string();
const std::string kLibrary = (kDataDir / "BaseRingCores.txt").string();

using test::CliResult;
using test::RunWith;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> cells;
  std::istringstream in(line);
  for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
  return cells;
}

// A number as written: the whole cell must read, "." as the decimal point.
double Number(const std::string& cell) {
  double v = NAN;
  const auto r = std::from_chars(cell.data(), cell.data() + cell.size(), v);
  EXPECT_TRUE(r.ec == std::errc() && r.ptr == cell.data() + cell.size()) << "'" << cell << "'";
  return v;
}

// The numeric columns of a CSV block without its header.
std::vector<std::vector<double>> Columns(const std::vector<std::string>& rows, std::size_t count) {
  std::vector<std::vector<double>> columns(count);
  for (const std::string& row : rows) {
    const auto cells = Split(row);
    EXPECT_EQ(cells.size(), count) << row;
    for (std::size_t c = 0; c < count && c < cells.size(); ++c)
      columns[c].push_back(Number(cells[c]));
  }
  return columns;
}

double Rms(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x * x;
  return std::sqrt(sum / static_cast<double>(v.size()));
}

double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// The run's own numbers for the example project.
calc::DesignResult ExampleResult() {
  HeadlessRun run;
  EXPECT_TRUE(RunProject(kExample, kLibrary, {}, run).ok());
  EXPECT_TRUE(run.outcome.solution.ok());
  return run.outcome.solution.result();
}

// A private folder for projects made from the default design.
using PlotCommandFiles = test::ProjectFolder;

// The example at minimum supply, 1000 samples: the sampled rms of the
// primary equals the run's within 0.5 %, the peaks are the run's Ipk and
// Bpk within one sample's step.
TEST(WaveformsCommand, ExampleProjectMatchesTheRunsNumbers) {
  const CliResult r = RunWith({"waveforms", "--lib", kLibrary, kExample});
  ASSERT_EQ(r.status, kCliDone) << r.err;
  EXPECT_EQ(r.err, "");
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 1001u);
  EXPECT_EQ(lines[0], "t_us,i1_A,i21_A,i22_A,B_T");  // two outputs in the example
  const auto c = Columns({lines.begin() + 1, lines.end()}, 5);

  const calc::DesignResult run = ExampleResult();
  const calc::OperatingPoint& p = run.At(calc::SupplyPoint::Min);
  EXPECT_EQ(c[0].front(), 0.0);
  EXPECT_DOUBLE_EQ(c[0][1], 0.01);  // 10 us period / 1000
  EXPECT_DOUBLE_EQ(c[0].back(), 9.99);
  EXPECT_NEAR(Rms(c[1]), p.I1rms, 0.005 * p.I1rms);
  EXPECT_NEAR(Max(c[1]), p.Ipk, 0.005 * p.Ipk);
  EXPECT_LE(Max(c[1]), p.Ipk);
  for (std::size_t row : {0u, 1u})
    EXPECT_NEAR(Rms(c[2 + row]), run.secondaries[row].Irms, 0.005 * run.secondaries[row].Irms)
        << row;
  EXPECT_NEAR(Max(c[4]), run.Bpk, 0.005 * run.Bpk);
}

TEST(WaveformsCommand, PointAndSamplesChooseWhatIsSampled) {
  const calc::DesignResult run = ExampleResult();
  struct Case {
    std::vector<std::string> options;
    calc::SupplyPoint point;
    std::size_t samples;
  };
  const Case cases[] = {
      {{"--point", "nom"}, calc::SupplyPoint::Nom, 1000},
      {{"--point=max", "--samples", "4000"}, calc::SupplyPoint::Max, 4000},
      {{"--samples=2", "--point", "min"}, calc::SupplyPoint::Min, 2},
  };
  for (const Case& k : cases) {
    std::vector<std::string> args{"waveforms", "--lib", kLibrary};
    args.insert(args.end(), k.options.begin(), k.options.end());
    args.push_back(kExample);
    const CliResult r = RunWith(args);
    ASSERT_EQ(r.status, kCliDone) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), k.samples + 1) << k.options[0];
    if (k.samples < 1000) continue;
    const auto c = Columns({lines.begin() + 1, lines.end()}, 5);
    const calc::OperatingPoint& p = run.At(k.point);
    EXPECT_NEAR(Rms(c[1]), p.I1rms, 0.005 * p.I1rms) << k.options[0];
    EXPECT_NEAR(Max(c[1]), p.Ipk, 0.005 * p.Ipk) << k.options[0];
  }
}

// With --corners the end of the on-time is in the CSV twice, so that the
// column's largest value is the run's peak (at "max" 1000 samples miss it).
TEST(WaveformsCommand, CornersPutThePeakIntoTheCsv) {
  const calc::DesignResult run = ExampleResult();
  const calc::OperatingPoint& p = run.At(calc::SupplyPoint::Max);
  const CliResult r = RunWith({"waveforms", "--point", "max", "--corners", "--lib", kLibrary, kExample});
  ASSERT_EQ(r.status, kCliDone) << r.err;
  const auto lines = Lines(r.out);
  const auto c = Columns({lines.begin() + 1, lines.end()}, 5);
  EXPECT_NEAR(Max(c[1]), p.Ipk, 1e-6 * p.Ipk);
  // The step: two rows of one time, the primary at its peak, then at 0.
  std::size_t step = 0;
  for (std::size_t j = 1; j < c[0].size(); ++j)
    if (c[0][j] == c[0][j - 1]) step = j;
  ASSERT_GT(step, 0u);
  EXPECT_NEAR(c[1][step - 1], p.Ipk, 1e-6 * p.Ipk);
  EXPECT_EQ(c[1][step], 0.0);
  EXPECT_GT(lines.size(), 1001u);  // the samples and the corners
}

// Only the secondaries in use get a column, named by their row.
TEST_F(PlotCommandFiles, ColumnsOfUnusedSecondariesAreLeftOut) {
  const std::string project = Project("rows.sav", [](record::DesignRecord& r) {
    r[record::Field::U22] = "";
    r[record::Field::I22] = "";
    r[record::Field::U24] = "5";
    r[record::Field::I24] = "0.1";
    r[record::Field::Ud4] = "0.4";
  });
  const CliResult r = RunWith({"waveforms", "--samples", "10", "--lib", kLibrary, project});
  ASSERT_EQ(r.status, kCliDone) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "t_us,i1_A,i21_A,i24_A,B_T");
  Columns({lines.begin() + 1, lines.end()}, 5);
}

// Wrong arguments: status 2, the reason in Russian on standard error, nothing printed.
TEST(PlotCommands, WrongArgumentsAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"waveforms", "--samples", "1", kExample},
      {"waveforms", "--samples=0", kExample},
      {"waveforms", "--samples", "abc", kExample},
      {"waveforms", "--samples", "12x", kExample},
      {"waveforms", "--samples", "-5", kExample},
      {"waveforms", "--samples", "1000001", kExample},
      {"waveforms", "--point", "mid", kExample},
      {"waveforms", "--curve", "loss", kExample},
      {"waveforms", kExample, "--samples"},
      {"waveforms", kExample, kExample},
      {"waveforms"},
      {"curves", "--curve", "flux", kExample},
      {"curves", "--samples", "10", kExample},
  };
  for (const auto& args : cases) {
    const CliResult r = RunWith(args);
    EXPECT_EQ(r.status, kCliFailed) << args[1];
    EXPECT_EQ(r.out, "") << args[1];
    EXPECT_EQ(r.err.rfind("quenmar-cli: ", 0), 0u) << r.err;
  }
  const CliResult samples = RunWith({"waveforms", "--samples", "1", kExample});
  EXPECT_NE(
      samples.err.find("Число отсчетов --samples должно быть целым числом от 2 до 1000000: 1"),
      std::string::npos)
      << samples.err;
  EXPECT_EQ(RunWith({"waveforms", "--lib", "no-such-library.txt", kExample}).status, kCliFailed);
}

// A design that stops: status 1, the run's own message, no CSV.
TEST_F(PlotCommandFiles, StoppedDesignGivesItsMessage) {
  // 125u Kool Mu on a small ring: the field strength leaves the material's curve.
  const std::string project = Project("stop.sav", [](record::DesignRecord& r) {
    r[record::Field::mater] = "125u Kool Mu";
    r[record::Field::core] = "D 17,27";
    r[record::Field::I21] = "6";
  });
  for (const char* command : {"waveforms", "curves"}) {
    const CliResult r = RunWith({command, "--lib", kLibrary, project});
    EXPECT_EQ(r.status, kCliStopped) << command;
    EXPECT_EQ(r.out, "") << command;
    EXPECT_EQ(
        r.err,
        "quenmar-cli: Напряженность магнитного поля получается слишком велика.\nРасчеты прерваны.\n"
        "Выберите сердечник с меньшей проницаемостью\nили выберите сердечник большего размера.\n")
        << command;
  }
}

// The example's 60u Kool Mu: the roll-off block with the catalogue's
// figures (0.995 at 100 A/m ... 0.274 at 12800 A/m, where the curve ends),
// an empty line, the loss block; one operating point in each.
TEST(CurvesCommand, BothCurvesOfTheExampleInTwoBlocks) {
  const CliResult r = RunWith({"curves", "--lib", kLibrary, kExample});
  ASSERT_EQ(r.status, kCliDone) << r.err;
  const auto lines = Lines(r.out);
  const auto blank = std::find(lines.begin(), lines.end(), "");
  ASSERT_NE(blank, lines.end());
  const std::vector<std::string> rollOff(lines.begin(), blank), loss(blank + 1, lines.end());

  ASSERT_FALSE(rollOff.empty());
  EXPECT_EQ(rollOff.front(), "H_A_per_m,mu_ratio,kind");
  for (const char* row :
       {"100,0.995,catalogue", "200,0.991,catalogue", "6400,0.56,catalogue", "12800,0.274,end"})
    EXPECT_NE(std::find(rollOff.begin(), rollOff.end(), row), rollOff.end()) << row;
  // 100 ... 6400 A/m before the end.
  EXPECT_EQ(std::count_if(rollOff.begin(), rollOff.end(),
                          [](const std::string& l) { return l.ends_with(",catalogue"); }),
            7);
  const auto first = Split(rollOff[1]);  // 10 A/m: 1 - 0.1 x (1 - 0.995) = 0.9995
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0], "10");
  EXPECT_NEAR(Number(first[1]), 0.9995, 1e-12);
  EXPECT_EQ(first[2], "curve");
  const calc::DesignResult run = ExampleResult();
  const auto operating = Split(rollOff.back());
  ASSERT_EQ(operating.size(), 3u);
  EXPECT_EQ(operating[2], "operating");
  EXPECT_EQ(Number(operating[0]), run.H);  // shortest round trip: the very same doubles
  EXPECT_EQ(Number(operating[1]), run.muRatio);

  ASSERT_EQ(loss.size(), 1u + 200u + 1u);
  EXPECT_EQ(loss.front(), "B_T,Pv_mW_per_cm3,kind");
  EXPECT_EQ(loss[1], "0.001," + Split(loss[1])[1] + ",curve");
  const auto lossOperating = Split(loss.back());
  EXPECT_EQ(Number(lossOperating[0]), run.Bac);
  EXPECT_EQ(Number(lossOperating[1]), run.lossDensity);
  EXPECT_EQ(lossOperating[2], "operating");
}

TEST(CurvesCommand, CurveOptionPrintsOneBlock) {
  const CliResult rollOff = RunWith({"curves", "--curve", "rolloff", "--lib", kLibrary, kExample});
  ASSERT_EQ(rollOff.status, kCliDone) << rollOff.err;
  EXPECT_EQ(rollOff.out.rfind("H_A_per_m,mu_ratio,kind\n", 0), 0u);
  EXPECT_EQ(rollOff.out.find("\n\n"), std::string::npos);
  EXPECT_EQ(rollOff.out.find("B_T"), std::string::npos);

  const CliResult loss = RunWith({"curves", "--curve=loss", "--lib", kLibrary, kExample});
  ASSERT_EQ(loss.status, kCliDone) << loss.err;
  EXPECT_EQ(loss.out.rfind("B_T,Pv_mW_per_cm3,kind\n", 0), 0u);
  EXPECT_EQ(Lines(loss.out).size(), 202u);
}

}  // namespace
}  // namespace quenmar::cli
