// The unit conversions of the run's formulas. The run works in the units the
// designer enters and reads: V, A, kHz, uH, uJ, mm, mm2, cm3, T, A/m, mW/cm3.
#pragma once

namespace quenmar::calc {

inline constexpr double kMilliPerUnit = 1e3;  // mW per W, mm per m, uH per mH, us per ms
inline constexpr double kMicroPerUnit = 1e6;  // uH per H, uJ per J, pF per uF
inline constexpr double kPercent = 100.0;     // % per fraction
inline constexpr double kMm2PerCm2 = 100.0;
inline constexpr double kMm3PerCm3 = 1000.0;

}  // namespace quenmar::calc
