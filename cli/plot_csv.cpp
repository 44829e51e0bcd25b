/*
 * Turns plot data into CSV text: a header line, then one line for each sample or curve point.
 * Numbers are written by std::to_chars in its shortest round-trip form, which does not depend on
 * the locale. Each row of the curve formats ends with a kind column.
 */
#include "cli/plot_csv.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace quenmar::cli {
namespace {

void AppendNumber(std::string& out, double value) {
  char buf[32];
  // 32 characters hold the shortest form of any double; r.ptr marks the end of what was written.
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

// One line: the numbers, then the kind when there is one.
void AppendRow(std::string& out, std::initializer_list<double> values, std::string_view kind = {}) {
  bool first = true;
  for (double v : values) {
    if (!first) out += ',';
    first = false;
    AppendNumber(out, v);
  }
  // An empty kind leaves the row without a trailing comma.
  if (!kind.empty()) {
    out += ',';
    out += kind;
  }
  out += '\n';
}

bool Holds(const std::vector<curves::CurvePoint>& points, const curves::CurvePoint& p) {
  return std::find(points.begin(), points.end(), p) != points.end();
}

}  // namespace

std::string FormatWaveformsCsv(const curves::DesignWaveforms& w, const curves::WaveformSamples& s) {
  std::string out = "t_us,i1_A";
  for (std::size_t row = 0; row < calc::kSecondaryCount; ++row)
    if (w.secondaries[row]) out += ",i2" + std::to_string(row + 1) + "_A";
  out += ",B_T\n";
  // Reserves about 24 characters per number for the largest possible column count, to limit
  // reallocation; the text can still grow past it.
  out.reserve(out.size() + s.t.size() * 24 * (3 + calc::kSecondaryCount));
  for (std::size_t j = 0; j < s.t.size(); ++j) {
    AppendNumber(out, s.t[j]);
    out += ',';
    AppendNumber(out, s.primary[j]);
    for (std::size_t row = 0; row < calc::kSecondaryCount; ++row) {
      if (!w.secondaries[row]) continue;
      out += ',';
      AppendNumber(out, s.secondaries[row][j]);
    }
    out += ',';
    AppendNumber(out, s.flux[j]);
    out += '\n';
  }
  return out;
}

std::string FormatRollOffCsv(const curves::RollOffCurve& c) {
  std::string out = "H_A_per_m,mu_ratio,kind\n";
  for (const curves::CurvePoint& p : c.points) {
    std::string_view kind = "curve";
    // end is tested first and on x alone, so a point at the curve's end is tagged "end" even when
    // it is also a catalogue point. Catalogue membership needs the whole point to compare equal.
    if (c.end && p.x == *c.end)
      kind = "end";
    else if (Holds(c.catalogue, p))
      kind = "catalogue";
    AppendRow(out, {p.x, p.y}, kind);
  }
  // The operating point is written after all curve rows, and only when the curve has one.
  if (c.operating) AppendRow(out, {c.operating->x, c.operating->y}, "operating");
  return out;
}

std::string FormatLossCsv(const curves::LossCurve& c) {
  std::string out = "B_T,Pv_mW_per_cm3,kind\n";
  for (const curves::CurvePoint& p : c.points) AppendRow(out, {p.x, p.y}, "curve");
  if (c.operating) AppendRow(out, {c.operating->x, c.operating->y}, "operating");
  return out;
}

}  // namespace quenmar::cli
