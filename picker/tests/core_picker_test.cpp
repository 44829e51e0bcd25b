#include "picker/core_picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "calc/ring.h"

#include "present/calculation.h"
#include "record/design_inputs.h"
#include "picker/rank_texts.h"
#include "project/project_file.h"

namespace quenmar::picker {
namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = QUENMAR_DATA_DIR;
constexpr std::size_t kKoolMu60 = 8;  // "60u Kool Mu Magnetics" in the catalogue

std::string Entry(std::string_view name, std::string_view od, std::string_view id, std::string_view h,
                  std::string_view ae, std::string_view le) {
  std::string r = "[" + std::string(name) + "]\r\n";
  if (!od.empty()) r += "OD = " + std::string(od) + "\r\n";
  if (!id.empty()) r += "ID = " + std::string(id) + "\r\n";
  if (!h.empty()) r += "H  = " + std::string(h) + "\r\n";
  if (!ae.empty()) r += "Ae = " + std::string(ae) + "\r\n";
  if (!le.empty()) r += "le = " + std::string(le) + "\r\n";
  return r + "\r\n";
}

cores::CoreLibrary LibraryOf(const std::string& text) {
  cores::CoreLibrary library;
  library.SetText(text);
  return library;
}

// The shipped example project's inputs, with both check boxes clear.
calc::DesignInputs ExampleInputs() {
  record::DesignRecord record;
  EXPECT_TRUE(project::ReadProjectFile(kDataDir / "Example.sav", record));
  return record::ReadDesignInputs(record, {});
}

std::vector<std::string> Names(const Ranking& ranking) {
  std::vector<std::string> names;
  for (const Candidate& c : ranking.candidates) names.push_back(c.core);
  return names;
}

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

TEST(RankKeyByName, KnowsTheFourKeys) {
  EXPECT_EQ(RankKeyByName("volume"), RankKey::Volume);
  EXPECT_EQ(RankKeyByName("loss"), RankKey::Loss);
  EXPECT_EQ(RankKeyByName("fill"), RankKey::Fill);
  EXPECT_EQ(RankKeyByName("total"), RankKey::Total);
  EXPECT_EQ(RankKeyByName("Volume"), std::nullopt);
  EXPECT_EQ(RankKeyByName(""), std::nullopt);
}

// Rings of the shipped library under the example design in 60u Kool Mu, one
// ring each, with a 25 K limit on the wound core's rise. The run and the
// analysis give (Ve [cm3], core loss [W], Kw, hand-winding fill, wound rise
// [K], loss share of the 48.28 W output; the bare core's rise [K]):
//   D 4,19      stops (field strength)
//   К15x7x6,7   Kw 1.003                                    -> fill
//   К32x20x6    Kw 0.149, fill 0.178, rise 27.4, 3.45 %     -> rise
//   D 35,18     4.287,  0.4593, 0.105, 0.125, 23.3, 3.81 %;  9.9
//   T157 data   10.797, 0.4848, 0.060, 0.072, 13.0, 2.36 %;  7.3  (as "Tie b" and "Tie a")
//   D 133,96    219.67, 0.4861, 0.004, 0.005,  3.1, 3.11 %;  1.3
//   T400        84.29,  0.5112, 0.009, 0.011,  4.7, 2.80 %;  2.2
// Two entries are no ring and one repeats a name with other data.
class SmallLibrary : public ::testing::Test {
 protected:
  SmallLibrary()
      : library_(LibraryOf(Entry("Tie b", "39.88", "24.13", "14.48", "112", "96.4") +
                           Entry("D 4,19", "4.19", "1.27", "2.16", "1.30", "8.07") +
                           Entry("К15x7x6,7", "15", "7", "6,7", "25,5", "31,4") +
                           Entry("К32x20x6", "32", "20", "6", "35,3", "78,7") +
                           Entry("D 35,18", "35.18", "22.50", "9.78", "47.9", "89.5") +
                           Entry("Tie a", "39.88", "24.13", "14.48", "112", "96.4") +
                           Entry("D 133,96", "133.96", "77.19", "26.80", "678", "324") +
                           Entry("T400", "101.6", "57.15", "16.51", "357", "236.1") +
                           Entry("Inside out", "10", "20", "5", "10", "30") +
                           Entry("No height", "39.88", "24.13", "", "112", "96.4") +
                           Entry("D 35,18", "101.6", "57.15", "16.51", "357", "236.1"))) {
    settings_.maxStack = 1;
    settings_.maxRise = 25;
    settings_.materials.fill(false);
    settings_.materials[kKoolMu60] = true;
  }

