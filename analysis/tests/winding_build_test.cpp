#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/winding_build.h"

namespace quenmar::analysis {
namespace {

constexpr double kPi = std::numbers::pi;

// A small ring: OD 20, ID 10, H 5 mm, one ring. Wire 0.5 mm bare, one strand:
// d_i = 1.04 * 0.5 + 0.02 = 0.54 mm, which is also the pitch of a turn.
// Layers from the bare core (b = 0, 0.54, 1.08 ...), r_c = 5 - b - 0.27:
//   layer 1: r_c = 4.73, 2 pi 4.73 / 0.54 = 55.04 -> 55 turns,
//            MLT = (20 - 10) + 2 * 5 + 2 pi (0 + 0.27) = 21.6965 mm
//   layer 2: r_c = 4.19, 2 pi 4.19 / 0.54 = 48.75 -> 48 turns,
//            MLT = 20 + 2 pi (0.54 + 0.27) = 25.0894 mm
//   layers 3 ... 9 hold 42, 36, 29, 23, 17, 11, 4 turns (265 in all);
//   layer 10 (b = 4.86) would reach past the axis: r_c - d_i/2 = -0.4 mm.
const calc::CoreDimensions kRing{20, 10, 5, 10, 47};
constexpr calc::Wire kWire{0.5, 1, 0};
constexpr double kMlt1 = 20 + 2 * kPi * 0.27;
constexpr double kMlt2 = 20 + 2 * kPi * 0.81;

TEST(InsulatedDiameter, IsGradeOneEnamelOverTheBareWire) {
  EXPECT_DOUBLE_EQ(InsulatedDiameter(0.5), 0.54);    // 1.04 * 0.5 + 0.02
  EXPECT_DOUBLE_EQ(InsulatedDiameter(0.1), 0.124);   // 1.04 * 0.1 + 0.02
}

struct ExpectedLayer {
  double turns, centreRadius, mlt;
};
struct BuildCase {
  const char* name;
  std::vector<WindingWire> windings;
  std::vector<std::vector<ExpectedLayer>> layers;  // per winding
  std::optional<std::size_t> misfit;
  double build;
};

class WindingBuildTest : public testing::TestWithParam<BuildCase> {};

TEST_P(WindingBuildTest, PlacesTheLayersWorkedByHand) {
  const BuildCase& c = GetParam();
  const WindingBuild b = BuildWindings(kRing, 1, c.windings);
  ASSERT_EQ(b.windings.size(), c.windings.size());
  EXPECT_EQ(b.misfit, c.misfit);
  for (std::size_t w = 0; w < c.windings.size(); ++w) {
    const auto& got = b.windings[w].layers;
    const auto& want = c.layers[w];
    ASSERT_EQ(got.size(), want.size()) << "winding " << w;
    double length = 0;
    for (std::size_t l = 0; l < want.size(); ++l) {
      EXPECT_EQ(got[l].turns, want[l].turns) << "winding " << w << " layer " << l;
      EXPECT_NEAR(got[l].centreRadius, want[l].centreRadius, 1e-12) << "winding " << w << " layer " << l;
      EXPECT_NEAR(got[l].mlt, want[l].mlt, 1e-12) << "winding " << w << " layer " << l;
      length += want[l].turns * want[l].mlt;
    }
    EXPECT_NEAR(b.windings[w].length, length, 1e-9) << "winding " << w;
  }
  EXPECT_NEAR(b.build, c.build, 1e-12);
  EXPECT_NEAR(b.hole, 10 - 2 * c.build, 1e-12);
  double fill = 0;  // sum N s d_i^2 / ID^2, every winding counted, placed or not
  for (const WindingWire& w : c.windings) fill += w.turns * w.wire.strands * 0.54 * 0.54 / 100;
  EXPECT_NEAR(b.fill, fill, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    SmallRing, WindingBuildTest,
    testing::Values(
        BuildCase{"one_layer_exactly_full", {{55, kWire}}, {{{55, 4.73, kMlt1}}}, {}, 0.54},
        BuildCase{"spills_to_a_second_layer",
                  {{60, kWire}},
                  {{{55, 4.73, kMlt1}, {5, 4.19, kMlt2}}},
                  {},
                  1.08},
        // The secondary starts its own layer over the primary's part-filled one.
        BuildCase{"each_winding_starts_a_new_layer",
                  {{10, kWire}, {10, kWire}},
                  {{{10, 4.73, kMlt1}}, {{10, 4.19, kMlt2}}},
                  {},
                  1.08},
        // Two strands side by side: a turn takes 1.08 mm, 29.72 / 1.08 = 27.5 -> 27.
        BuildCase{"strands_lie_side_by_side", {{30, {0.5, 2, 0}}}, {{{27, 4.73, kMlt1}, {3, 4.19, kMlt2}}}, {}, 1.08},
        // 300 turns: nine layers take 265, the tenth would reach past the axis.
        // The primary keeps what it placed, the secondary gets nothing.
        BuildCase{"does_not_fit",
                  {{300, kWire}, {1, kWire}},
                  {{{55, 4.73, kMlt1},
                    {48, 4.19, kMlt2},
                    {42, 3.65, 20 + 2 * kPi * 1.35},
                    {36, 3.11, 20 + 2 * kPi * 1.89},
                    {29, 2.57, 20 + 2 * kPi * 2.43},
                    {23, 2.03, 20 + 2 * kPi * 2.97},
                    {17, 1.49, 20 + 2 * kPi * 3.51},
                    {11, 0.95, 20 + 2 * kPi * 4.05},
                    {4, 0.41, 20 + 2 * kPi * 4.59}},
                   {}},
                  0,
                  9 * 0.54},
        // 265 turns fill the hole exactly; then one more turn of the secondary
        // finds no layer.
        BuildCase{"the_next_winding_does_not_fit",
                  {{265, kWire}, {1, kWire}},
                  {{{55, 4.73, kMlt1},
                    {48, 4.19, kMlt2},
                    {42, 3.65, 20 + 2 * kPi * 1.35},
                    {36, 3.11, 20 + 2 * kPi * 1.89},
                    {29, 2.57, 20 + 2 * kPi * 2.43},
                    {23, 2.03, 20 + 2 * kPi * 2.97},
                    {17, 1.49, 20 + 2 * kPi * 3.51},
                    {11, 0.95, 20 + 2 * kPi * 4.05},
                    {4, 0.41, 20 + 2 * kPi * 4.59}},
                   {}},
                  1,
                  9 * 0.54}),
    [](const testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

// A stack of two rings: MLT takes the height twice, 2 * 5 * 2 = 20 mm instead of 10.
TEST(WindingBuild, StackHeightLengthensEveryTurn) {
  const WindingWire primary{55, kWire};
  const WindingBuild b = BuildWindings(kRing, 2, std::span(&primary, 1));
  ASSERT_EQ(b.windings[0].layers.size(), 1u);
  EXPECT_NEAR(b.windings[0].layers[0].mlt, kMlt1 + 10, 1e-12);
}

// A ring of absurd size (a library typing error) stops at the layer limit
// instead of laying millions of layers: 1e12 turns at about 5.8e6 per layer.
TEST(WindingBuild, StopsAtTheLayerLimit) {
  const WindingWire huge{1e12, kWire};
  const WindingBuild b = BuildWindings({2e6, 1e6, 5, 10, 47}, 1, std::span(&huge, 1));
  EXPECT_EQ(b.misfit, 0u);
  EXPECT_EQ(b.windings[0].layers.size(), kLayerLimit);
}

}  // namespace
}  // namespace quenmar::analysis
