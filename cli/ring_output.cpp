/*
 * Turns a ring report into the text or JSON that the ring command prints. Both forms always give
 * le, Ae and Ve. When the report carries an identification, they also give μ, AL, the first
 * kNearestShown ranked materials with their deviation, and a verdict. The text form lays the
 * materials out through AlignedTable and ends with VerdictText. The JSON form maps the verdict to
 * a fixed key with MatchKey.
 */
#include "cli/ring_output.h"

#include <string_view>
#include <vector>

#include "calc/units.h"
#include "cli/run_output.h"
#include "cli/text_table.h"
#include "common/format.h"
#include "common/quantity_names.h"
#include "ring/ring_messages.h"

namespace quenmar::cli {
namespace {

using ring::MaterialMatch;
using ring::MaterialVerdict;

// Maps the verdict to the JSON "match" value: match, close or none.
std::string_view MatchKey(MaterialVerdict verdict) {
  switch (verdict) {
    case MaterialVerdict::Match: return "match";
    case MaterialVerdict::Close: return "close";
    case MaterialVerdict::None: return "none";
  }
  return {};
}

// Formats a deviation with one decimal and an explicit sign: "-3.2" stays as it is, "3.2" becomes
// "+3.2 %", and zero becomes "+0.0 %".
std::string SignedPercent(double deviation) {
  const std::string text = common::Fixed(deviation * calc::kPercent, 1);
  return (text.front() == '-' ? text : "+" + text) + " %";
}

}  // namespace

std::string FormatRingText(const RingReport& report) {
  const ring::RingParameters& r = report.ring;
  std::string out = "le = " + common::Fixed(r.le_mm, 2) + " мм\n";
  out += std::string(common::names::kAe) + " = " + common::Fixed(r.Ae_mm2, 2) + " " + std::string(common::names::kSquareMm) + "\n";
  out += std::string(common::names::kVe) + " = " + common::Fixed(r.Ve_cm3, 3) + " " + std::string(common::names::kCubicCm) + "\n";
  // Without a measurement the text ends after the three geometry lines.
  if (!report.identification) return out;

  const ring::Identification& id = *report.identification;
  out += std::string(common::names::kMuEffective) + " = " + common::Fixed(id.mu, 1) + "\n";
  out += std::string(common::names::kAL) + " = " + common::Fixed(id.AL_nH, 1) + " " +
         std::string(common::names::kNanohenryPerTurnSquared) + "\n\n";
  std::vector<std::vector<std::string>> cells{
      {"№", "Материал", "Окраска", std::string(common::names::kMuInitial), "Отклонение"}};
  for (std::size_t i = 0; i < kNearestShown; ++i) {
    const MaterialMatch& m = id.ranked[i];
    cells.push_back({std::to_string(i + 1), std::string(m.entry().name), std::string(ring::PaintCode(m.entry())),
                     common::Fixed(m.entry().muInitial, 0), SignedPercent(m.deviation)});
  }
  // The №, μ and deviation columns are right-aligned; the material and paint names are
  // left-aligned.
  out += AlignedTable(cells, [](std::size_t k) { return k == 0 || k >= 3; });
  out += "\nВывод: " + std::string(ring::VerdictText(id.verdict)) + "\n";
  return out;
}

std::string FormatRingJson(const RingReport& report) {
  const ring::RingParameters& r = report.ring;
  std::string out = "{\n";
  out += "  \"le_mm\": " + NumberText(r.le_mm) + ",\n";
  out += "  \"Ae_mm2\": " + NumberText(r.Ae_mm2) + ",\n";
  // No comma after Ve: each later member starts with ",\n", so the object is valid with or without
  // an identification.
  out += "  \"Ve_cm3\": " + NumberText(r.Ve_cm3);
  if (report.identification) {
    const ring::Identification& id = *report.identification;
    out += ",\n  \"mu\": " + NumberText(id.mu) + ",\n";
    out += "  \"AL_nH\": " + NumberText(id.AL_nH) + ",\n";
    out += "  \"materials\": [";
    for (std::size_t i = 0; i < kNearestShown; ++i) {
      const MaterialMatch& m = id.ranked[i];
      out += i == 0 ? "\n    " : ",\n    ";
      out += "{\"name\": " + JsonString(m.entry().name) + ", \"mu_i\": " + NumberText(m.entry().muInitial) +
             ", \"deviation\": " + NumberText(m.deviation) + "}";
    }
    // The verdict is written as a fixed word, so it needs no JsonString escaping.
    out += "\n  ],\n  \"match\": \"" + std::string(MatchKey(id.verdict)) + "\"";
  }
  return out + "\n}\n";
}

}  // namespace quenmar::cli