  Ranking Rank() { return RankCores(ExampleInputs(), SweepCores(library_), settings_); }

  cores::CoreLibrary library_;
  PickerSettings settings_;
};

TEST_F(SmallLibrary, CountsEachRejectionByTheFirstRuleFailed) {
  const RankCounts n = Rank().counts;
  EXPECT_EQ(n.evaluated, 8u);  // eight distinct names with ring data
  EXPECT_EQ(n.stopped, 1u);
  EXPECT_EQ(n.fill, 1u);       // К15x7x6,7 rises too much as well: fill comes first
  EXPECT_EQ(n.wind, 0u);
  EXPECT_EQ(n.rise, 1u);
  EXPECT_EQ(n.loss, 0u);
  EXPECT_EQ(n.feasible, 5u);
  EXPECT_EQ(n.skipped, 2u);
}

// Each of the five rules rejects one ring when the limits sit between the
// rings' numbers of the table above: a hole fill limit of 0.15 takes
// К32x20x6 (0.178, which runs too hot as well: the winding comes first), a
// rise limit of 20 K takes D 35,18 (23.3 K), a budget of 3 % takes D 133,96
// (3.11 %); the ties and T400 stay.
TEST_F(SmallLibrary, EachRuleRejectsItsOwn) {
  settings_.maxRise = 20;
  settings_.analysis.fillLimit = 0.15;
  settings_.analysis.lossBudget = 0.03;
  const Ranking ranking = Rank();
  const RankCounts& n = ranking.counts;
  EXPECT_EQ(n.evaluated, 8u);
  EXPECT_EQ(n.stopped, 1u);  // D 4,19
  EXPECT_EQ(n.fill, 1u);     // К15x7x6,7
  EXPECT_EQ(n.wind, 1u);     // К32x20x6
  EXPECT_EQ(n.rise, 1u);     // D 35,18
  EXPECT_EQ(n.loss, 1u);     // D 133,96
  EXPECT_EQ(n.feasible, 3u);
  EXPECT_EQ(Names(ranking), (std::vector<std::string>{"Tie a", "Tie b", "T400"}));
}

// A ring too small for the windings: К15x7x6,7 passes Kw when its limit is
// lifted, and then its windings do not go through its 7 mm hole.
TEST_F(SmallLibrary, AWindingThatDoesNotGoThroughIsAWindRejection) {
  settings_.maxFill = 2;
  const RankCounts n = Rank().counts;
  EXPECT_EQ(n.fill, 0u);
  EXPECT_EQ(n.wind, 1u);
  EXPECT_EQ(n.feasible, 5u);
}

// The ambient is the analysis's: at 80 °C the copper's resistance is higher,
// every winding warmer and lossier, and D 35,18 (23.3 K at 40 °C, 25 K the
// limit) runs over the rise limit.
TEST_F(SmallLibrary, TheAmbientIsTheAnalysiss) {
  const Ranking cool = Rank();
  settings_.analysis.ambient = 80;
  const Ranking warm = Rank();
  EXPECT_EQ(warm.counts.rise, cool.counts.rise + 1);
  EXPECT_EQ(Names(warm), (std::vector<std::string>{"Tie a", "Tie b", "T400", "D 133,96"}));
  for (const Candidate& w : warm.candidates) {
    const auto c = std::find_if(cool.candidates.begin(), cool.candidates.end(),
                                [&](const Candidate& k) { return k.core == w.core; });
    ASSERT_NE(c, cool.candidates.end());
    EXPECT_GT(w.copperLoss, c->copperLoss) << w.core;
    EXPECT_GT(w.windingTemp, c->windingTemp + 39) << w.core;
  }
}

TEST_F(SmallLibrary, EachKeyOrdersTheFeasibleAndTiesKeepTheSweepOrder) {
  using Order = std::vector<std::string>;
  const std::tuple<RankKey, Order> cases[] = {
      {RankKey::Volume, {"D 35,18", "Tie a", "Tie b", "T400", "D 133,96"}},
      {RankKey::Loss, {"D 35,18", "Tie a", "Tie b", "D 133,96", "T400"}},
      {RankKey::Fill, {"D 133,96", "T400", "Tie a", "Tie b", "D 35,18"}},
      // Core and copper: ties 1.139 W, T400 1.352 W, D 133,96 1.499 W, D 35,18 1.840 W.
      {RankKey::Total, {"Tie a", "Tie b", "T400", "D 133,96", "D 35,18"}},
  };
  for (const auto& [key, order] : cases) {
    settings_.key = key;
    // "Tie b" comes first in the file; the sweep takes the names sorted.
    EXPECT_EQ(Names(Rank()), order) << static_cast<int>(key);
  }
}

TEST_F(SmallLibrary, ARepeatedNameIsTriedWithItsFirstEntryOnly) {
  const Ranking ranking = Rank();
  ASSERT_EQ(ranking.candidates.front().core, "D 35,18");
  // The first entry's volume, 89.5 * 47.9 / 1000, not the second's.
  EXPECT_NEAR(ranking.candidates.front().Ve, 4.28705, 1e-9);
}

TEST_F(SmallLibrary, LimitsTakeTheirOwnValue) {
  // D 35,18: wound rise 23.3 K, Kw 0.105, hole fill 0.125, loss share 3.81 %,
  // the largest share and hole fill of the five.
  const Candidate edge = Rank().candidates.front();
  struct Case {
    const char* name;
    double maxRise, maxFill, fillLimit, budget;
    std::size_t feasible, fill, wind, rise, loss;
  };
  const double below = 0.0;
  const Case cases[] = {
      // Exactly its rise is still feasible; К15x7x6,7 (Kw 1.003) fails any fill up to 1.
      {"its rise", edge.woundRise, 1, 0.4, 0.05, 5, 1, 0, 1, 0},
      {"under its rise", std::nextafter(edge.woundRise, below), 1, 0.4, 0.05, 4, 1, 0, 2, 0},
      // Exactly its Kw: К32x20x6 (Kw 0.149) now fails the fill first.
      {"its Kw", 25, edge.Kw, 0.4, 0.05, 5, 2, 0, 0, 0},
      {"under its Kw", 25, std::nextafter(edge.Kw, below), 0.4, 0.05, 4, 3, 0, 0, 0},
      // Exactly its hole fill: К32x20x6 (0.178) fails the winding before the rise.
      {"its hole fill", 25, 1, edge.handFill, 0.05, 5, 1, 1, 0, 0},
      {"under its hole fill", 25, 1, std::nextafter(edge.handFill, below), 0.05, 4, 1, 2, 0, 0},
      {"its share", 25, 1, 0.4, edge.lossShare, 5, 1, 0, 1, 0},
      {"under its share", 25, 1, 0.4, std::nextafter(edge.lossShare, below), 4, 1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    settings_.maxRise = c.maxRise;
    settings_.maxFill = c.maxFill;
    settings_.analysis.fillLimit = c.fillLimit;
    settings_.analysis.lossBudget = c.budget;
    const RankCounts n = Rank().counts;
    EXPECT_EQ(n.feasible, c.feasible) << c.name;
    EXPECT_EQ(n.fill, c.fill) << c.name;
    EXPECT_EQ(n.wind, c.wind) << c.name;
    EXPECT_EQ(n.rise, c.rise) << c.name;
    EXPECT_EQ(n.loss, c.loss) << c.name;
  }
}

TEST_F(SmallLibrary, EqualVolumesAreOrderedByLoss) {
  // The same ring with Ae and le swapped: the same volume, 69.1 * 89.7 mm3,
  // with another loss. The sweep takes "A ..." first; the loss decides.
  library_ = LibraryOf(Entry("A thick", "36.71", "21.5", "11.4", "89.7", "69.1") +
                       Entry("B thin", "36.71", "21.5", "11.4", "69.1", "89.7"));
  settings_.maxRise = kDefaultMaxRise;
  const Ranking ranking = Rank();
  ASSERT_EQ(ranking.candidates.size(), 2u);
  EXPECT_EQ(ranking.candidates[0].Ve, ranking.candidates[1].Ve);
  EXPECT_LT(ranking.candidates[0].coreLoss, ranking.candidates[1].coreLoss);
  EXPECT_EQ(ranking.candidates[0].core, "B thin");
}

TEST_F(SmallLibrary, StacksAndMaterialsComeAsChosen) {
  settings_.maxStack = 3;
  settings_.materials[0] = true;  // -2 MicroMetals besides
  settings_.maxRise = kDefaultMaxRise;
  const Ranking ranking = Rank();
  const std::vector<cores::LibraryCore> cores = SweepCores(library_);
  EXPECT_EQ(ranking.counts.evaluated, 8u * 2 * 3);
  for (const Candidate& c : ranking.candidates) {
    EXPECT_TRUE(c.material == 0 || c.material == kKoolMu60);
    EXPECT_GE(c.stack, 1);
    EXPECT_LE(c.stack, 3);
    // The stack's own volume and surface.
    const cores::LibraryCore& core = cores[c.coreIndex];
    EXPECT_EQ(core.name, c.core);
    EXPECT_DOUBLE_EQ(c.Ve, core.dims.le * core.dims.Ae * c.stack / 1000);
    EXPECT_EQ(c.surface, calc::WoundSurface(core.dims, c.stack, 0));
    EXPECT_EQ(c.rise, calc::TemperatureRise(c.coreLoss, c.surface));
  }
}

TEST_F(SmallLibrary, ProgressIsToldPerCoreAndCanCancel) {
  std::vector<std::size_t> seen;
  const Ranking whole = RankCores(ExampleInputs(), SweepCores(library_), settings_,
                                  [&](std::size_t done, std::size_t total) {
                                    EXPECT_EQ(total, 10u);  // the ten names, the two no-rings included
                                    seen.push_back(done);
                                    return true;
                                  });
  EXPECT_FALSE(whole.cancelled);
  EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  const Ranking cancelled = RankCores(ExampleInputs(), SweepCores(library_), settings_,
                                      [](std::size_t done, std::size_t) { return done < 2; });
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(cancelled.counts.evaluated, 2u);  // D 133,96 and D 35,18, then no more
}

TEST(SweepCores, TakesTheNamesInTheCoreListsOrder) {
  const cores::CoreLibrary library = LibraryOf(Entry("к2", "4", "2", "1", "1", "1") +
                                         Entry("K1", "4", "2", "1", "1", "1") +
                                         Entry("a9", "4", "2", "1", "1", "1") +
                                         Entry("К1", "4", "2", "1", "1", "1"));
  std::vector<std::string> names;
  for (const cores::LibraryCore& core : SweepCores(library)) names.push_back(core.name);
  EXPECT_EQ(names, cores::SortedNames(library.GetNames()));
}

TEST(RankTexts, WordsAgreeWithTheirNumbers) {
  struct Case {
    std::size_t evaluated, feasible;
    std::string_view text;
  };
  const Case cases[] = {
      {1, 1, "Проверен 1 вариант, подходит 1"},
      {2, 0, "Проверено 2 варианта, подходят 0"},
      {11, 21, "Проверено 11 вариантов, подходит 21"},
      {22, 12, "Проверено 22 варианта, подходят 12"},
      {101, 111, "Проверен 101 вариант, подходят 111"},
      {2925, 1465, "Проверено 2925 вариантов, подходят 1465"},
  };
  for (const Case& c : cases) {
    RankCounts n;
    n.evaluated = c.evaluated;
    n.feasible = c.feasible;
    EXPECT_EQ(CheckedText(n), c.text);
  }
}

// Every candidate of the shipped library on the shipped example, solved once
// by the picker and once as the window does it when the user picks that
// core, material and stack, presses "Рассчитать!" (the record's texts
// through Calculate) and opens "Намотка и нагрев" (Analyze with the same
// settings): the same verdicts and the same numbers to the bit, so no
// candidate listed loses more than the budget or runs hotter than the limit
// there.
TEST(RankCores, JudgesEveryCandidateAsTheWindowsRunDoes) {
  record::DesignRecord project;
  ASSERT_TRUE(project::ReadProjectFile(kDataDir / "Example.sav", project));
  cores::CoreLibrary library(kDataDir / "BaseRingCores.txt");
  ASSERT_TRUE(library.Load());
  const std::vector<cores::LibraryCore> cores = SweepCores(library);

  for (const calc::CalcOptions options : {calc::CalcOptions{}, calc::CalcOptions{true, true}}) {
    record::DesignRecord copy = project;
    const PickerSettings settings;
    const Ranking ranking = RankCores(record::ReadDesignInputs(copy, options), cores, settings);

    RankCounts n;
    for (const cores::LibraryCore& core : cores) {
      for (std::size_t m = 0; m < calc::kMaterialCount; ++m) {
        for (int stack = 1; stack <= settings.maxStack; ++stack) {
          record::DesignRecord record = project;
          cores::CopyCoreInto(*library.Find(core.name), record);
          record[record::Field::mater] = std::string(calc::Materials()[m].name);
          record[record::Field::stek] = std::to_string(stack);
          present::MaterialState material;
          const present::CalcOutcome outcome = present::Calculate(record, options, material);
          ++n.evaluated;
          if (!outcome.solution.ok()) {
            ++n.stopped;
            continue;
          }
          const calc::DesignResult& r = outcome.solution.result();
          if (r.WindowFillWarning()) {
            ++n.fill;
            continue;
          }
          const auto analyzed = analysis::Analyze(outcome.inputs, r, settings.analysis);
          ASSERT_TRUE(analyzed.ok()) << core.name;
          const analysis::Analysis& a = *analyzed;
          if (!a.fits() || !a.fillWithinLimit) {
            ++n.wind;
            continue;
          }
          if (!a.thermal->converged || a.thermal->rise > kDefaultMaxRise) {
            ++n.rise;
            continue;
          }
          if (a.loss->share > settings.analysis.lossBudget) {
            ++n.loss;
            continue;
          }
          ++n.feasible;
          const Candidate* found = nullptr;
          for (const Candidate& c : ranking.candidates)
            if (c.core == core.name && c.material == m && c.stack == stack) found = &c;
          ASSERT_NE(found, nullptr) << core.name << " " << m << " " << stack;
          EXPECT_EQ(Bits(found->N1), Bits(r.N1)) << core.name;
          EXPECT_EQ(Bits(found->L1), Bits(r.L1)) << core.name;
          EXPECT_EQ(Bits(found->Kw), Bits(r.Kw)) << core.name;
          EXPECT_EQ(Bits(found->coreLoss), Bits(r.coreLoss)) << core.name;
          EXPECT_EQ(Bits(found->Ve), Bits(r.Ve)) << core.name;
          EXPECT_EQ(Bits(found->Bpk), Bits(r.Bpk)) << core.name;
          EXPECT_EQ(Bits(found->Ipk), Bits(r.At(calc::SupplyPoint::Min).Ipk)) << core.name;
          EXPECT_EQ(Bits(found->copperLoss), Bits(a.thermal->copperLoss)) << core.name;
          EXPECT_EQ(Bits(found->totalLoss), Bits(a.loss->total)) << core.name;
          EXPECT_EQ(Bits(found->lossShare), Bits(a.loss->share)) << core.name;
          EXPECT_EQ(Bits(found->woundRise), Bits(a.thermal->rise)) << core.name;
          EXPECT_EQ(Bits(found->windingTemp), Bits(a.thermal->temperature)) << core.name;
          EXPECT_EQ(Bits(found->handFill), Bits(a.fill)) << core.name;
        }
      }
    }
    EXPECT_EQ(ranking.counts.evaluated, 65u * 15 * 3);
    EXPECT_EQ(ranking.counts.evaluated, n.evaluated);
    EXPECT_EQ(ranking.counts.stopped, n.stopped);
    EXPECT_EQ(ranking.counts.fill, n.fill);
    EXPECT_EQ(ranking.counts.wind, n.wind);
    EXPECT_EQ(ranking.counts.rise, n.rise);
    EXPECT_EQ(ranking.counts.loss, n.loss);
    EXPECT_EQ(ranking.counts.feasible, n.feasible);
    EXPECT_EQ(ranking.candidates.size(), n.feasible);
    EXPECT_EQ(ranking.counts.skipped, 0u);
  }
}

// The shipped library's largest ring in МП140, three high, on the shipped
// example: the run gives Kw far under its limit and the bare stack's big
// surface keeps its rise under 40 K, yet its core alone loses about 38.5 W
// of the 48.3 W output. It is rejected by the loss, and the wound core's
// own rise is told.
TEST(RankCores, ALargeRingThatLosesMostOfTheOutputIsRejectedByTheLoss) {
  cores::CoreLibrary shipped(kDataDir / "BaseRingCores.txt");
  ASSERT_TRUE(shipped.Load());
  const cores::LibraryCore* ring = shipped.Find("D 133,96");
  ASSERT_NE(ring, nullptr);
  std::size_t mp140 = calc::kMaterialCount;
  for (std::size_t m = 0; m < calc::kMaterialCount; ++m)
    if (calc::Materials()[m].name == "МП140 Россия") mp140 = m;
  ASSERT_LT(mp140, calc::kMaterialCount);

  calc::DesignInputs in = ExampleInputs();
  in.core = ring->dims;
  in.material = calc::Materials()[mp140];
  in.lossFormula = calc::LossFormulaFor(calc::Materials()[mp140].name);
  in.stack = 3;
  const calc::Solution solution = calc::Solve(in);
  ASSERT_TRUE(solution.ok());
  const calc::DesignResult& r = solution.result();
  EXPECT_NEAR(r.coreLoss, 38.5, 0.05);
  EXPECT_LE(r.Kw, calc::kWindowFillWarning);
  EXPECT_LT(calc::TemperatureRise(r.coreLoss, calc::WoundSurface(ring->dims, 3, 0)), kDefaultMaxRise);

  PickerSettings settings;
  settings.materials.fill(false);
  settings.materials[mp140] = true;
  const std::vector<cores::LibraryCore> one{*ring};
  const Ranking ranking = RankCores(ExampleInputs(), one, settings);
  // Stack 3 is the last tried: whatever the first two do, it adds one loss.
  settings.maxStack = 2;
  const Ranking two = RankCores(ExampleInputs(), one, settings);
  EXPECT_EQ(ranking.counts.loss, two.counts.loss + 1);
  for (const Candidate& c : ranking.candidates) EXPECT_NE(c.stack, 3);

  // Its verdict in "Намотка и нагрев": over the budget.
  const auto a = analysis::Analyze(in, r, {});
  ASSERT_TRUE(a.ok());
  EXPECT_GT(a->loss->share, 0.75);  // (38.5 W + copper) / 48.3 W
  const std::vector<analysis::Concern> concerns = analysis::Concerns(*a);
  EXPECT_NE(std::find(concerns.begin(), concerns.end(), analysis::Concern::LossOverBudget), concerns.end());
  EXPECT_EQ(analysis::Judge(concerns), analysis::Verdict::Trouble);
}

}  // namespace
}  // namespace quenmar::picker
