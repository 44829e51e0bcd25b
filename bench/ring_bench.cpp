// Time of naming an unknown ring: its effective parameters from the
// caliper's dimensions less the coating, then the 15 catalogue materials
// ranked against a wound coil, as the ring window does on every keystroke.
#include <benchmark/benchmark.h>

#include "ring/unknown_ring.h"

namespace {

void BM_IdentifyUnknownRing(benchmark::State& state) {
  const quenmar::ring::RingInput size{27.69, 14.10, 11.99, 0.35, 1};
  const quenmar::ring::Measurement coil{20, 40.0};
  for (auto _ : state) {
    const auto ring = quenmar::ring::RingFromDimensions(size);
    if (!ring) {
      state.SkipWithError("the worked example is no ring");
      break;
    }
    auto id = quenmar::ring::IdentifyMaterial(*ring, coil);
    if (!id || id->verdict != quenmar::ring::MaterialVerdict::Match) {
      state.SkipWithError("the worked example names no material");
      break;
    }
    benchmark::DoNotOptimize(id);
  }
}
BENCHMARK(BM_IdentifyUnknownRing);

}  // namespace
