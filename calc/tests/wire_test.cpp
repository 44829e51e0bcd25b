#include "calc/wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quenmar::calc {
namespace {

TEST(WireTest, StrandCountRisesAtTheGeometricMean) {
  // m -> m + 1 once x reaches sqrt(m (m + 1)): 1.414..., 2.449..., 3.464...
  const std::pair<double, double> cases[] = {{1, 1},    {1.41, 1}, {1.42, 2}, {2.44, 2},
                                             {2.45, 3}, {3.46, 3}, {3.47, 4}, {3.797, 4}};
  for (const auto& [x, strands] : cases) EXPECT_EQ(RoundStrands(x), strands) << x;
}

const double kDelta100kHz = 2.0871 / std::sqrt(100.0);  // 0.20871 mm

struct WireCase {
  const char* name;
  double I, entered;
  bool useEntered, fullArea;
  double diameter, strands, density;  // density = I / (area * strands) [A/mm2]
};

TEST(WireTest, ChoosesDiameterAndStrands) {
  const WireCase cases[] = {
      // S = 0.091352 mm2 fits into pi delta^2 = 0.136847: one strand, raised to 0.35 mm.
      {"computed, one strand", 0.45676, 0, false, false, 0.35, 1, 4.747},
      // S = 0.519578 mm2, x = 3.797: four strands of 0.41 mm.
      {"computed, four strands", 2.59789, 0, false, false, 0.41, 4, 4.919},
      // 0.6 mm is thicker than 2 delta: only the ring of depth delta carries current.
      {"entered, skin-limited area", 3.25, 0.6, true, false, 0.6, 3, 4.2225},
      {"entered, full area for the strand count", 3.25, 0.6, true, true, 0.6, 2, 6.3338},
      // 0.3 mm is thinner than 2 delta: the whole section counts, S = 0.05 fits.
      {"entered, thin wire", 0.25, 0.3, true, false, 0.3, 1, 0.25 / (std::numbers::pi * 0.09 / 4)},
  };
  for (const WireCase& c : cases) {
    const Wire w = ChooseWire(c.I, c.entered, c.fullArea, {5, kDelta100kHz, c.useEntered});
    EXPECT_NEAR(w.diameter, c.diameter, 1e-12) << c.name;
    EXPECT_EQ(w.strands, c.strands) << c.name;
    EXPECT_NEAR(c.I / (w.area * w.strands), c.density, 5e-4) << c.name;
  }
}

TEST(WireTest, ComputedDiameterIsRaisedToTheNextHundredth) {
  // At 1 kHz the skin depth is large enough for one strand.
  const WireRule rule{1, 2.0871, false};
  const auto diameterFor = [&](double d) {
    return ChooseWire(std::numbers::pi * d * d / 4, 0, false, rule).diameter;
  };
  EXPECT_NEAR(diameterFor(0.5641), 0.57, 1e-12);
  EXPECT_NEAR(diameterFor(0.25), 0.26, 1e-12);  // already a whole hundredth, still raised
}

}  // namespace
}  // namespace quenmar::calc
