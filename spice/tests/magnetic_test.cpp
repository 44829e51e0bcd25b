// The subcircuit of a table of designs: turns ratios, leakage, winding
// resistances, and the roll-off branch's incremental inductance, both as
// the engine computes it and as ngspice evaluates the written expression.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>

#include "calc/tests/worked_example.h"
#include "spice/magnetic.h"
#include "spice/runner.h"

namespace quenmar::spice {
namespace {

struct DesignCase {
  const char* name;
  std::size_t material;  // index into calc::Materials()
  int stack;
  double leakagePercent;
  bool ac;
  CoreModel core;
};

// The worked example, on other materials and stacks, with other settings.
const DesignCase kCases[] = {
    {"example_rolloff", 8, 1, 0.5, false, CoreModel::RollOff},
    {"example_linear_ac", 8, 1, 1.0, true, CoreModel::Linear},
    {"two_rings_of_26u", 6, 2, 0.02, false, CoreModel::RollOff},
    {"micrometals_minus_26", 3, 1, 2.0, true, CoreModel::RollOff},
    {"no_leakage", 12, 1, 0.0, false, CoreModel::RollOff},  // МП60: its curve ends early
};

// The case's name in the test list.
void PrintTo(const DesignCase& c, std::ostream* os) { *os << c.name; }

struct Built {
  calc::DesignInputs inputs;
  calc::DesignResult result;
  analysis::Analysis analysis;
  MagneticModel model;
};

Built Build(const DesignCase& c) {
  Built b;
  b.inputs = test::WorkedExample();
  b.inputs.material = calc::Materials()[c.material];
  b.inputs.stack = c.stack;
  const calc::Solution s = calc::Solve(b.inputs);
  EXPECT_TRUE(s.ok()) << c.name;
  b.result = s.result();
  b.analysis = analysis::Analyze(b.inputs, b.result, analysis::AnalysisSettings{}).value();
  SpiceSettings settings;
  settings.leakagePercent = c.leakagePercent;
  settings.ac = c.ac;
  settings.core = c.core;
  b.model = MakeMagnetic(b.inputs, b.result, b.analysis, settings, {"case", "D 27,69", "material"}).value();
  return b;
}

// The value (last word) of the element line that begins with name.
double ElementValue(const std::string& netlist, const std::string& name) {
  std::istringstream in(netlist);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name + " ", 0) != 0) continue;
    return std::stod(line.substr(line.find_last_of(' ') + 1));
  }
  ADD_FAILURE() << "no element " << name;
  return NAN;
}

class SubcircuitTest : public testing::TestWithParam<DesignCase> {};

TEST_P(SubcircuitTest, CarriesTheTurnsLeakageAndResistancesOfTheDesign) {
  const DesignCase& c = GetParam();
  const Built b = Build(c);
  const std::string text = WriteSubcircuit(b.model);
  const double n1 = b.result.N1;

  // The primary: its leakage as a share of L1 [uH -> H], its resistance.
  if (c.leakagePercent > 0)
    EXPECT_NEAR(ElementValue(text, "LK"), c.leakagePercent / 100 * b.result.L1 * 1e-6, 1e-9 * b.result.L1 * 1e-6);
  else
    EXPECT_NE(text.find("VK p1r p1i 0\n"), std::string::npos);
  const analysis::WindingCopper& primary = *b.analysis.windings[0].copper;
  EXPECT_NEAR(ElementValue(text, "RP"), primary.Rdc * (c.ac ? primary.FR : 1.0), 1e-8 * primary.Rdc * primary.FR);

  // Each secondary: the voltage and current gains N2k / N1, its resistance.
  for (std::size_t w = 1; w < b.analysis.windings.size(); ++w) {
    const analysis::WindingAnalysis& a = b.analysis.windings[w];
    const std::string k = std::to_string(a.row);
    const double ratio = b.result.secondaries[static_cast<std::size_t>(a.row) - 1].N / n1;
    EXPECT_NEAR(ElementValue(text, "ES" + k), ratio, 1e-8 * ratio);
    EXPECT_NEAR(ElementValue(text, "FS" + k), ratio, 1e-8 * ratio);
    EXPECT_NEAR(ElementValue(text, "RS" + k), a.copper->Rdc * (c.ac ? a.copper->FR : 1.0), 1e-8 * a.copper->Rdc * 10);
  }
  EXPECT_NE(text.find(".subckt QUENMAR_MAGNETIC P1 P2 S1A S1B S2A S2B\n"), std::string::npos);
}

