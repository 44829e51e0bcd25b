// What quenmar-cli rank prints: the counts of the sweep and the feasible
// candidates best first, as an aligned table or as one JSON object.
#pragma once

#include <cstddef>
#include <string>

#include "picker/core_picker.h"

namespace quenmar::cli {

// The counts line, then the first shown candidates as a table under a
// title line, or a line saying that none is feasible.
std::string FormatRankText(const picker::Ranking& ranking, std::size_t shown);

// {"evaluated", "feasible", "rejected": {"stopped", "fill", "rise"},
// "skipped", "candidates": [...]} with the first shown candidates, numbers
// in the shortest form that reads back as the same double.
std::string FormatRankJson(const picker::Ranking& ranking, std::size_t shown);

}  // namespace quenmar::cli
