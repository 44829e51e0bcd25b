#include "ring/unknown_ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "ring/ring_messages.h"

namespace quenmar::ring {
namespace {

using calc::CoreDimensions;
using calc::LossFormula;
using calc::LossFormulaFor;
using calc::MaterialEntry;
using calc::Materials;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Relative closeness.
::testing::AssertionResult Near(double actual, double expected, double relative) {
  if (std::abs(actual - expected) <= relative * std::abs(expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not within " << relative * 100 << " % of " << expected;
}

struct RingCase {
  const char* what;
  RingInput ring;
  double le_mm, Ae_mm2, Ve_cm3;  // worked by hand, see what
};

TEST(RingFromDimensionsTest, GivesTheEffectiveParametersOfARectangularSection) {
  const RingCase cases[] = {
      // r1 = 2.5, r2 = 5: ln 2 = 0.693147, 1/r1 - 1/r2 = 0.2;
      // le = 2 pi 0.693147 / 0.2, Ae = 4 x 0.480453 / 0.2.
      {"10 x 5 x 4", {10, 5, 4}, 21.7759, 9.6091, 0.20925},
      // The library's D 27,69 as listed (over its coating): 20 % more area
      // than the catalogue's 65.4 mm2.
      {"D 27,69 over the coating", {27.69, 14.10, 11.99}, 60.913, 78.449, 4.7786},
      // Its bare ring: within 3.5 % of the catalogue's 65.4 mm2 and 63.5 mm.
      {"D 27,69 bare", {26.9, 14.7, 11.2}, 61.531, 66.279, 4.0782},
      // 0.35 mm taken off each face: the bare 26.99 x 14.80 x 11.29 ring.
      {"D 27,69 less 0.35 mm of coating", {27.69, 14.10, 11.99, 0.35}, 61.854, 66.779, 4.1306},
      // Thin wall: le -> pi x mean diameter = 314.159, Ae -> (r2 - r1) H = 0.4.
      {"thin wall 100.2 x 99.8 x 2", {100.2, 99.8, 2}, 314.159, 0.4, 0.125664},
      // Three bare D 27,69 rings: le unchanged, Ae and Ve three times one ring's.
      {"three D 27,69 bare", {26.9, 14.7, 11.2, 0, 3}, 61.531, 3 * 66.279, 3 * 4.0782},
  };
  for (const RingCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto p = RingFromDimensions(c.ring);
    ASSERT_TRUE(p.ok());
    EXPECT_TRUE(Near(p->le_mm, c.le_mm, 1e-4));
    EXPECT_TRUE(Near(p->Ae_mm2, c.Ae_mm2, 1e-4));
    EXPECT_TRUE(Near(p->Ve_cm3, c.Ve_cm3, 1e-4));
    EXPECT_EQ(p->stack, c.ring.stack);
    EXPECT_TRUE(Near(p->RingAe_mm2(), c.Ae_mm2 / c.ring.stack, 1e-4));
  }
}

TEST(RingFromLibraryCoreTest, ACatalogueFigureWinsOverTheFormulas) {
  // D 27,69 as the library lists it: its dimensions over the coating
  // would give 78.4 mm2 and 60.9 mm; the catalogue says 65.4 and 63.5.
  const CoreDimensions d2769{27.69, 14.10, 11.99, 65.4, 63.5};
  const auto listed = RingFromLibraryCore(d2769, 0.35, 2);
  ASSERT_TRUE(listed.ok());
  EXPECT_DOUBLE_EQ(listed->le_mm, 63.5);
  EXPECT_DOUBLE_EQ(listed->Ae_mm2, 2 * 65.4);
  EXPECT_TRUE(Near(listed->Ve_cm3, 2 * 65.4 * 63.5 / 1000, 1e-12));

  // A figure the entry lacks comes from its dimensions, less the coating;
  // the one it has still wins.
  const CoreDimensions noAe{27.69, 14.10, 11.99, 0, 63.5};
  const auto computedAe = RingFromLibraryCore(noAe, 0.35, 1);
  ASSERT_TRUE(computedAe.ok());
  EXPECT_TRUE(Near(computedAe->Ae_mm2, 66.779, 1e-4));  // the 0.35 mm case above
  EXPECT_DOUBLE_EQ(computedAe->le_mm, 63.5);

  // Without Ae and le the dimensions must make a ring.
  const auto flat = RingFromLibraryCore({27.69, 14.10, 0, 0, 0}, 0, 1);
  ASSERT_FALSE(flat.ok());
  EXPECT_EQ(flat.failure().reason, RingError::NotPositive);
  EXPECT_EQ(flat.failure().subject, "H");
  EXPECT_EQ(RingFromLibraryCore(d2769, 0, 0).failure().reason, RingError::BadStack);
}

struct RefusalCase {
  const char* what;
  RingInput ring;
  RingError reason;
  const char* subject;
};

TEST(RingFromDimensionsTest, RefusesWhatIsNoRing) {
  const RefusalCase cases[] = {
      {"zero OD", {0, 14.1, 12}, RingError::NotPositive, "OD"},
      {"negative ID", {27.7, -1, 12}, RingError::NotPositive, "ID"},
      {"zero ID", {27.7, 0, 12}, RingError::NotPositive, "ID"},
      {"zero H", {27.7, 14.1, 0}, RingError::NotPositive, "H"},
      {"NaN OD", {kNaN, 14.1, 12}, RingError::NotPositive, "OD"},
      {"infinite H", {27.7, 14.1, kInf}, RingError::NotPositive, "H"},
      {"OD equal to ID", {14.1, 14.1, 12}, RingError::OuterNotAboveInner, ""},
      {"OD below ID", {14.1, 27.7, 12}, RingError::OuterNotAboveInner, ""},
      {"negative coating", {27.7, 14.1, 12, -0.1}, RingError::BadCoating, ""},
      {"NaN coating", {27.7, 14.1, 12, kNaN}, RingError::BadCoating, ""},
      // (27.7 - 14.1) / 4 = 3.4 mm closes the wall; 6 mm leaves no height.
      {"coating closes the wall", {27.7, 14.1, 12, 3.4}, RingError::CoatingLeavesNoRing, ""},
      {"coating eats the height", {40, 10, 12, 6}, RingError::CoatingLeavesNoRing, ""},
      {"no ring in the stack", {27.7, 14.1, 12, 0, 0}, RingError::BadStack, ""},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto p = RingFromDimensions(c.ring);
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.failure().reason, c.reason);
    EXPECT_EQ(p.failure().subject, c.subject);
    EXPECT_FALSE(Message(p.failure()).empty());
  }
}

// The inductance of N turns on a ring of permeability mu, in SI units:
// L = mu mu0 N^2 Ae / le, mu0 = 4 pi 1e-7 H/m.
double WoundInductance_uH(double mu, int turns, const RingParameters& ring) {
  const double mu0 = 4 * std::numbers::pi * 1e-7;
  return mu * mu0 * turns * turns * (ring.Ae_mm2 * 1e-6) / (ring.le_mm * 1e-3) * 1e6;
}

TEST(IdentifyMaterialTest, ACoilWoundOnEveryCatalogueMaterialNamesIt) {
  // The catalogue's D 27,69 and a bare ring of a stack of two.
  const RingParameters rings[] = {*RingFromLibraryCore({27.69, 14.10, 11.99, 65.4, 63.5}, 0, 1),
                                  *RingFromDimensions({26.9, 14.7, 11.2, 0, 2})};
  for (const RingParameters& ring : rings) {
    for (std::size_t i = 0; i < Materials().size(); ++i) {
      const MaterialEntry& m = Materials()[i];
      SCOPED_TRACE(std::string(m.name) + ", Ae " + std::to_string(ring.Ae_mm2));
      const auto id = IdentifyMaterial(ring, {25, WoundInductance_uH(m.muInitial, 25, ring)});
      ASSERT_TRUE(id.ok());
      EXPECT_TRUE(Near(id->mu, m.muInitial, 1e-3));
      EXPECT_EQ(id->verdict, MaterialVerdict::Match);
      // Materials of the same mu_i tie and keep catalogue order, so the
      // first of them leads; the wound one is among those at distance 0.
      EXPECT_EQ(id->ranked.front().entry().muInitial, m.muInitial);
      bool found = false;
      for (const MaterialMatch& match : id->ranked)
        if (std::abs(match.deviation) < 1e-9) found = found || match.index == i;
      EXPECT_TRUE(found);
    }
  }
}

TEST(IdentifyMaterialTest, RanksByRatioAndJudgesTheNearest) {
  // The catalogue's D 27,69 (65.4 mm2, 63.5 mm): by hand, 20 turns of mu 75
  // measure 75 x 4 pi 1e-7 x 400 x 65.4e-6 / 63.5e-3 = 38.827 uH, AL 97.07 nH.
  const RingParameters d2769 = *RingFromLibraryCore({27.69, 14.10, 11.99, 65.4, 63.5}, 0, 1);
  const auto id = IdentifyMaterial(d2769, {20, 38.8});
  ASSERT_TRUE(id.ok());
  EXPECT_TRUE(Near(id->mu, 75 * 38.8 / 38.827, 1e-4));
  EXPECT_TRUE(Near(id->AL_nH, 97.0, 1e-9));  // 1000 x 38.8 / 400
  EXPECT_FALSE(id->fewTurns);
  // Three materials of mu_i 75 tie: catalogue order.
  EXPECT_EQ(id->ranked[0].entry().name, "-26 Yellow-White MicroMetals");
  EXPECT_EQ(id->ranked[1].entry().name, "-52 Green-Blue MicroMetals");
  EXPECT_EQ(id->ranked[2].entry().name, "75u Kool Mu Magnetics");
  EXPECT_EQ(id->verdict, MaterialVerdict::Match);

  struct VerdictCase {
    double mu;                 // wound on d2769
    const char* nearest;
    double deviation;          // mu / mu_i - 1
    MaterialVerdict verdict;
  };
  const VerdictCase cases[] = {
      // ln(55/50) = 0.095 beats ln(60/50) = 0.182: -18, 50/55 - 1 = -9.1 %.
      {50, "-18 Green-Red MicroMetals", 50.0 / 55 - 1, MaterialVerdict::Close},
      // 20 lies between 10 and 26: ln(26/20) = 0.26 < ln 2; -23 % is too far.
      {20, "26u Kool Mu Magnetics", 20.0 / 26 - 1, MaterialVerdict::None},
      // Half a percent each side of the two edges, 8 % and 15 %, above -2 (mu_i 10, next 26).
      {10.75, "-2 Red-Clear MicroMetals", 0.075, MaterialVerdict::Match},
      {10.85, "-2 Red-Clear MicroMetals", 0.085, MaterialVerdict::Close},
      {11.45, "-2 Red-Clear MicroMetals", 0.145, MaterialVerdict::Close},
      {11.55, "-2 Red-Clear MicroMetals", 0.155, MaterialVerdict::None},
      // Above the catalogue: МП140 is nearest, however far.
      {200, "МП140 Россия", 200.0 / 140 - 1, MaterialVerdict::None},
      {9, "-2 Red-Clear MicroMetals", 9.0 / 10 - 1, MaterialVerdict::Close},
  };
  for (const VerdictCase& c : cases) {
    SCOPED_TRACE(c.mu);
    const auto got = IdentifyMaterial(d2769, {30, WoundInductance_uH(c.mu, 30, d2769)});
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got->ranked[0].entry().name, c.nearest);
    EXPECT_NEAR(got->ranked[0].deviation, c.deviation, 1e-9);
    EXPECT_EQ(got->verdict, c.verdict);
  }
}

TEST(IdentifyMaterialTest, WarnsBelowTenTurns) {
  const RingParameters ring = *RingFromDimensions({10, 5, 4});
  EXPECT_TRUE(IdentifyMaterial(ring, {9, 1.0})->fewTurns);
  EXPECT_FALSE(IdentifyMaterial(ring, {10, 1.0})->fewTurns);
  EXPECT_TRUE(IdentifyMaterial(ring, {1, 1.0})->fewTurns);
}

TEST(IdentifyMaterialTest, RefusesAMeasurementThatIsNone) {
  const RingParameters ring = *RingFromDimensions({10, 5, 4});
  struct Case {
    const char* what;
    RingParameters ring;
    Measurement coil;
    RingError reason;
    const char* subject;
  };
  const Case cases[] = {
      {"no turns", ring, {0, 10}, RingError::BadTurns, ""},
      {"negative turns", ring, {-5, 10}, RingError::BadTurns, ""},
      {"zero L", ring, {20, 0}, RingError::NotPositive, "L"},
      {"negative L", ring, {20, -3}, RingError::NotPositive, "L"},
      {"NaN L", ring, {20, kNaN}, RingError::NotPositive, "L"},
      {"infinite L", ring, {20, kInf}, RingError::NotPositive, "L"},
      {"ring without Ae", {ring.le_mm, 0, 0, 1}, {20, 10}, RingError::NotPositive, "Ae"},
      {"ring without le", {kNaN, ring.Ae_mm2, 0, 1}, {20, 10}, RingError::NotPositive, "le"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto id = IdentifyMaterial(c.ring, c.coil);
    ASSERT_FALSE(id.ok());
    EXPECT_EQ(id.failure().reason, c.reason);
    EXPECT_EQ(id.failure().subject, c.subject);
  }
}

TEST(PaintCodeTest, ComesFromTheMicrometalsNames) {
  const std::pair<std::size_t, std::string_view> cases[] = {
      {0, "Red-Clear"}, {3, "Yellow-White"}, {5, "Green-Blue"}, {8, ""}, {12, ""}};
  for (const auto& [index, paint] : cases) EXPECT_EQ(PaintCode(Materials()[index]), paint) << index;
  for (const MaterialEntry& m : Materials())
    EXPECT_EQ(PaintCode(m).empty(), LossFormulaFor(m.name) != LossFormula::MicroMetals) << m.name;
}

TEST(RingMessagesTest, LibraryValuesHaveTwoDecimalsAndAPoint) {
  EXPECT_EQ(CoreDataText(78.4488), "78.45");
  EXPECT_EQ(CoreDataText(60.913), "60.91");
  EXPECT_EQ(CoreDataText(0.4), "0.40");
}

}  // namespace
}  // namespace quenmar::ring
