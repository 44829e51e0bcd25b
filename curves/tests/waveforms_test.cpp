#include "curves/waveforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "curves/curve_messages.h"
#include "calc/tests/worked_example.h"

namespace quenmar::curves {
namespace {

double SampledRms(const std::vector<double>& v) {
  const double sum = std::inner_product(v.begin(), v.end(), v.begin(), 0.0);
  return std::sqrt(sum / static_cast<double>(v.size()));
}

double SampledMax(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

constexpr std::size_t kSamples = 1000;

// The worked example, solved once, at each supply point.
class WorkedExampleWaveforms : public testing::TestWithParam<calc::SupplyPoint> {
 protected:
  static void SetUpTestSuite() {
    inputs_ = test::WorkedExample();
    const calc::Solution s = calc::Solve(inputs_);
    ASSERT_TRUE(s.ok());
    result_ = s.result();
  }
  DesignWaveforms Make() const {
    auto w = MakeWaveforms(inputs_, result_, GetParam());
    EXPECT_TRUE(w.ok());
    return *w;
  }
  const calc::OperatingPoint& point() const { return result_.At(GetParam()); }

  static calc::DesignInputs inputs_;
  static calc::DesignResult result_;
};
calc::DesignInputs WorkedExampleWaveforms::inputs_;
calc::DesignResult WorkedExampleWaveforms::result_;

// The run's own figures at the point: the primary's rms current and peak,
// and the peak flux density by the run's formula L1 Ipk / (N1 Ae).
TEST_P(WorkedExampleWaveforms, PrimaryAndFluxAgreeWithTheRun) {
  const DesignWaveforms w = Make();
  const WaveformSamples s = SampleWaveforms(w, kSamples);
  const calc::OperatingPoint& p = point();

  EXPECT_DOUBLE_EQ(w.period, 10.0);  // 1 / 100 kHz
  EXPECT_EQ(w.primary.Peak(), p.Ipk);
  EXPECT_NEAR(w.primary.Rms(), p.I1rms, 1e-12 * p.I1rms);  // integrated exactly
  EXPECT_NEAR(SampledRms(s.primary), p.I1rms, 0.005 * p.I1rms);
  EXPECT_LE(SampledMax(s.primary), p.Ipk);
  EXPECT_NEAR(SampledMax(s.primary), p.Ipk, 0.005 * p.Ipk);
  // The mean current drawn from the supply.
  EXPECT_NEAR(w.primary.Mean(), p.Iin, 1e-12 * p.Iin);

  const double bpk = result_.L1 * p.Ipk / (result_.N1 * result_.aeEff);
  EXPECT_EQ(w.flux.Peak(), bpk);
  EXPECT_NEAR(SampledMax(s.flux), bpk, 0.005 * bpk);
  // Periodic: the flux ends the period where it began, at k Bpk.
  EXPECT_DOUBLE_EQ(w.flux.ValueAt(0), p.continuity * bpk);
  EXPECT_DOUBLE_EQ(w.flux.ValueAt(w.period), p.continuity * bpk);
}

// Every secondary's diode carries its output's load current on average, at
// every supply point.
TEST_P(WorkedExampleWaveforms, SecondariesCarryTheirLoadCurrentsOnlyInTheOffTime) {
  const DesignWaveforms w = Make();
  const double onEnd = point().duty * w.period;
  for (std::size_t row : {0u, 1u}) {
    ASSERT_TRUE(w.secondaries[row]) << row;
    const Waveform& i2 = *w.secondaries[row];
    EXPECT_NEAR(i2.Mean(), inputs_.secondaries[row].current, 1e-12) << row;
    EXPECT_EQ(i2.ValueAt(0.5 * onEnd), 0.0) << row;
    // The diode takes over at the switch's turn-off.
    EXPECT_EQ(i2.ValueAt(onEnd), i2.Peak()) << row;
  }
  for (std::size_t row = 2; row < calc::kSecondaryCount; ++row) EXPECT_FALSE(w.secondaries[row]) << row;
  // The primary stops where the secondaries start.
  EXPECT_EQ(w.primary.ValueAt(onEnd), 0.0);
  EXPECT_GT(w.primary.ValueAt(0.999999 * onEnd), 0.99 * point().Ipk);
}

INSTANTIATE_TEST_SUITE_P(SupplyPoints, WorkedExampleWaveforms,
                         testing::Values(calc::SupplyPoint::Min, calc::SupplyPoint::Nom, calc::SupplyPoint::Max));

// At minimum supply the secondaries are the run's: its diode peak and rms
// currents, and half the flux swing is the run's Bac.
TEST(Waveforms, AtMinimumSupplyTheSecondariesAndFluxSwingAreTheRuns) {
  const calc::DesignInputs in = test::WorkedExample();
  const calc::Solution solved = calc::Solve(in);
  ASSERT_TRUE(solved.ok());
  const calc::DesignResult& r = solved.result();
  const auto w = MakeWaveforms(in, r, calc::SupplyPoint::Min);
  ASSERT_TRUE(w.ok());
  const WaveformSamples s = SampleWaveforms(*w, kSamples);
  for (std::size_t row : {0u, 1u}) {
    const calc::SecondaryResult& run = r.secondaries[row];
    EXPECT_EQ(w->secondaries[row]->Peak(), run.Ipk) << row;
    EXPECT_NEAR(w->secondaries[row]->Rms(), run.Irms, 1e-12 * run.Irms) << row;
    ASSERT_EQ(s.secondaries[row].size(), kSamples);
    EXPECT_NEAR(SampledRms(s.secondaries[row]), run.Irms, 0.005 * run.Irms) << row;
  }
  for (std::size_t row = 2; row < calc::kSecondaryCount; ++row) EXPECT_TRUE(s.secondaries[row].empty());
  EXPECT_EQ(w->flux.Peak(), r.Bpk);
  const double bmin = w->flux.ValueAt(0);
  EXPECT_NEAR(0.5 * (w->flux.Peak() - bmin), r.Bac, 1e-12 * r.Bac);
}

// A design made up by hand: 100 kHz (T = 10 us), D = 0.4, k = 0.5,
// Ipk = 2 A, L1 = 100 uH, N1 = 10, Ae = 50 mm2, one output of 1 A.
struct HandDesign {
  calc::DesignInputs in;
  calc::DesignResult r;
  HandDesign() {
    in.frequency = 100;
    in.secondaries[0].current = 1;
    calc::OperatingPoint& p = r.points[0];
    p.duty = 0.4;
    p.continuity = 0.5;
    p.Ipk = 2;
    r.L1 = 100;
    r.N1 = 10;
    r.aeEff = 50;
    r.secondaries[0].used = true;
  }
};

TEST(Waveforms, HandWorkedDesignHasTheModelsCorners) {
  HandDesign d;
  const auto w = MakeWaveforms(d.in, d.r, calc::SupplyPoint::Min);
  ASSERT_TRUE(w.ok());
  ASSERT_TRUE(w->secondaries[0]);
  const Waveform* i2 = &*w->secondaries[0];
  struct Case {
    const Waveform* wave;
    double t;         // [us]
    double expected;  // worked by hand
  };
  // Secondary peak 2 x 1 A / ((1 + 0.5) (1 - 0.4)) = 2.2222 A;
  // B = 100 uH x i / (10 x 50 mm2) = 0.2 T/A x i.
  const double i2pk = 2.0 / (1.5 * 0.6);
  const Case cases[] = {
      {&w->primary, 0, 1.0},  // k Ipk
      {&w->primary, 2, 1.5},  // halfway up the on-time
      {&w->primary, 4, 0.0},  // the switch has turned off
      {&w->primary, 9, 0.0},  // and stays off
      {i2, 3.9, 0.0},         // no secondary current in the on-time
      {i2, 4, i2pk},          // the diode's peak at turn-off
      {i2, 7, 0.75 * i2pk},   // halfway down to k I2pk
      {i2, 10, 0.5 * i2pk},   // k I2pk at the end of the period
      {&w->flux, 0, 0.2},     // 0.2 T/A x k Ipk
      {&w->flux, 4, 0.4},     // 0.2 T/A x Ipk
      {&w->flux, 7, 0.3},     // halfway back
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.wave->ValueAt(c.t), c.expected, 1e-12) << "t = " << c.t;
  }
  // rms of the primary: Ipk sqrt(D (k^2 + k (1 - k) + (1 - k)^2 / 3))
  // = 2 x sqrt(0.4 x 0.58333) = 0.96609 A.
  EXPECT_NEAR(w->primary.Rms(), 0.966092, 1e-6);
}

TEST(Waveforms, SamplesAreEvenlySpacedOverOnePeriod) {
  HandDesign d;
  const auto w = MakeWaveforms(d.in, d.r, calc::SupplyPoint::Min);
  ASSERT_TRUE(w.ok());
  const WaveformSamples s = SampleWaveforms(*w, 4);
  const std::vector<double> t{0, 2.5, 5, 7.5};  // T / 4 apart; 10 us is the next period
  EXPECT_EQ(s.t, t);
  // On the ramp 1 -> 2 A over 4 us, then off; the secondary from 2.2222 A down to
  // 1.1111 A over 6 us.
  const double i2pk = 2.0 / (1.5 * 0.6);
  const std::vector<double> i1{1.0, 1.625, 0, 0};
  const std::vector<double> i2{0, 0, i2pk * (1 - 0.5 * 1.0 / 6), i2pk * (1 - 0.5 * 3.5 / 6)};
  for (std::size_t j = 0; j < 4; ++j) {
    EXPECT_NEAR(s.primary[j], i1[j], 1e-12) << j;
    EXPECT_NEAR(s.secondaries[0][j], i2[j], 1e-12) << j;
  }
  EXPECT_EQ(SampleWaveforms(*w, 2).t, (std::vector<double>{0, 5}));
}

// D = 0.4 of 10 us: the primary falls and the secondary rises at 4 us, which
// the four samples miss; with the corners merged in, 4 us comes twice (before
// and after the step) and the samples' largest values are the peaks.
TEST(Waveforms, CornersMergedIntoTheSamplesHoldThePeaks) {
  HandDesign d;
  const auto w = MakeWaveforms(d.in, d.r, calc::SupplyPoint::Min);
  ASSERT_TRUE(w.ok());
  const WaveformSamples s = SampleWaveformsWithCorners(*w, 4);
  EXPECT_EQ(s.t, (std::vector<double>{0, 2.5, 4, 4, 5, 7.5}));
  const double i2pk = 2.0 / (1.5 * 0.6);  // as above
  const std::vector<double> i1{1.0, 1.625, 2.0, 0, 0, 0};
  const std::vector<double> i2{0, 0, 0, i2pk, i2pk * (1 - 0.5 * 1.0 / 6), i2pk * (1 - 0.5 * 3.5 / 6)};
  for (std::size_t j = 0; j < s.t.size(); ++j) {
    EXPECT_NEAR(s.primary[j], i1[j], 1e-12) << j;
    EXPECT_NEAR(s.secondaries[0][j], i2[j], 1e-12) << j;
  }
  // The flux bends at 4 us without a step: both rows hold its peak.
  EXPECT_EQ(s.flux[2], w->flux.Peak());
  EXPECT_EQ(s.flux[3], w->flux.Peak());
  EXPECT_EQ(*std::max_element(s.primary.begin(), s.primary.end()), w->primary.Peak());
  // A corner on a sample's time is not repeated: 5 samples put one at 4 us.
  EXPECT_EQ(SampleWaveformsWithCorners(*w, 5).t, (std::vector<double>{0, 2, 4, 4, 6, 8}));
}

TEST(Waveforms, NoOffTimeLeftIsAFailureWithAMessage) {
  HandDesign d;
  d.r.points[2].duty = 1;  // maximum supply, made up
  d.r.points[2].Ipk = 1;
  const auto w = MakeWaveforms(d.in, d.r, calc::SupplyPoint::Max);
  ASSERT_FALSE(w.ok());
  EXPECT_EQ(w.failure().reason, WaveformReason::NoOffTime);
  EXPECT_FALSE(Message(w.failure()).empty());
  EXPECT_TRUE(MakeWaveforms(d.in, d.r, calc::SupplyPoint::Min).ok());
}

// A ramp from 0 to V over the whole period: mean V/2 and rms V/sqrt(3) by the
// integral of t and t^2. With V = 1e300 and a period of 1e10 us the squares
// and products would overflow if taken as they stand.
TEST(WaveformRange, HugeValuesAndLongPeriodsStayFinite) {
  const Waveform ramp{{{0, 0}, {1e10, 1e300}}, 1e10};
  EXPECT_NEAR(ramp.Mean() / 1e300, 0.5, 1e-12);
  EXPECT_NEAR(ramp.Rms() / 1e300, 1 / std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(ramp.ValueAt(0.7e10) / 1e300, 0.7, 1e-12);
  // From +V to -V: the swing itself is beyond the double range.
  const Waveform swing{{{0, 1e308}, {1, -1e308}}, 1};
  EXPECT_NEAR(swing.ValueAt(0.25) / 1e308, 0.5, 1e-12);
  EXPECT_NEAR(swing.Mean(), 0, 1e296);
}

// The fuzz input that found the overflow (fuzz/corpus/fuzz_curves/
// huge_path_length_and_diode_drop): the worked example with a path length of
// 4.14e204 mm and a first diode drop of 4.73e184 V, DC, the switch drop from
// Unas. Its currents reach far past 1e150, whose squares overflow.
TEST(WaveformRange, TheFuzzedHugeDesignGivesFiniteWaveforms) {
  calc::DesignInputs in = test::WorkedExample();
  in.core.le = 4.1410356681522016e+204;
  in.switchDropFromRds = false;
  in.secondaries[0].diodeDrop = 4.728185855080951e+184;
  const calc::Solution s = calc::Solve(in);
  ASSERT_TRUE(s.ok());
  for (calc::SupplyPoint p : {calc::SupplyPoint::Min, calc::SupplyPoint::Nom, calc::SupplyPoint::Max}) {
    const auto w = MakeWaveforms(in, s.result(), p);
    if (!w.ok()) continue;  // no off-time left at this point
    for (const Waveform* wave : {&w->primary, &w->flux}) {
      EXPECT_TRUE(std::isfinite(wave->Mean()));
      EXPECT_TRUE(std::isfinite(wave->Rms()));
    }
    for (const auto& secondary : w->secondaries) {
      if (secondary) {
        EXPECT_TRUE(std::isfinite(secondary->Rms()));
      }
    }
    const WaveformSamples samples = SampleWaveforms(*w, 16);
    for (double v : samples.primary) EXPECT_TRUE(std::isfinite(v));
  }
}

}  // namespace
}  // namespace quenmar::curves
