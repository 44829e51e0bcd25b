#include "clamper/clamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quenmar::clamper {
namespace {

// The worked example: Ls = 19 uH, Ipk = 0.5 A, Uclamp = 100 V, Ceq = 49 pF,
// Uref = 110 V, F = 110 kHz, Cclamp = 0.426 nF: C0 = 19 * 0.25 / 100^2 =
// 0.000475 uF.
ClampInputs Example() { return {110, 100, 0.5, 19, 110, 49, 0.426}; }

TEST(ClampForSpike, WorkedExampleOnNumbers) {
  const auto r = ClampForSpike(Example());
  ASSERT_TRUE(r.ok());
  EXPECT_NEAR(r->capacitor, 0.475 - 0.049, 1e-12);  // 1000 C0 - Ceq / 1000 [nF]
  // dU = 0.2 * 100 V: 1 / (ln(130 / 110) * 110 * 0.000475) = 114.566 kOhm
  EXPECT_NEAR(r->resistor, 1 / (std::log(130.0 / 110) * 110 * 0.000475), 1e-9);
  // (20^2 / 2 + 20 * 110) * 0.000475 * 110 * 0.0015 = 0.188 W
  EXPECT_NEAR(r->resistorPower, 2400 * 0.000475 * 110 * 0.0015, 1e-12);
  ASSERT_TRUE(r->fastResistor && r->fastResistorPower);
  EXPECT_NEAR(*r->fastResistor, 1 / (std::log(210.0 / 110) * 110 * 0.000475), 1e-9);  // 29.598
  EXPECT_EQ(r->diode, "FR107");
}

TEST(SpikeForClamp, GivesBackTheSpikeOfTheExample) {
  const auto r = SpikeForClamp(Example());
  ASSERT_TRUE(r.ok());
  // Ct = 49e-6 + 0.426e-3 = 0.000475 uF; U = 0.5 sqrt(19 / 0.000475) = 100 V.
  EXPECT_NEAR(r->spike, 100, 1e-9);
  EXPECT_FALSE(r->fastResistor.has_value());
}

// Each refusal names its reason and the inputs to look at, first the one to correct.
TEST(ClampRefusals, NameTheReasonAndTheInputs) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    bool reverse;
    void (*change)(ClampInputs&);
    ClampReason reason;
    const char* subject;
  };
  const Case cases[] = {
      {"infinite reflected voltage", false, [](ClampInputs& in) { in.reflected = kInf; }, ClampReason::NotFinite, "Uref"},
      {"zero spike", false, [](ClampInputs& in) { in.spike = 0; }, ClampReason::NotPositive, "Uclamp"},
      {"energy overflows", false, [](ClampInputs& in) { in.leakage = 1e300; in.peakCurrent = 1e10; },
       ClampReason::OutOfRange, "Ls Ipk Uclamp"},
      {"spike lost beside the reflected voltage", false, [](ClampInputs& in) { in.reflected = 1e20; },
       ClampReason::SpikeTooSmall, "Uclamp Uref"},
      {"no total capacitance", true, [](ClampInputs& in) { in.clampCapacitance = 0; in.drainCapacitance = 0; },
       ClampReason::NoTotalCapacitance, "Cclamp"},
      {"nan capacitor", true, [](ClampInputs& in) { in.clampCapacitance = std::nan(""); },
       ClampReason::NotFinite, "Cclamp"},
  };
  for (const Case& c : cases) {
    ClampInputs in = Example();
    c.change(in);
    const auto r = c.reverse ? SpikeForClamp(in) : ClampForSpike(in);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.failure().reason, c.reason) << c.name;
    EXPECT_EQ(r.failure().subject, c.subject) << c.name;
  }
}

TEST(FindParasitics, WorkedExampleAndMillihenry) {
  // Ceq = 1.4^2 / (4 pi^2 1010) 1e6 = 49.16 pF; Ls = 1010 * 0.2^2 / 1.4^2 = 20.61 uH.
  const auto micro = FindParasitics({1010, false, 1.4, 0.2});
  ASSERT_TRUE(micro.ok());
  EXPECT_NEAR(micro->drainCapacitance, 49.16, 0.005);
  EXPECT_NEAR(micro->leakage, 20.61, 0.005);
  const auto milli = FindParasitics({1.01, true, 1.4, 0.2});
  ASSERT_TRUE(milli.ok());
  EXPECT_NEAR(milli->leakage, micro->leakage, 1e-9);
  // 1e306 mH overflows once it is taken to uH.
  const auto huge = FindParasitics({1e306, true, 1.4, 0.2});
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.failure().reason, ClampReason::OutOfRange);
  EXPECT_EQ(huge.failure().subject, "L1 TL1 TLs");
}

}  // namespace
}  // namespace quenmar::clamper
