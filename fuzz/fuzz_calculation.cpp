// The whole design calculation on records whose texts come from the input:
// line 1 and 2 are the selectors setevoe and rds, the following lines the
// text fields in project order (core excepted), then OD, ID, H, Ae and le.
// Missing lines keep the worked example's texts. Every run with every
// check-box state must end without a crash and without an infinite or
// undefined number in any text it writes; the winding analysis of every
// completed run must end too, and place the turns it says it placed.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "present/calculation.h"
#include "record/number_rule.h"
#include "record/record.h"

namespace {

// Stops the run on a broken property, naming it, so that libFuzzer keeps the input.
#define Check(condition) \
  ((condition) ? void() : (std::fputs("failed: " #condition "\n", stderr), std::abort()))

bool HasInfOrNan(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower.find("inf") != std::string::npos || lower.find("nan") != std::string::npos;
}

std::vector<quenmar::record::Field> InputFields() {
  std::vector<quenmar::record::Field> fields;
  for (const quenmar::record::FieldInfo& f : quenmar::record::PersistedFields())
    if (f.kind != quenmar::record::FieldKind::Selector && f.field != quenmar::record::Field::core) fields.push_back(f.field);
  for (quenmar::record::Field f : {quenmar::record::Field::OD, quenmar::record::Field::ID, quenmar::record::Field::H, quenmar::record::Field::Ae,
                           quenmar::record::Field::le})
    fields.push_back(f);
  return fields;
}

quenmar::record::DesignRecord WorkedExample() {
  quenmar::record::DesignRecord r;
  r[quenmar::record::Field::core] = "D 27,69";
  r[quenmar::record::Field::OD] = "27.69";
  r[quenmar::record::Field::ID] = "14.10";
  r[quenmar::record::Field::H] = "11.99";
  r[quenmar::record::Field::Ae] = "65.4";
  r[quenmar::record::Field::le] = "63.5";
  return r;
}

void CheckRun(const quenmar::record::DesignRecord& r, const quenmar::present::CalcOutcome& outcome) {
  for (const quenmar::record::FieldInfo& f : quenmar::record::ResultFields()) Check(!HasInfOrNan(r[f.field]));
  Check(!HasInfOrNan(r[quenmar::record::Field::An]) && !HasInfOrNan(r[quenmar::record::Field::Ve]));
  // In Rds mode a completed run writes the equivalent saturation voltage.
  if (r.rds == 1 && !outcome.aborted) Check(!HasInfOrNan(r[quenmar::record::Field::Unas]));
  for (const auto& tip : outcome.tooltips) Check(!HasInfOrNan(tip.second));
  if (outcome.aborted) Check(!outcome.messages.empty());
}

void CheckAnalysis(const quenmar::present::CalcOutcome& outcome) {
  if (!outcome.solution.ok()) return;
  const auto analysis = quenmar::analysis::Analyze(outcome.inputs, outcome.solution.result(), {});
  if (!analysis) {
    // The default settings are in range: only the core can be refused, as
    // no ring or as larger than any real one.
    Check(analysis.failure().reason == quenmar::analysis::AnalysisReason::NotARing ||
          analysis.failure().reason == quenmar::analysis::AnalysisReason::BeyondLargestRing);
    return;
  }
  const quenmar::analysis::Analysis& a = *analysis;
  for (std::size_t w = 0; w < a.windings.size(); ++w) {
    double placed = 0;
    for (const quenmar::analysis::Layer& l : a.windings[w].build.layers) placed += l.turns;
    // A negative output voltage gives the run negative turns: nothing to wind.
    const double turns = std::max(a.windings[w].N, 0.0);
    if (!a.misfit || w < *a.misfit) Check(placed == turns);
    else if (w > *a.misfit) Check(placed == 0);
    else Check(placed < turns);
  }
  Check(a.fits() == a.thermal.has_value());
  for (const quenmar::analysis::ToleranceCorner& c : a.corners)
    if (c.valid)
      for (const quenmar::calc::OperatingPoint& p : c.points) Check(std::isfinite(p.Ipk) && p.duty < 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<quenmar::record::Field> kInputs = InputFields();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = input.find('\n', start);
    lines.push_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }

  quenmar::record::DesignRecord record = WorkedExample();
  if (lines.size() > 0) record.setevoe = quenmar::record::ParseInt(lines[0]);
  if (lines.size() > 1) record.rds = quenmar::record::ParseInt(lines[1]);
  for (std::size_t i = 2; i < lines.size() && i - 2 < kInputs.size(); ++i)
    record[kInputs[i - 2]] = std::string(lines[i]);

  // The material data carry over from run to run, as in the window.
  quenmar::present::MaterialState material;
  for (bool autoVoltage : {false, true}) {
    for (bool diameters : {false, true}) {
      quenmar::record::DesignRecord run = record;
      const quenmar::present::CalcOutcome outcome = quenmar::present::Calculate(run, {autoVoltage, diameters}, material);
      CheckRun(run, outcome);
      CheckAnalysis(outcome);
    }
  }
  return 0;
}
