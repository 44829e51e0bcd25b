// What quenmar-cli analyze prints: the winding analysis of a design as
// readable Russian text, or as one JSON object.
#pragma once

#include <string>
#include <string_view>

#include "analysis/analysis.h"

namespace quenmar::cli {

// What the text names the design by.
struct AnalyzedDesign {
  std::string_view core;      // the core's name (UTF-8)
  int stack = 1;
  std::string_view material;  // the catalogue name
};

// Tables of the windings and the tolerance corners, the totals and the verdict line.
std::string FormatAnalysisText(const analysis::Analysis& analysis, const AnalyzedDesign& design);

// {"fits", "misfit", "windings": [...], "build_mm" ... "worst_case": [...]}:
// numbers in the shortest form that reads back as the same double, null for
// what was not computed (the copper and the heat when a winding does not
// fit, every number of a corner that cannot run, mu_retained beyond the curve).
std::string FormatAnalysisJson(const analysis::Analysis& analysis);

}  // namespace quenmar::cli
