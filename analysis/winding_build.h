// How the turns of a ring's windings lie on the inner circumference: layer by
// layer, winding after winding, until a layer holds no turn.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "calc/design.h"
#include "calc/wire.h"

namespace quenmar::analysis {

// Enamelled over bare [mm]: d_i = 1.04 d + 0.02, an approximation of grade-1
// enamel (ПЭТВ-2 and its like) over the diameters of the wire table.
inline constexpr double kEnamelFactor = 1.04;
inline constexpr double kEnamelAllowance = 0.02;  // [mm]
double InsulatedDiameter(double bare);

// A winding as the run chose it.
struct WindingWire {
  double turns = 0;
  calc::Wire wire{};  // bare diameter [mm] and strands; the strands lie side by side
};

struct Layer {
  double turns = 0;
  double centreRadius = 0;  // [mm] radius of the layer's turn centres on the inner circumference
  double mlt = 0;           // [mm] length of one turn of the layer
};

struct WindingLayers {
  double insulated = 0;  // [mm] enamelled strand diameter
  std::vector<Layer> layers;
  double length = 0;  // [mm] wire of the winding (one strand)
};

// More layers than anyone winds by hand (with d_i >= 0.02 mm a build of
// 200 mm): the next winding or layer counts as not fitting. Only absurd
// library data reach it, and it bounds the work for them.
inline constexpr std::size_t kLayerLimit = 10000;

struct WindingBuild {
  std::vector<WindingLayers> windings;  // in the order wound
  // The first winding whose next layer holds no turn; it keeps the layers
  // placed before, the windings after it get none.
  std::optional<std::size_t> misfit;
  double build = 0;  // [mm] height of all layers placed, from the bare core
  double hole = 0;   // [mm] inner diameter left: ID - 2 build
  double fill = 0;   // hand-winding fill: sum N s d_i^2 / ID^2 over every winding
};

// Winds the windings in the order given, each from a new layer, on a stack
// of rings with the dimensions of core.
WindingBuild BuildWindings(const calc::CoreDimensions& core, int stack, std::span<const WindingWire> windings);

}  // namespace quenmar::analysis
