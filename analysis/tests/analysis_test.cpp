#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <numbers>
#include <tuple>
#include <vector>

#include "analysis/analysis.h"
#include "calc/tests/worked_example.h"
#include "analysis/copper_loss.h"
#include "calc/ring.h"
#include "cores/core_library.h"

namespace quenmar::analysis {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = std::numbers::pi;

// The worked example: N1 = 151 of 0.35 x 1, N21 = 30 of 0.41 x 4, N22 = 18
// of 0.09 x 1.
using test::WorkedExample;

class WorkedExampleAnalysis : public testing::Test {
 protected:
  void SetUp() override { Solve(); }
  void Solve() {
    const calc::Solution s = quenmar::calc::Solve(inputs);
    ASSERT_TRUE(s.ok());
    result = s.result();
  }
  Analysis Analyzed(const AnalysisSettings& settings = {}) {
    auto a = Analyze(inputs, result, settings);
    EXPECT_TRUE(a.ok());
    return a.ok() ? *a : Analysis{};
  }

  calc::DesignInputs inputs = WorkedExample();
  calc::DesignResult result;
};

struct SettingsCase {
  const char* name;
  AnalysisSettings settings;
  std::optional<AnalysisReason> refused;
};

TEST(CheckSettings, RefusesValuesOutsideTheirRanges) {
  const SettingsCase cases[] = {
      {"defaults", {}, {}},
      {"coldest", {-60, 0.08, 0.4}, {}},
      {"hottest", {200, 0.08, 0.4}, {}},
      {"no tolerance", {40, 0, 0.4}, {}},
      {"whole window", {40, 0.08, 1}, {}},
      {"too cold", {-60.01, 0.08, 0.4}, AnalysisReason::Ambient},
      {"too hot", {200.01, 0.08, 0.4}, AnalysisReason::Ambient},
      {"ambient NaN", {kNaN, 0.08, 0.4}, AnalysisReason::Ambient},
      {"negative tolerance", {40, -0.01, 0.4}, AnalysisReason::Tolerance},
      {"tolerance of 1", {40, 1, 0.4}, AnalysisReason::Tolerance},
      {"tolerance NaN", {40, kNaN, 0.4}, AnalysisReason::Tolerance},
      {"no fill", {40, 0.08, 0}, AnalysisReason::FillLimit},
      {"fill over 1", {40, 0.08, 1.01}, AnalysisReason::FillLimit},
      {"fill NaN", {40, 0.08, kNaN}, AnalysisReason::FillLimit},
  };
  for (const SettingsCase& c : cases) {
    const common::Status<AnalysisReason> s = CheckSettings(c.settings);
    EXPECT_EQ(s.ok(), !c.refused) << c.name;
    if (c.refused && !s.ok()) {
      EXPECT_EQ(s.failure().reason, *c.refused) << c.name;
      EXPECT_FALSE(Message(s.failure()).empty()) << c.name;
    }
  }
}

// A library entry with placeholder OD or H still solves (the run needs only
// ID, Ae and le); the analysis names the value it lacks instead.
TEST_F(WorkedExampleAnalysis, NamesTheCoreValueARingLacks) {
  struct Case {
    const char* name;
    std::function<void(calc::CoreDimensions&)> change;
    const char* key;
  };
  const Case cases[] = {
      {"no OD", [](calc::CoreDimensions& c) { c.OD = 0; }, "OD"},
      {"OD not above ID", [](calc::CoreDimensions& c) { c.OD = c.ID; }, "OD"},
      {"OD NaN", [](calc::CoreDimensions& c) { c.OD = kNaN; }, "OD"},
      {"no H", [](calc::CoreDimensions& c) { c.H = 0; }, "H"},
      {"H infinite", [](calc::CoreDimensions& c) { c.H = std::numeric_limits<double>::infinity(); }, "H"},
  };
  for (const Case& c : cases) {
    inputs = WorkedExample();
    c.change(inputs.core);
    Solve();
    EXPECT_FALSE(calc::IsRing(inputs.core)) << c.name;
    const auto a = Analyze(inputs, result, {});
    ASSERT_FALSE(a.ok()) << c.name;
    EXPECT_EQ(a.failure().reason, AnalysisReason::NotARing) << c.name;
    EXPECT_EQ(a.failure().subject, c.key) << c.name;
    EXPECT_NE(Message(a.failure()).find(c.key), std::string::npos) << c.name;
  }
}

TEST(CheckRing, AgreesWithTheLibrarysRingCheck) {
  cores::CoreLibrary library(std::filesystem::path(QUENMAR_DATA_DIR) / cores::kLibraryFileName);
  ASSERT_TRUE(library.Load());
  std::vector<calc::CoreDimensions> cores;
  for (const cores::LibraryCore& c : library.Cores()) cores.push_back(c.dims);
  cores.push_back({10.5, 5, 0, 0, 7});  // a placeholder entry: no H, no Ae
  cores.push_back({0, 5, 3, 10, 20});
  cores.push_back({5, 5, 3, 10, 20});
  for (const calc::CoreDimensions& c : cores) EXPECT_EQ(CheckRing(c).ok(), calc::IsRing(c)) << c.OD;
}

// The windings of the worked example on D 27,69 (ID 14.1, OD 27.69, H 11.99):
// primary, d_i = 1.04 * 0.35 + 0.02 = 0.384, layer 1 at r_c = 7.05 - 0.192 =
// 6.858: 2 pi 6.858 / 0.384 = 112.2 -> 112 turns, MLT = 13.59 + 23.98 +
// 2 pi 0.192 = 38.776 mm; the other 39 turns on layer 2 (r_c = 6.474).
// Secondary 1, d_i = 0.4464, four strands: a turn takes 1.7856 mm; from
// b = 0.768, r_c = 6.0588: 21.3 -> 21 turns, then 9. Secondary 2, d_i =
// 0.1136, from b = 1.6608: r_c = 5.3324, room for 294: all 18 turns.
// Build 1.6608 + 0.1136 = 1.7744 mm, hole 14.1 - 3.5488 = 10.5512 mm.
TEST_F(WorkedExampleAnalysis, WindsTheRunsTurnsWithTheRunsWires) {
  const Analysis a = Analyzed();
  ASSERT_EQ(a.windings.size(), 3u);
  EXPECT_TRUE(a.fits());
  struct Expected {
    int row;
    std::vector<double> turns;
    double firstRadius, firstMlt;
    double Irms, Idc;
  };
  const calc::OperatingPoint& lowest = result.At(calc::SupplyPoint::Min);
  const Expected expected[] = {
      {0, {112, 39}, 6.858, 13.59 + 23.98 + 2 * kPi * 0.192, lowest.I1rms, lowest.Iin},
      {1, {21, 9}, 6.0588, 13.59 + 23.98 + 2 * kPi * (0.768 + 0.2232), result.secondaries[0].Irms, 2},
      {2, {18}, 5.3324, 13.59 + 23.98 + 2 * kPi * (1.6608 + 0.0568), result.secondaries[1].Irms, 0.02},
  };
  for (std::size_t w = 0; w < 3; ++w) {
    const WindingAnalysis& got = a.windings[w];
    const Expected& e = expected[w];
    EXPECT_EQ(got.row, e.row);
    ASSERT_EQ(got.build.layers.size(), e.turns.size()) << w;
    for (std::size_t l = 0; l < e.turns.size(); ++l) EXPECT_EQ(got.build.layers[l].turns, e.turns[l]) << w;
    EXPECT_NEAR(got.build.layers[0].centreRadius, e.firstRadius, 1e-12) << w;
    EXPECT_NEAR(got.build.layers[0].mlt, e.firstMlt, 1e-12) << w;
    EXPECT_EQ(got.Irms, e.Irms) << w;
    EXPECT_EQ(got.Idc, e.Idc) << w;
  }
  EXPECT_NEAR(a.build, 1.7744, 1e-12);
  EXPECT_NEAR(a.hole, 10.5512, 1e-12);
  // (151 * 0.384^2 + 30 * 4 * 0.4464^2 + 18 * 0.1136^2) / 14.1^2
  // = (22.2659 + 23.9128 + 0.2323) / 198.81 = 0.23344
  EXPECT_NEAR(a.fill, 46.4109 / 198.81, 1e-6);
  EXPECT_TRUE(a.fillWithinLimit);
  EXPECT_EQ(a.coreLoss, result.coreLoss);
}

// The copper of every winding at the temperature the loop settled on, and
// that temperature the balance of the losses and the surface.
TEST_F(WorkedExampleAnalysis, LossesAndTemperatureBalance) {
  const Analysis a = Analyzed();
  ASSERT_TRUE(a.thermal.has_value());
  const ThermalResult& t = *a.thermal;
  EXPECT_TRUE(t.converged);
  // The last pass's temperature is 40 °C plus the rise it started from,
  // which the rise it found differs from by less than 1e-9 K.
  EXPECT_NEAR(t.temperature, 40 + t.rise, 1e-9);
  // OD_w = 27.69 + 3.5488, ID_w = 14.1 - 3.5488, H_w = 11.99 + 3.5488.
  const double od = 31.2388, id = 10.5512, h = 15.5388;
  EXPECT_NEAR(t.surface, (kPi / 2 * (od * od - id * id) + kPi * (od + id) * h) / 100, 1e-9);
  double copper = 0;
  for (const WindingAnalysis& w : a.windings) {
    ASSERT_TRUE(w.copper.has_value());
    const double R = DcResistance(w.build.length, w.wire, t.temperature);
    EXPECT_NEAR(w.copper->Rdc, R, 1e-9 * R);
    EXPECT_GE(w.copper->FR, 1);
    EXPECT_NEAR(w.copper->Pcu,
                w.Idc * w.Idc * R + (w.Irms * w.Irms - w.Idc * w.Idc) * R * w.copper->FR, 1e-12);
    copper += w.copper->Pcu;
  }
  EXPECT_NEAR(t.copperLoss, copper, 1e-12);
  EXPECT_NEAR(t.rise, std::pow(1000 * (result.coreLoss + copper) / t.surface, 0.833), 1e-8);
  // Primary: two layers of 0.35 mm at delta = 0.20871 mm, porosity
  // 112 * 0.384 / (2 pi 6.858) = 0.998: Delta = 0.8341 * 1.6770 * 0.999 = 1.3974.
  const double porosity = 112 * 0.384 / (2 * kPi * 6.858);
  const double Delta = std::pow(kPi / 4, 0.75) * 0.35 / 0.20871 * std::sqrt(porosity);
  EXPECT_NEAR(a.windings[0].copper->FR, DowellFactor(Delta, 2), 1e-12);
}

// A ring with a 7 mm hole takes the primary's 151 turns in four layers and
// then has no room for the first secondary.
TEST_F(WorkedExampleAnalysis, AWindingThatDoesNotFitStopsTheCopperAndTheHeat) {
  inputs.core.ID = 7;
  Solve();
  const Analysis a = Analyzed();
  ASSERT_TRUE(a.misfit.has_value());
  EXPECT_EQ(a.windings[*a.misfit].row, 1);
  EXPECT_FALSE(a.windings[0].build.layers.empty());
  EXPECT_TRUE(a.windings[2].build.layers.empty());
  EXPECT_EQ(a.windings[2].build.length, 0);
  for (const WindingAnalysis& w : a.windings) EXPECT_FALSE(w.copper.has_value()) << w.row;
  EXPECT_FALSE(a.thermal.has_value());
  EXPECT_TRUE(a.corners[1].valid);  // the corners do not depend on the build
  EXPECT_EQ(Judge(Concerns(a)), Verdict::Trouble);
}

// The middle corner is the run itself: its own formulas on its own numbers.
TEST_F(WorkedExampleAnalysis, MiddleCornerIsTheRunBitForBit) {
  struct Mode {
    const char* name;
    std::function<void(calc::DesignInputs&)> set;
  };
  const Mode modes[] = {
      {"Rds(on)", [](calc::DesignInputs&) {}},
      {"Uнас", [](calc::DesignInputs& in) { in.switchDropFromRds = false; }},
      {"mains", [](calc::DesignInputs& in) { in.acMains = true, in.supplyMin = 198, in.supplyNom = 220, in.supplyMax = 242; }},
      {"discontinuous", [](calc::DesignInputs& in) { in.continuityPercent = -50; }},
  };
  for (const Mode& m : modes) {
    inputs = WorkedExample();
    m.set(inputs);
    Solve();
    const Analysis a = Analyzed();
    const ToleranceCorner& c = a.corners[1];
    ASSERT_TRUE(c.valid) << m.name;
    EXPECT_EQ(c.factor, 1) << m.name;
    EXPECT_EQ(c.L1, result.L1) << m.name;
    for (std::size_t p = 0; p < calc::kSupplyPointCount; ++p) {
      const calc::OperatingPoint& got = c.points[p];
      const calc::OperatingPoint& run = result.points[p];
      EXPECT_EQ(got.bus, run.bus) << m.name << p;
      EXPECT_EQ(got.duty, run.duty) << m.name << p;
      EXPECT_EQ(got.continuity, run.continuity) << m.name << p;
      EXPECT_EQ(got.deltaI, run.deltaI) << m.name << p;
      EXPECT_EQ(got.Ipk, run.Ipk) << m.name << p;
      EXPECT_EQ(got.Iin, run.Iin) << m.name << p;
      EXPECT_EQ(got.I1rms, run.I1rms) << m.name << p;
    }
    EXPECT_EQ(c.Bac, result.Bac) << m.name;
    EXPECT_EQ(c.Bpk, result.Bpk) << m.name;
    EXPECT_EQ(c.coreLoss, result.coreLoss) << m.name;
  }
}

TEST_F(WorkedExampleAnalysis, CornersMoveWithTheInductance) {
  const Analysis a = Analyzed();
  const ToleranceCorner &low = a.corners[0], &mid = a.corners[1], &high = a.corners[2];
  EXPECT_EQ(low.L1, result.L1 * 0.92);
  EXPECT_EQ(high.L1, result.L1 * 1.08);
  // H_pk = 1000 * 151 * 0.96369 / 63.5 = 2291.6 A/m; on the 60u Kool Mu curve
  // between 1600 (0.91) and 3200 A/m (0.796): 0.91 - 0.114 log2(2291.6 / 1600) = 0.8509.
  EXPECT_NEAR(mid.Hpk, 1000 * 151 * result.At(calc::SupplyPoint::Min).Ipk / 63.5, 1e-9);
  EXPECT_NEAR(mid.Hpk, 2291.6, 0.05);
  ASSERT_TRUE(mid.muRetained.has_value());
  EXPECT_NEAR(*mid.muRetained, 0.91 - 0.114 * std::log2(2291.61 / 1600), 1e-5);
  // Less inductance, more peak current and field; the volt-seconds, and with
  // them Bac and the core loss, stay in continuous current.
  EXPECT_GT(low.At(calc::SupplyPoint::Min).Ipk, mid.At(calc::SupplyPoint::Min).Ipk);
  EXPECT_LT(high.At(calc::SupplyPoint::Min).Ipk, mid.At(calc::SupplyPoint::Min).Ipk);
  EXPECT_GT(low.Hpk, mid.Hpk);
  EXPECT_LT(low.At(calc::SupplyPoint::Min).continuity, mid.At(calc::SupplyPoint::Min).continuity);
  EXPECT_NEAR(low.coreLoss, mid.coreLoss, 1e-12);
  EXPECT_LT(low.Bpk, mid.Bpk);  // L Ipk falls with L
  // No tolerance: three times the run.
  const Analysis none = Analyzed({40, 0, 0.4});
  EXPECT_EQ(none.corners[0].At(calc::SupplyPoint::Nom).Ipk, result.At(calc::SupplyPoint::Nom).Ipk);
  EXPECT_EQ(none.corners[2].Bpk, result.Bpk);
}

// At L1 x 0.02 the current is fully discontinuous, Ipk = sqrt(2 * 554.4 /
// 31.8) = 5.90 A, H_pk = 1000 * 151 * 5.90 / 63.5 = 14038 A/m: past the end
// of the 60u Kool Mu curve (12800 A/m). At L1 x 1e-6 the drop 0.5 Ipk Rds
// takes the whole 200 V: the corner cannot run.
TEST_F(WorkedExampleAnalysis, CornersBeyondTheCurveOrUnableToRun) {
  const Analysis far = Analyzed({40, 0.98, 0.4});
  ASSERT_TRUE(far.corners[0].valid);
  EXPECT_EQ(far.corners[0].At(calc::SupplyPoint::Min).continuity, 0);
  EXPECT_NEAR(far.corners[0].Hpk, 14038, 1);
  EXPECT_FALSE(far.corners[0].muRetained.has_value());
  EXPECT_TRUE(far.corners[2].muRetained.has_value());

  const Analysis broken = Analyzed({40, 0.999999, 0.4});
  const ToleranceCorner& c = broken.corners[0];
  EXPECT_FALSE(c.valid);
  EXPECT_EQ(c.L1, 0);
  EXPECT_EQ(c.At(calc::SupplyPoint::Min).Ipk, 0);
  EXPECT_FALSE(c.muRetained.has_value());
  EXPECT_TRUE(broken.corners[2].valid);
}

// What the verdict line looks at, and how grave each finding is.
TEST_F(WorkedExampleAnalysis, ConcernsAndVerdict) {
  struct Case {
    const char* name;
    AnalysisSettings settings;
    std::vector<Concern> concerns;
    Verdict verdict;
  };
  // The worked example runs at 40 + 24.9 = 64.9 °C with fill 0.233 and loses
  // 3.3 % of its output; a 10 % budget keeps the loss out of the rows that
  // look at something else.
  const Case cases[] = {
      {"worked example, 10 % budget", {40, 0.08, 0.4, 0.1}, {}, Verdict::Good},
      {"worked example, 5 % budget: 3.3 % > 0.6 * 5 %", {}, {Concern::LossHigh}, Verdict::Caution},
      {"warm: 85 + 25 > 110 °C", {85, 0.08, 0.4, 0.1}, {Concern::Warm}, Verdict::Caution},
      {"too hot: 110 + 26 > 130 °C", {110, 0.08, 0.4, 0.1}, {Concern::TooHot}, Verdict::Trouble},
      {"fill over 0.2", {40, 0.08, 0.2, 0.1}, {Concern::FillOverLimit}, Verdict::Caution},
      {"beyond the curve", {40, 0.98, 0.4, 0.1}, {Concern::BeyondCurve}, Verdict::Caution},
      {"cannot run", {40, 0.999999, 0.4, 0.1}, {Concern::CornerInvalid}, Verdict::Trouble},
  };
  for (const Case& c : cases) {
    const Analysis a = Analyzed(c.settings);
    EXPECT_EQ(Concerns(a), c.concerns) << c.name;
    EXPECT_EQ(Judge(Concerns(a)), c.verdict) << c.name;
    EXPECT_FALSE(VerdictMessage(a).empty()) << c.name;
  }
}

// The output power and the magnetic's loss: P_out the used secondaries'
// whole-turn output voltages by their currents, P_mag the core's loss and
// the copper's at the windings' temperature. The worked example by hand:
// (0.4452 W + 1.1678 W) / 48.28 W = 3.34 %.
TEST_F(WorkedExampleAnalysis, LossShareOfTheOutputPower) {
  const Analysis a = Analyzed();
  double output = 0;
  for (std::size_t k = 0; k < calc::kSecondaryCount; ++k)
    if (result.secondaries[k].used) output += result.secondaries[k].Uout * inputs.secondaries[k].current;
  EXPECT_EQ(a.outputPower, output);
  EXPECT_NEAR(a.outputPower, 48.28, 0.01);
  ASSERT_TRUE(a.loss.has_value());
  EXPECT_EQ(a.loss->total, a.coreLoss + a.thermal->copperLoss);
  EXPECT_EQ(a.loss->share, a.loss->total / a.outputPower);
  EXPECT_NEAR(a.loss->share, 0.0334, 0.0001);
  EXPECT_EQ(a.Kw, result.Kw);
  EXPECT_EQ(VerdictMessage(a), "Потери в магнитном элементе 3.3 % выходной мощности, близко к бюджету 5 %.");
  EXPECT_EQ(VerdictMessage(Analyzed({40, 0.08, 0.4, 0.1})),
            "Обмотки помещаются, нагрев до 65 °C (перегрев 25 K), потери в магнитном элементе 3.3 % "
            "выходной мощности (бюджет 10 %), допуск AL не мешает: можно мотать.");
}

// The budget's two edges, B and 0.6 B, around the worked example's own
// share s: a budget of s / f puts the share at f of it.
TEST_F(WorkedExampleAnalysis, LossConcernsAtTheBudgetsEdges) {
  const double share = Analyzed().loss->share;
  struct Case {
    const char* name;
    double budget;
    std::vector<Concern> concerns;
    Verdict verdict;
  };
  const Case cases[] = {
      {"share just over B", std::nextafter(share, 0.0), {Concern::LossOverBudget}, Verdict::Trouble},
      {"share at B", share, {Concern::LossHigh}, Verdict::Caution},
      {"share just under B", std::nextafter(share, 1.0), {Concern::LossHigh}, Verdict::Caution},
      {"share just over 0.6 B", share / 0.6 * (1 - 1e-12), {Concern::LossHigh}, Verdict::Caution},
      {"share at 0.6 B", share / 0.6, {}, Verdict::Good},
      {"share under 0.6 B", share / 0.5, {}, Verdict::Good},
  };
  for (const Case& c : cases) {
    const Analysis a = Analyzed({40, 0.08, 0.4, c.budget});
    EXPECT_EQ(Concerns(a), c.concerns) << c.name;
    EXPECT_EQ(Judge(Concerns(a)), c.verdict) << c.name;
  }
}

// Kw over the run's limit is a caution of its own, named apart from the
// hand-winding fill.
TEST_F(WorkedExampleAnalysis, KwOverItsLimitIsNamedApartFromTheHandFill) {
  result.Kw = 0.31;  // the run's warning is at 0.305
  const Analysis a = Analyzed({40, 0.08, 0.2, 0.1});
  EXPECT_EQ(Concerns(a), (std::vector<Concern>{Concern::FillOverLimit, Concern::KwOverLimit}));
  EXPECT_EQ(Judge(Concerns(a)), Verdict::Caution);
  const std::string text = VerdictMessage(a);
  EXPECT_NE(text.find("Заполнение отверстия изолированным проводом 0.23 больше предела 0.20"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Kw (окно по расчету) 0.310 больше предела 0.305."), std::string::npos) << text;
}

TEST(CheckSettings, LossBudgetFrom0_1To50Percent) {
  const std::tuple<double, bool> cases[] = {
      {0.001, true}, {0.5, true}, {0.05, true}, {0.000999, false}, {0.5001, false}, {kNaN, false}, {0, false},
  };
  for (const auto& [budget, ok] : cases) {
    AnalysisSettings s;
    s.lossBudget = budget;
    const common::Status<AnalysisReason> status = CheckSettings(s);
    EXPECT_EQ(status.ok(), ok) << budget;
    if (!status.ok()) {
      EXPECT_EQ(status.failure().reason, AnalysisReason::LossBudget);
      EXPECT_EQ(Message(status.failure()), "Бюджет потерь должен быть от 0.1 до 50 % выходной мощности.");
    }
  }
}

TEST(LossShare, NoOutputIsAnInfiniteShare) {
  EXPECT_EQ(LossShare(1, 50), 0.02);
  EXPECT_EQ(LossShare(0, 0), 0);
  EXPECT_TRUE(std::isinf(LossShare(1, 0)));
}

}  // namespace
}  // namespace quenmar::analysis
