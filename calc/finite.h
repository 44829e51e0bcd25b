// The checks the run's numbers pass before a formula takes them.
#pragma once

#include <cmath>

namespace quenmar::calc {

// A finite number above zero: a length, an area, a field a formula divides by.
inline bool IsPositiveFinite(double v) { return std::isfinite(v) && v > 0; }

}  // namespace quenmar::calc
