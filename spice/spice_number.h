// Numbers as a netlist writes them: locale-free, nine significant digits;
// and the unit factors between the design's units and the netlist's SI.
#pragma once

#include <string>

namespace quenmar::spice {

std::string SpiceNumber(double value);

inline constexpr double kHenryPerMicro = 1e-6;   // [H/uH]
inline constexpr double kMetrePerMilli = 1e-3;   // [m/mm]
inline constexpr double kMicroPerUnit = 1e6;     // [us/s]

}  // namespace quenmar::spice
