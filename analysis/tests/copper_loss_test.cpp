#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "analysis/copper_loss.h"

namespace quenmar::analysis {
namespace {

TEST(DcResistance, FollowsLengthSectionAndTemperature) {
  // 1 m of 0.5 mm wire: 1.724e-5 Ohm mm * 1000 mm / (pi 0.25 / 4 mm2) = 0.087803 Ohm at 20 °C.
  EXPECT_NEAR(DcResistance(1000, {0.5, 1, 0}, 20), 0.0878026, 1e-7);
  // At 120 °C: times 1 + 0.00393 * 100 = 1.393.
  EXPECT_NEAR(DcResistance(1000, {0.5, 1, 0}, 120), 0.0878026 * 1.393, 1e-7);
  // Four strands in parallel: a quarter.
  EXPECT_NEAR(DcResistance(1000, {0.5, 4, 0}, 20), 0.0878026 / 4, 1e-7);
}

// Dowell's values at Delta = 1: s1 = (sinh 2 + sin 2) / (cosh 2 - cos 2)
// = 4.536158 / 4.178343 = 1.0856357, s2 = (sinh 1 - sin 1) / (cosh 1 + cos 1)
// = 0.333730 / 2.083383 = 0.1601867.
TEST(DowellFactor, MatchesDowellsValuesAtDeltaOne) {
  EXPECT_NEAR(DowellFactor(1, 1), 1.085636, 1e-6);  // = s1
  // s1 + 2/3 * 8 * s2 = 1.0856357 + 0.8543290
  EXPECT_NEAR(DowellFactor(1, 3), 1.939965, 1e-6);
}

TEST(DowellFactor, TendsToOneWithoutNaNAtSmallAndLargeDelta) {
  for (int m : {1, 3, 30}) {
    EXPECT_EQ(DowellFactor(0, m), 1) << m;
    EXPECT_NEAR(DowellFactor(1e-9, m), 1, 1e-15) << m;
    // Either side of the switch from the series to the closed form: the
    // same to the digits the closed form keeps, (5 m^2 - 1) Delta^4 / 45 above 1.
    const double below = DowellFactor(std::nextafter(1e-2, 0.0), m);
    const double above = DowellFactor(1e-2, m);
    EXPECT_NEAR(below, 1 + (5.0 * m * m - 1) * 1e-8 / 45, 1e-12) << m;
    EXPECT_NEAR(above, below, 1e-12) << m;
    // Thick wire: sinh and cosh would overflow; s1 = s2 = 1.
    const double thick = DowellFactor(400, m);
    EXPECT_TRUE(std::isfinite(thick)) << m;
    EXPECT_NEAR(thick, 400 * (1 + 2.0 / 3 * (m * m - 1)), 1e-9 * thick) << m;
    EXPECT_NEAR(DowellFactor(20, m), DowellFactor(std::nextafter(20.0, 21.0), m), 1e-9 * thick) << m;
  }
}

TEST(PenetrationRatio, IsDowellsForRoundWire) {
  // (pi/4)^0.75 * (0.4 / 0.2) * sqrt(0.81) = 0.834 * 2 * 0.9 = 1.5012
  EXPECT_NEAR(PenetrationRatio(0.4, 0.2, 0.81), std::pow(std::numbers::pi / 4, 0.75) * 1.8, 1e-12);
}

TEST(CopperLoss, DcPartPlusRipplePartTimesFR) {
  // 1 A mean, 2 A rms, 0.5 Ohm, FR 3: 1 * 0.5 + (4 - 1) * 0.5 * 3 = 5 W.
  EXPECT_DOUBLE_EQ(CopperLoss(0.5, 3, 2, 1), 5);
  // rms below the mean (rounding of the run): no negative ripple part.
  EXPECT_DOUBLE_EQ(CopperLoss(0.5, 3, 0.9, 1), 0.5);
}

// A winding whose loss at 20 °C is 1 W at 1 A (no ripple, so FR does not count).
HeatedWinding OneOhmWinding(double current) {
  // R20 = 1.724e-5 * L / (pi 0.25 / 4) = 1 Ohm for L = pi 0.25 / 4 / 1.724e-5 mm.
  const double length = std::numbers::pi * 0.25 / 4 / kCopperResistivity;
  return {length, {0.5, 1, 0}, 2, current, current};
}

TEST(SolveThermal, CoreLossAloneSettlesInTwoPasses) {
  // 0.1 W from 100 cm2: (1000 * 0.1 / 100)^0.833 = 1 K. Pass 1 finds 1 K from
  // 0, pass 2 finds 1 K again.
  const HeatedWinding idle = OneOhmWinding(0);
  const ThermalBalance t = SolveThermal(std::span(&idle, 1), 0.1, 100, 40);
  EXPECT_TRUE(t.converged);
  EXPECT_EQ(t.passes, 2);
  EXPECT_DOUBLE_EQ(t.rise, 1);
  EXPECT_DOUBLE_EQ(t.temperature, 41);
  EXPECT_EQ(t.Pcu[0], 0);
}

TEST(SolveThermal, StopsAtTheFixedPointOfLossAndRise) {
  // 1 Ohm at 20 °C, 1 A, 0.5 W core loss, 50 cm2: the rise found must give
  // back the loss that makes it.
  const HeatedWinding w = OneOhmWinding(1);
  const ThermalBalance t = SolveThermal(std::span(&w, 1), 0.5, 50, 25);
  ASSERT_TRUE(t.converged);
  EXPECT_LT(t.passes, kThermalPasses);
  EXPECT_NEAR(t.temperature, 25 + t.rise, 1e-9);
  const double R = 1 + 0.00393 * (t.temperature - 20);
  EXPECT_NEAR(t.Rdc[0], R, 1e-12);
  EXPECT_NEAR(t.Pcu[0], R, 1e-12);  // 1 A^2 * R
  EXPECT_DOUBLE_EQ(t.copperLoss, t.Pcu[0]);
  EXPECT_NEAR(t.rise, std::pow(1000 * (0.5 + R) / 50, 0.833), 1e-9);
  // Roughly: (1000 * 1.6 / 50)^0.833 = 17.9 K.
  EXPECT_NEAR(t.rise, 17.9, 0.1);
}

TEST(SolveThermal, ARunawayIsReportedAsNotConverged) {
  // 30 A through 1 Ohm from 10 cm2: the balance lies beyond 10^12 K and each
  // pass closes only a sixth of the way, too slowly for 50 passes.
  const HeatedWinding w = OneOhmWinding(30);
  const ThermalBalance t = SolveThermal(std::span(&w, 1), 0, 10, 40);
  EXPECT_FALSE(t.converged);
  EXPECT_EQ(t.passes, kThermalPasses);
  EXPECT_TRUE(std::isfinite(t.rise));
}

}  // namespace
}  // namespace quenmar::analysis
