#include "curves/material_curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "calc/tests/worked_example.h"

namespace quenmar::curves {
namespace {

bool Contains(const std::vector<CurvePoint>& points, CurvePoint p) {
  return std::find(points.begin(), points.end(), p) != points.end();
}

// Every material of the catalogue: the drawn curve is the calculation's.
class RollOffOfEachMaterial : public testing::TestWithParam<std::size_t> {
 protected:
  const calc::MaterialEntry& material() const { return calc::Materials()[GetParam()]; }
};

TEST_P(RollOffOfEachMaterial, PassesThroughTheCataloguePointsAndFollowsTheCalculation) {
  const calc::MaterialEntry& m = material();
  const RollOffCurve c = MakeRollOffCurve(m);
  ASSERT_TRUE(c.end);
  ASSERT_FALSE(c.points.empty());
  EXPECT_EQ(c.hMin, 10.0);
  EXPECT_EQ(c.hMax, 1e5);
  EXPECT_EQ(c.points.front().x, 10.0);
  EXPECT_EQ(c.points.back().x, *c.end);

  // The catalogue's figures on the axis up to the end, each one a point of the
  // curve, and (but for the end) each what the calculation reads there.
  std::size_t onCurve = 0;
  for (std::size_t i = 1; i < m.rollOff.size() && calc::RollOffGridField(i) <= *c.end; ++i) {
    const CurvePoint p{calc::RollOffGridField(i), m.rollOff[i]};
    EXPECT_TRUE(Contains(c.points, p)) << "H = " << p.x;
    EXPECT_TRUE(Contains(c.catalogue, p)) << "H = " << p.x;
    if (p.x < *c.end) {
      EXPECT_EQ(calc::RollOffFactor(m, p.x), p.y) << "H = " << p.x;
    }
    ++onCurve;
  }
  EXPECT_EQ(c.catalogue.size(), onCurve);

  // Rising H, every point but the end the calculation's own value; the
  // calculation finds nothing from the end on.
  for (std::size_t i = 1; i < c.points.size(); ++i) EXPECT_LT(c.points[i - 1].x, c.points[i].x);
  for (std::size_t i = 0; i + 1 < c.points.size(); ++i)
    EXPECT_EQ(calc::RollOffFactor(m, c.points[i].x), c.points[i].y) << "H = " << c.points[i].x;
  EXPECT_FALSE(calc::RollOffFactor(m, *c.end));
  // The last segment runs into the end point: just before it, within 1e-6 of it.
  EXPECT_NEAR(*calc::RollOffFactor(m, *c.end * (1 - 1e-9)), c.points.back().y, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, RollOffOfEachMaterial,
                         testing::Range<std::size_t>(0, calc::kMaterialCount),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return "material" + std::to_string(info.param);
                         });

// Where the curves end, read off the catalogue: the first field whose next
// figure is 0 (or the last figure, 25600 A/m, when none is).
TEST(RollOffCurve, EndsWhereTheCatalogueRunsOut) {
  struct Case {
    std::size_t material;
    double end;       // [A/m]
    double endValue;  // the catalogue's figure there
  };
  const Case cases[] = {
      {0, 25600, 0.883},  // -2 Red-Clear: all ten figures
      {8, 12800, 0.274},  // 60u Kool Mu: 0 at 25600 A/m
      {11, 6400, 0.231},  // 125u Kool Mu: 0 from 12800 A/m
      {12, 6400, 0.596},  // МП60
  };
  for (const Case& c : cases) {
    const RollOffCurve curve = MakeRollOffCurve(calc::Materials()[c.material]);
    ASSERT_TRUE(curve.end) << c.material;
    EXPECT_EQ(*curve.end, c.end) << c.material;
    EXPECT_EQ(curve.points.back(), (CurvePoint{c.end, c.endValue})) << c.material;
    // 200 samples from 10 to 100000 A/m, those below the end kept, plus the catalogue points.
    const auto below = static_cast<std::size_t>(
        std::count_if(curve.points.begin(), curve.points.end(),
                      [&](const CurvePoint& p) { return !Contains(curve.catalogue, p); }));
    const double decades = std::log10(c.end / 10.0);
    EXPECT_NEAR(static_cast<double>(below), decades / 4 * 199 + 1, 1.0) << c.material;
  }
}

// The design's operating point lies on its curves: the field of the last
// permeability pass and the fraction found there, the flux swing and the
// loss density the run gives.
TEST(DesignCurves, WorkedExampleOperatingPointsLieOnTheCurves) {
  const calc::DesignInputs in = test::WorkedExample();
  const calc::Solution s = calc::Solve(in);
  ASSERT_TRUE(s.ok());
  const calc::DesignResult& r = s.result();
  const auto c = MakeDesignCurves(in, r);
  ASSERT_TRUE(c);
  ASSERT_TRUE(c->rollOff.operating);
  EXPECT_EQ(*c->rollOff.operating, (CurvePoint{r.H, r.muRatio}));
  EXPECT_EQ(calc::RollOffFactor(*in.material, r.H), r.muRatio);
  EXPECT_LT(r.H, *c->rollOff.end);

  ASSERT_TRUE(c->loss.operating);
  EXPECT_EQ(*c->loss.operating, (CurvePoint{r.Bac, r.lossDensity}));
  EXPECT_EQ(c->loss.F, 100.0);
  EXPECT_EQ(c->loss.points.size(), kCurveSamples);
  EXPECT_EQ(c->loss.points.front().x, 1e-3);
  EXPECT_EQ(c->loss.points.back().x, 1.0);
  EXPECT_GE(r.Bac, c->loss.bMin);
  EXPECT_LE(r.Bac, c->loss.bMax);

  calc::DesignInputs noMaterial = in;
  noMaterial.material.reset();
  EXPECT_FALSE(MakeDesignCurves(noMaterial, r));
}

// At a higher supply the ripple current, and with it the flux swing and the
// loss, grows; the run's own point is the minimum supply's.
TEST(DesignCurves, LossPointFollowsTheSupplyPoint) {
  const calc::DesignInputs in = test::WorkedExample();
  const calc::Solution s = calc::Solve(in);
  ASSERT_TRUE(s.ok());
  const calc::DesignResult& r = s.result();
  const auto max = MakeDesignCurves(in, r, calc::SupplyPoint::Max);
  ASSERT_TRUE(max && max->loss.operating);
  const CurvePoint p = *max->loss.operating;
  // Bac = L1 * deltaI / (2 * N1 * Ae) at the maximum supply's ripple (flux law, Faraday).
  const double expectedBac = r.L1 * 1e-6 * r.At(calc::SupplyPoint::Max).deltaI / (2 * r.N1 * r.aeEff * 1e-6);
  EXPECT_NEAR(p.x, expectedBac, 1e-9 * expectedBac);
  EXPECT_GT(p.x, r.Bac);
  EXPECT_EQ(p.y, calc::CoreLossDensity(in.lossFormula, *in.material, p.x, in.frequency));
  EXPECT_GT(p.y, r.lossDensity);
  // The roll-off point is the run's permeability pass whatever the supply.
  EXPECT_EQ(*max->rollOff.operating, (CurvePoint{r.H, r.muRatio}));
}

// The power law Pv = a B^b F^c is a straight line of slope b on log-log axes:
// 60u Kool Mu, b = 2.01; at 1 T and 100 kHz, 193 x 1^2.01 x 100^1.29 = 73376.55 mW/cm3.
TEST(LossCurve, PowerLawIsAStraightLineOfTheCataloguesSlope) {
  const calc::MaterialEntry& m = calc::Materials()[8];
  const LossCurve c = MakeLossCurve(calc::LossFormula::PowerLaw, m, 100);
  ASSERT_EQ(c.points.size(), kCurveSamples);
  for (std::size_t i = 1; i < c.points.size(); ++i) {
    const double slope =
        std::log(c.points[i].y / c.points[i - 1].y) / std::log(c.points[i].x / c.points[i - 1].x);
    EXPECT_NEAR(slope, 2.01, 1e-9) << i;
  }
  EXPECT_EQ(c.points.back().x, 1.0);
  EXPECT_NEAR(c.points.back().y, 73376.55, 0.01);
}

// An operating point off the default axes widens them by whole decades.
TEST(MaterialCurves, AxesWidenByDecadesToHoldTheOperatingPoint) {
  const calc::MaterialEntry& m = calc::Materials()[8];
  const RollOffCurve low = MakeRollOffCurve(m, CurvePoint{3.0, 1.0});
  EXPECT_EQ(low.hMin, 1.0);
  EXPECT_EQ(low.points.front().x, 1.0);
  const RollOffCurve lower = MakeRollOffCurve(m, CurvePoint{0.05, 1.0});
  EXPECT_NEAR(lower.hMin, 0.01, 1e-15);

  const LossCurve small = MakeLossCurve(calc::LossFormula::PowerLaw, m, 100, CurvePoint{4e-4, 1.0});
  EXPECT_NEAR(small.bMin, 1e-4, 1e-18);
  EXPECT_EQ(small.bMax, 1.0);
  const LossCurve large = MakeLossCurve(calc::LossFormula::PowerLaw, m, 100, CurvePoint{2.5, 1.0});
  EXPECT_EQ(large.bMax, 10.0);
}

}  // namespace
}  // namespace quenmar::curves
