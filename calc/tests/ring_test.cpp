#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "calc/ring.h"

namespace quenmar::calc {
namespace {

// One change per core value; the first one that fails is named.
TEST(FirstNonRingValue, NamesTheFirstValueThatIsNoRing) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const CoreDimensions ring{27.69, 14.1, 11.99, 65.4, 63.5};  // D 27,69 of the catalogue
  struct Case {
    CoreDimensions core;
    std::optional<RingValue> first;
  };
  const Case cases[] = {
      {ring, std::nullopt},
      {{27.69, 0, 11.99, 65.4, 63.5}, RingValue::ID},
      {{14.1, 14.1, 11.99, 65.4, 63.5}, RingValue::OD},  // OD not above ID
      {{kNaN, 14.1, 11.99, 65.4, 63.5}, RingValue::OD},
      {{27.69, 14.1, 0, 65.4, 63.5}, RingValue::H},
      {{27.69, 14.1, 11.99, -1, 63.5}, RingValue::Ae},
      {{27.69, 14.1, 11.99, 65.4, std::numeric_limits<double>::infinity()}, RingValue::le},
      {{10.5, 5, 0, 0, 7}, RingValue::H},  // a placeholder entry: H before Ae
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstNonRingValue(c.core), c.first) << c.core.OD << " " << c.core.H;
    EXPECT_EQ(IsRing(c.core), !c.first.has_value());
  }
  EXPECT_EQ(RingValueSymbol(RingValue::OD), "OD");
  EXPECT_EQ(RingValueSymbol(RingValue::le), "le");
}

// Finite data no real ring has: their surface and volume overflow (1e308 mm)
// or merely lie beyond the largest ring (1 m); the limit itself is a ring.
TEST(FirstValueBeyondLargestRing, NamesTheFirstValueNoRealRingHas) {
  const CoreDimensions ring{27.69, 14.1, 11.99, 65.4, 63.5};  // D 27,69 of the catalogue
  const double pathLimit = std::numbers::pi * 1000;           // [mm] the outer circle of a 1 m ring
  struct Case {
    CoreDimensions core;
    std::optional<RingValue> first;
  };
  const Case cases[] = {
      {ring, std::nullopt},
      {{1000, 999, 1000, 1e6, pathLimit}, std::nullopt},  // every limit itself
      {{1e308, 14.1, 11.99, 65.4, 63.5}, RingValue::OD},
      {{1000.001, 14.1, 11.99, 65.4, 63.5}, RingValue::OD},
      {{1e308, 1e307, 11.99, 65.4, 63.5}, RingValue::ID},  // OD above ID, both absurd: ID first
      {{27.69, 14.1, 1e308, 65.4, 63.5}, RingValue::H},
      {{27.69, 14.1, 11.99, 1e6 + 1, 63.5}, RingValue::Ae},
      {{27.69, 14.1, 11.99, 65.4, pathLimit * 1.000001}, RingValue::le},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstValueBeyondLargestRing(c.core), c.first) << c.core.OD << " " << c.core.le;
    EXPECT_EQ(IsRing(c.core), !c.first.has_value());
  }
  // 1e308 mm is finite, yet the surface of such a ring is not: why the limit.
  EXPECT_TRUE(std::isinf(WoundSurface({1e308, 14.1, 11.99, 65.4, 63.5}, 1, 0)));
}

TEST(WoundSurface, IsTheOuterSurfaceOfTheWoundStack) {
  // OD 20, ID 10, H 5 bare: pi/2 (400 - 100) + pi 30 * 5 = 300 pi mm2 = 9.42478 cm2.
  EXPECT_NEAR(WoundSurface({20, 10, 5, 1, 1}, 1, 0), 3 * std::numbers::pi, 1e-12);
  // Build 1 mm on two rings: OD 22, ID 8, H 12:
  // pi/2 (484 - 64) + pi 30 * 12 = 570 pi mm2.
  EXPECT_NEAR(WoundSurface({20, 10, 5, 1, 1}, 2, 1), 5.7 * std::numbers::pi, 1e-12);
  // A build past the hole leaves no hole: ID_w = 0.
  // OD 32, H 17: pi/2 * 1024 + pi 32 * 17 = 1056 pi mm2.
  EXPECT_NEAR(WoundSurface({20, 10, 5, 1, 1}, 1, 6), 10.56 * std::numbers::pi, 1e-12);
}

TEST(WoundSurface, BareIsBothFacesAndBothWallsOfTheStack) {
  // D 27,69 stacked twice: faces pi/2 (27.69^2 - 14.1^2) = 892.096 mm2, walls
  // pi (27.69 + 14.1) 11.99 * 2 = 3148.266 mm2; 40.4036 cm2 together.
  EXPECT_NEAR(WoundSurface({27.69, 14.1, 11.99, 65.4, 63.5}, 2, 0), 40.403623, 1e-6);
  // One ring 10 x 0 x 0 would be two discs: pi/2 * 100 mm2.
  EXPECT_NEAR(WoundSurface({10, 0, 0, 1, 1}, 1, 0), std::numbers::pi / 2, 1e-12);
}

TEST(TemperatureRise, FollowsLossPerSurface) {
  // (1000 * 0.5 W / 20 cm2)^0.833 = 25^0.833 = 14.6044 K
  EXPECT_NEAR(TemperatureRise(0.5, 20), 14.604410, 1e-6);
  EXPECT_EQ(TemperatureRise(0, 20), 0.0);
  EXPECT_TRUE(std::isnan(TemperatureRise(-0.1, 20)));  // an undefined rise fails any limit
}

}  // namespace
}  // namespace quenmar::calc
