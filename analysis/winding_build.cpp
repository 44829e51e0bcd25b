#include "analysis/winding_build.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenmar::analysis {

double InsulatedDiameter(double bare) { return kEnamelFactor * bare + kEnamelAllowance; }

WindingBuild BuildWindings(const calc::CoreDimensions& core, int stack, std::span<const WindingWire> windings) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  WindingBuild out;
  out.windings.resize(windings.size());
  const double height = core.H * stack;   // [mm] of the stack
  const double innerRadius = core.ID / 2;  // [mm]
  double b = 0;                            // [mm] build so far
  std::size_t layerCount = 0;
  for (std::size_t w = 0; w < windings.size(); ++w) {
    const WindingWire& in = windings[w];
    WindingLayers& placed = out.windings[w];
    const double di = InsulatedDiameter(in.wire.diameter);
    placed.insulated = di;
    out.fill += in.turns * in.wire.strands * di * di / (core.ID * core.ID);
    if (out.misfit) continue;

    const double pitch = in.wire.strands * di;  // [mm] of circumference one turn takes
    double left = in.turns;
    while (left > 0) {
      const double rc = innerRadius - b - di / 2;
      // A layer whose inner edge would reach the axis holds nothing; NaN
      // (an undefined wire) holds nothing either.
      const double room = rc - di / 2 > 0 ? std::floor(kTwoPi * rc / pitch) : 0;
      if (!(room > 0) || layerCount == kLayerLimit) {
        out.misfit = w;
        break;
      }
      const double turns = std::min(room, left);
      const double mlt = (core.OD - core.ID) + 2 * height + kTwoPi * (b + di / 2);
      placed.layers.push_back({turns, rc, mlt});
      placed.length += turns * mlt;
      left -= turns;
      b += di;
      ++layerCount;
    }
  }
  out.build = b;
  out.hole = core.ID - 2 * b;
  return out;
}

}  // namespace quenmar::analysis
