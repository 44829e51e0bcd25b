// What quenmar-cli simulate prints: the comparison as a table, or one JSON
// object with the calculated and the simulated quantities.
#pragma once

#include <string>

#include "spice/simulation.h"

namespace quenmar::cli {

std::string FormatSimulationText(const spice::Simulation& s);
std::string FormatSimulationJson(const spice::Simulation& s);

// "min", "nom", "max" / "linear", "rolloff": the words of the options.
std::string_view PointWord(calc::SupplyPoint p);
std::string_view CoreWord(spice::CoreModel c);

}  // namespace quenmar::cli
