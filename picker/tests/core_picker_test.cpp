#include "picker/core_picker.h"

#include <gtest/gtest.h>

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

TEST(RankKeyByName, KnowsTheThreeKeys) {
  EXPECT_EQ(RankKeyByName("volume"), RankKey::Volume);
  EXPECT_EQ(RankKeyByName("loss"), RankKey::Loss);
  EXPECT_EQ(RankKeyByName("fill"), RankKey::Fill);
  EXPECT_EQ(RankKeyByName("Volume"), std::nullopt);
  EXPECT_EQ(RankKeyByName(""), std::nullopt);
}

// Rings of the shipped library under the example design in 60u Kool Mu, one
// ring each, with a 10 K limit on the rise. The run gives (Ve [cm3], core
// loss [W], Kw, rise [K]):
//   D 4,19      stops (field strength)
//   К15x7x6,7   Kw 1.003                          -> fill
//   К32x20x6    Kw 0.149, rise 13.3               -> rise
//   D 35,18     4.287,  0.4593, 0.105, 9.9
//   T157 data   10.797, 0.4848, 0.060, 7.3       (as "Tie b" and "Tie a")
//   D 133,96    219.67, 0.4861, 0.004, 1.3
//   T400        84.29,  0.5112, 0.009, 2.2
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
    settings_.maxRise = 10;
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
  EXPECT_EQ(n.rise, 1u);
  EXPECT_EQ(n.feasible, 5u);
  EXPECT_EQ(n.skipped, 2u);
}

TEST_F(SmallLibrary, EachKeyOrdersTheFeasibleAndTiesKeepTheSweepOrder) {
  using Order = std::vector<std::string>;
  const std::tuple<RankKey, Order> cases[] = {
      {RankKey::Volume, {"D 35,18", "Tie a", "Tie b", "T400", "D 133,96"}},
      {RankKey::Loss, {"D 35,18", "Tie a", "Tie b", "D 133,96", "T400"}},
      {RankKey::Fill, {"D 133,96", "T400", "Tie a", "Tie b", "D 35,18"}},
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
  const Candidate edge = Rank().candidates.front();  // D 35,18: rise 9.9 K, Kw 0.105
  struct Case {
    double maxRise, maxFill;
    std::size_t feasible, fill, rise;
  };
  const Case cases[] = {
      // Exactly its rise is still feasible; К15x7x6,7 (Kw 1.003) fails any fill up to 1.
      {edge.rise, 1, 5, 1, 1},
      {std::nextafter(edge.rise, 0.0), 1, 4, 1, 2},
      // Exactly its fill: К32x20x6 (Kw 0.149) now fails the fill first.
      {10, edge.Kw, 5, 2, 0},
      {10, std::nextafter(edge.Kw, 0.0), 4, 3, 0},
  };
  for (const Case& c : cases) {
    settings_.maxRise = c.maxRise;
    settings_.maxFill = c.maxFill;
    const RankCounts n = Rank().counts;
    EXPECT_EQ(n.feasible, c.feasible) << c.maxRise << " " << c.maxFill;
    EXPECT_EQ(n.fill, c.fill) << c.maxRise << " " << c.maxFill;
    EXPECT_EQ(n.rise, c.rise) << c.maxRise << " " << c.maxFill;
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
// core, material and stack and presses "Рассчитать!" (the record's texts
// through Calculate): the same verdicts and the same numbers to the bit.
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
          if (calc::TemperatureRise(r.coreLoss, calc::WoundSurface(core.dims, stack, 0)) > kDefaultMaxRise) {
            ++n.rise;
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
        }
      }
    }
    EXPECT_EQ(ranking.counts.evaluated, 65u * 15 * 3);
    EXPECT_EQ(ranking.counts.evaluated, n.evaluated);
    EXPECT_EQ(ranking.counts.stopped, n.stopped);
    EXPECT_EQ(ranking.counts.fill, n.fill);
    EXPECT_EQ(ranking.counts.rise, n.rise);
    EXPECT_EQ(ranking.counts.feasible, n.feasible);
    EXPECT_EQ(ranking.candidates.size(), n.feasible);
    EXPECT_EQ(ranking.counts.skipped, 0u);
  }
}

}  // namespace
}  // namespace quenmar::picker
