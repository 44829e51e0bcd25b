#include "calc/materials.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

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

// The roll-off as its rule is written: the segment from the logarithm of the
// field over the divisor just below 100 A/m, then a logarithmic interpolation.
std::optional<double> RollOffByLogarithm(const MaterialEntry& m, double H) {
  const auto& r = m.rollOff;
  if (std::isnan(H)) return std::nullopt;
  if (H < 100) return r[0] - H * (r[0] - r[1]) / 100;
  const double e = std::trunc(std::log(H / 99.999999999999) / std::log(2.0)) + 1;
  if (!(e <= 8)) return std::nullopt;
  const auto i = static_cast<std::size_t>(e);
  if (r[i + 1] == 0) return std::nullopt;
  const double start = i == 0 ? 0.0 : std::ldexp(100.0, static_cast<int>(i) - 1);
  return r[i] - (r[i] - r[i + 1]) * std::log(H / start) / std::log(2.0);
}

// The segment is found without a logarithm where the rounding cannot decide
// it; the factor must be the rule's to the last bit everywhere, above all on
// and beside the grid points, where the two ways part.
TEST(MaterialCatalogueTest, RollOffIsTheLogarithmRuleToTheBit) {
  std::vector<double> fields = {0, 50, 99.999999999999, 100, 25600, 51200, 1e300,
                                std::numeric_limits<double>::infinity()};
  for (int k = 0; k <= 10; ++k) {  // around the grid points 100 * 2^k and the segment steps
    for (double centre : {std::ldexp(100.0, k), std::ldexp(99.999999999999, k)}) {
      double below = centre, above = centre;
      for (int step = 0; step < 3000; ++step) {
        fields.push_back(below = std::nextafter(below, 0.0));
        fields.push_back(above = std::nextafter(above, 1e9));
      }
      for (double relative = 1e-15; relative < 1e-6; relative *= 1.7) {
        fields.push_back(centre * (1 - relative));
        fields.push_back(centre * (1 + relative));
      }
    }
  }
  std::mt19937_64 random(2026);
  std::uniform_real_distribution<double> decades(1, 5.5);
  for (int n = 0; n < 20000; ++n) fields.push_back(std::pow(10.0, decades(random)));

  for (const MaterialEntry& m : Materials()) {
    for (double H : fields) {
      const auto fast = RollOffFactor(m, H), rule = RollOffByLogarithm(m, H);
      ASSERT_EQ(fast.has_value(), rule.has_value()) << m.name << " H " << H;
      if (fast) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*fast), std::bit_cast<std::uint64_t>(*rule))
            << m.name << " H " << H;
      }
    }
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
