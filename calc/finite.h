// The checks the run's numbers pass before a formula takes them.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace quenmar::calc {

// A finite number above zero: a length, an area, a field a formula divides by.
inline bool IsPositiveFinite(double v) { return std::isfinite(v) && v > 0; }

// The same number to the bit (0 and -0 differ): an iteration whose input
// repeats so would repeat its every result.
inline bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace quenmar::calc
