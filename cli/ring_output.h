// What quenmar-cli ring prints: a ring's le, Ae and Ve and, with a
// measurement, its permeability and the three nearest catalogue materials,
// as lines of text or as one JSON object.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "ring/unknown_ring.h"

namespace quenmar::cli {

struct RingReport {
  ring::RingParameters ring;
  std::optional<ring::Identification> identification;  // with a measurement
};

// The materials shown: the nearest three.
inline constexpr std::size_t kNearestShown = 3;

// "le = ... мм", "Ae = ... мм2", "Ve = ... см3"; with a measurement "μ",
// "AL", a table of the nearest materials and the verdict line.
std::string FormatRingText(const RingReport& report);

// {"le_mm", "Ae_mm2", "Ve_cm3"} and with a measurement "mu", "AL_nH",
// "materials": [{"name", "mu_i", "deviation"}] and "match" ("match",
// "close", "none"); numbers in the shortest form that reads back the same.
std::string FormatRingJson(const RingReport& report);

}  // namespace quenmar::cli
