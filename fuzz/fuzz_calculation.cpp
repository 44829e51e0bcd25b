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
#include "calc/calculation.h"
#include "calc/record.h"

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

std::vector<quenmar::Field> InputFields() {
  std::vector<quenmar::Field> fields;
  for (const quenmar::FieldInfo& f : quenmar::PersistedFields())
    if (f.kind != quenmar::FieldKind::Selector && f.field != quenmar::Field::core) fields.push_back(f.field);
  for (quenmar::Field f : {quenmar::Field::OD, quenmar::Field::ID, quenmar::Field::H, quenmar::Field::Ae,
                           quenmar::Field::le})
    fields.push_back(f);
  return fields;
}

quenmar::DesignRecord WorkedExample() {
  quenmar::DesignRecord r;
  r[quenmar::Field::core] = "D 27,69";
  r[quenmar::Field::OD] = "27.69";
  r[quenmar::Field::ID] = "14.10";
  r[quenmar::Field::H] = "11.99";
  r[quenmar::Field::Ae] = "65.4";
  r[quenmar::Field::le] = "63.5";
  return r;
}

void CheckRun(const quenmar::DesignRecord& r, const quenmar::CalcOutcome& outcome) {
  for (const quenmar::FieldInfo& f : quenmar::ResultFields()) Check(!HasInfOrNan(r[f.field]));
  Check(!HasInfOrNan(r[quenmar::Field::An]) && !HasInfOrNan(r[quenmar::Field::Ve]));
  // In Rds mode a completed run writes the equivalent saturation voltage.
  if (r.rds == 1 && !outcome.aborted) Check(!HasInfOrNan(r[quenmar::Field::Unas]));
  for (const auto& tip : outcome.tooltips) Check(!HasInfOrNan(tip.second));
  if (outcome.aborted) Check(!outcome.messages.empty());
}

void CheckAnalysis(const quenmar::CalcOutcome& outcome) {
  if (!outcome.solution.ok()) return;
  const auto analysis = quenmar::Analyze(outcome.inputs, outcome.solution.result(), {});
  if (!analysis) {
    // The default settings are in range: only the core can be refused.
    Check(analysis.failure().reason == quenmar::AnalysisReason::NotARing);
    return;
  }
  const quenmar::Analysis& a = *analysis;
  for (std::size_t w = 0; w < a.windings.size(); ++w) {
    double placed = 0;
    for (const quenmar::Layer& l : a.windings[w].build.layers) placed += l.turns;
    // A negative output voltage gives the run negative turns: nothing to wind.
    const double turns = std::max(a.windings[w].N, 0.0);
    if (!a.misfit || w < *a.misfit) Check(placed == turns);
    else if (w > *a.misfit) Check(placed == 0);
    else Check(placed < turns);
  }
  Check(a.fits() == a.thermal.has_value());
  for (const quenmar::ToleranceCorner& c : a.corners)
    if (c.valid)
      for (const quenmar::OperatingPoint& p : c.points) Check(std::isfinite(p.Ipk) && p.duty < 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<quenmar::Field> kInputs = InputFields();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = input.find('\n', start);
    lines.push_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }

  quenmar::DesignRecord record = WorkedExample();
  if (lines.size() > 0) record.setevoe = quenmar::ParseInt(lines[0]);
  if (lines.size() > 1) record.rds = quenmar::ParseInt(lines[1]);
  for (std::size_t i = 2; i < lines.size() && i - 2 < kInputs.size(); ++i)
    record[kInputs[i - 2]] = std::string(lines[i]);

  // The material data carry over from run to run, as in the window.
  quenmar::MaterialState material;
  for (bool autoVoltage : {false, true}) {
    for (bool diameters : {false, true}) {
      quenmar::DesignRecord run = record;
      const quenmar::CalcOutcome outcome = quenmar::Calculate(run, {autoVoltage, diameters}, material);
      CheckRun(run, outcome);
      CheckAnalysis(outcome);
    }
  }
  return 0;
}
