// What quenmar-cli rank prints: the counts of the sweep and the feasible
// candidates best first, as an aligned table or as one JSON object. Both are
// written to the stream row by row: a sweep of many cores must not be held
// in memory a second time as one text.
#pragma once

#include <cstddef>
#include <iosfwd>

#include "picker/core_picker.h"

namespace quenmar::cli {

// The counts line, then the first shown candidates as a table under a
// title line, or a line saying that none is feasible.
void WriteRankText(std::ostream& out, const picker::Ranking& ranking, std::size_t shown);

// {"evaluated", "feasible", "rejected": {"stopped", "fill", "rise"},
// "skipped", "candidates": [...]} with the first shown candidates, numbers
// in the shortest form that reads back as the same double (null for one
// that is not finite, which the picker does not let through).
void WriteRankJson(std::ostream& out, const picker::Ranking& ranking, std::size_t shown);

}  // namespace quenmar::cli