TEST_P(SubcircuitTest, RollOffBranchGivesTheRunsInductanceAtTheRunsField) {
  const Built b = Build(GetParam());
  // The current whose field is the run's H [A/m]: H le / N1, le in m.
  const double i = b.result.H * b.inputs.core.le * 1e-3 / b.result.N1;
  EXPECT_NEAR(FieldOf(b.model, i), b.result.H, 1e-9 * b.result.H);
  // mu_eff mu0 N1^2 Ae stack / le in SI units [H], then in uH.
  const double mu0 = 4e-7 * M_PI;  // [H/m]
  const double ae = b.inputs.core.Ae * 1e-6 * b.inputs.stack, le = b.inputs.core.le * 1e-3;  // [m2], [m]
  const double expected = b.result.mu * mu0 * b.result.N1 * b.result.N1 * ae / le * 1e6;
  const double expectedL = GetParam().core == CoreModel::Linear ? b.result.L1 : expected;
  EXPECT_NEAR(IncrementalInductance(b.model, i) / expectedL, 1.0, 1e-3);
}

// ngspice evaluates the written branch: a bench of two lines feeds the
// primary a fixed current from the start (the magnetizing current set to it,
// without leakage so that no inductor has to jump) and writes the node lm,
// the incremental inductance [H].
TEST_P(SubcircuitTest, NgspiceEvaluatesTheBranchAsTheCalculationInterpolates) {
  Built b = Build(GetParam());
  b.model.leakage = 0;
  const double iH = b.result.H * b.inputs.core.le * 1e-3 / b.result.N1;
  // At the run's field, between and on the table's points, and beyond the curve.
  const double currents[] = {0.0, iH, 0.37 * iH, 2.9 * iH, 9.0 * iH, 60 * iH};
  std::string bench = "* two-line bench\n" + WriteSubcircuit(b.model);
  std::string ic = ".ic";
  std::string write = "write " + std::string(kRawFileName);
  for (std::size_t j = 0; j < std::size(currents); ++j) {
    const std::string n = std::to_string(j);
    bench += "X" + n + " p" + n + " 0 0 0 0 0 QUENMAR_MAGNETIC\nI" + n + " 0 p" + n + " " + std::to_string(currents[j]) + "\n";
    ic += " v(x" + n + ".im)=" + std::to_string(currents[j]);
    write += " v(x" + n + ".lm)";
  }
  bench += ic + "\n.control\nset filetype=ascii\ntran 1n 10n 0 1n uic\n" + write + "\nquit\n.endc\n.end\n";
  const auto data = RunNetlist(bench, RunnerOptions{});
  ASSERT_TRUE(data.ok()) << Message(data.failure()) << "\n" << bench;
  for (std::size_t j = 0; j < std::size(currents); ++j) {
    const auto lm = data->Find("v(x" + std::to_string(j) + ".lm)");
    ASSERT_TRUE(lm.has_value());
    EXPECT_NEAR(lm->back() * 1e6 / IncrementalInductance(b.model, currents[j]), 1.0, 1e-3)
        << "at " << currents[j] << " A, field " << FieldOf(b.model, currents[j]) << " A/m";
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, SubcircuitTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DesignCase>& i) { return std::string(i.param.name); });

TEST(SpiceSettingsTest, LeakageOutsideItsRangeIsRefused) {
  for (double pct : {-0.1, 50.01, std::nan("")}) {
    SpiceSettings s;
    s.leakagePercent = pct;
    const common::Status<SpiceReason> status = CheckSettings(s);
    ASSERT_FALSE(status.ok()) << pct;
    EXPECT_EQ(status.failure().reason, SpiceReason::Leakage);
  }
  for (double pct : {0.0, 0.5, 50.0}) {
    SpiceSettings s;
    s.leakagePercent = pct;
    EXPECT_TRUE(CheckSettings(s).ok()) << pct;
  }
}

}  // namespace
}  // namespace quenmar::spice
