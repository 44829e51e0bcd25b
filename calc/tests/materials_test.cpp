#include "calc/materials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace quenmar::calc {
namespace {

TEST(MaterialCatalogueTest, FindsTheFirstEntryWhoseKeyOccursInTheName) {
  const std::pair<std::string_view, std::optional<std::size_t>> cases[] = {
      {"-26 Yellow-White MicroMetals", 3},  // not "-2 " of entry 0
      {"-18 Green-Red MicroMetals", 2},     // not "-8" of entry 1
      {"-2 Red-Clear MicroMetals", 0},
      {"60u Kool Mu", 8},  // the default, the leading text of the list entry
      {"-45", 4},
      {"МП100 Россия", 13},
      {"xx МП140", 14},
      {"-2", std::nullopt},  // the key of entry 0 needs its blank
      {"60u kool mu", std::nullopt},
      {"", std::nullopt},
      {"Ferrite N87", std::nullopt},
  };
  for (const auto& [name, index] : cases) EXPECT_EQ(FindMaterial(name), index) << name;
}

TEST(MaterialCatalogueTest, EveryNameSelectsItsOwnEntry) {
  const auto& all = Materials();
  ASSERT_EQ(all.size(), 15u);
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(FindMaterial(all[i].name), i) << all[i].name;
    // The lookup tries keys in catalogue order, so no earlier key may occur in a later name.
    for (std::size_t k = 0; k < i; ++k)
      EXPECT_EQ(all[i].name.find(all[k].key), std::string_view::npos)
          << all[k].key << " occurs in " << all[i].name;
  }
  EXPECT_EQ(all[12].name, "МП60 Россия");
}

struct RollOffCase {
  std::size_t entry;
  double H;                      // [A/m]
  std::optional<double> factor;  // nothing: beyond the curve
};

TEST(MaterialCatalogueTest, RollOffFollowsTheCurveAndEndsWhereItsPointsEnd) {
  const RollOffCase cases[] = {
      {8, 0, 1.0},
      {8, 50, 1 - 50 * 0.005 / 100},             // straight line to point 1
      {8, 100, 0.995},                           // exactly point 1
      {8, 300, 0.991 - 0.01 * std::log2(1.5)},   // log-linear between 200 and 400
      {8, 200, 0.991},                           // a grid point starts its own segment
      {8, 12800, std::nullopt},                  // r9 = 0
      {0, 12800, 0.96},
      {0, 25600, std::nullopt},
      {11, 6400, std::nullopt},
      {14, 6400, std::nullopt},
      {7, 25600, std::nullopt},
      {8, 1e300, std::nullopt},
      {8, std::numeric_limits<double>::infinity(), std::nullopt},
      {8, std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const RollOffCase& c : cases) {
    const auto f = RollOffFactor(Materials()[c.entry], c.H);
    ASSERT_EQ(f.has_value(), c.factor.has_value()) << "entry " << c.entry << " H " << c.H;
    if (f) {
      EXPECT_NEAR(*f, *c.factor, 1e-6) << "entry " << c.entry << " H " << c.H;
    }
  }
}

TEST(MaterialCatalogueTest, LastFieldBeforeTheEndStillGivesAFactor) {
  // Entries 0-7 end at 25600 A/m, 8-10 at 12800, 11-14 at 6400.
  for (std::size_t i = 0; i < kMaterialCount; ++i) {
    const MaterialEntry& m = Materials()[i];
    const double end = i <= 7 ? 25600 : i <= 10 ? 12800 : 6400;
    const auto below = RollOffFactor(m, end - 1);
    ASSERT_TRUE(below.has_value()) << m.name;
    const double lastPoint = m.rollOff[static_cast<std::size_t>(std::log2(end / 100)) + 1];
    EXPECT_GT(*below, lastPoint) << m.name;
    EXPECT_LT(*below, lastPoint + 0.001) << m.name;
    EXPECT_FALSE(RollOffFactor(m, end).has_value()) << m.name;
  }
}

// The loss density with the formula a material name asks for.
double LossByName(std::string_view name, const MaterialEntry& entry, double B, double F) {
  return CoreLossDensity(LossFormulaFor(name), entry, B, F);
}

TEST(MaterialCatalogueTest, LossFormulaFollowsTheNameAndCoefficientsTheEntry) {
  const double B = 0.05, F = 100;
  const MaterialEntry& mix45 = Materials()[4];
  // "-45" alone finds entry 4 but, without "MicroMetals", takes the power law.
  EXPECT_DOUBLE_EQ(LossByName("-45", mix45, B, F),
                   0.0012 * std::pow(B, 0.08202) * std::pow(F, 0.60285));
  const double micro = 1000 * F / (0.0012 / std::pow(B, 3) + 0.08202 / std::pow(B, 2.3) +
                                   0.60285 / std::pow(B, 1.65)) +
                       12.0 * F * F * B * B;
  EXPECT_DOUBLE_EQ(LossByName("-45 Black-Black MicroMetals", mix45, B, F), micro);
  // 60u Kool Mu at the flux swing of the reference design: about 107.2 mW/cm3.
  EXPECT_NEAR(LossByName("60u Kool Mu", Materials()[8], 0.03885, 100), 107.2, 0.2);
}

}  // namespace
}  // namespace quenmar::calc
