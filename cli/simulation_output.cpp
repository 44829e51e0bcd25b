/*
 * Turns a finished ngspice simulation into what the simulate command prints: either a text table
 * or one JSON object. The text opens with the supply point, core model, leakage and whether
 * winding resistance uses F_R, then the periods run. After that come the rows of spice::Compare,
 * so the table keeps its order and deviations. The JSON holds the settings and both measure sets
 * side by side through MeasuresJson. Number gives six significant digits, or null when not finite,
 * for the JSON and the header; Fixed gives fixed decimals for the table.
 */
#include "cli/simulation_output.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "cli/run_output.h"
#include "spice/comparison.h"

namespace quenmar::cli {

namespace {

// General format with six significant digits: 0.1234567 gives "0.123457" and 1234567 gives
// "1.23457e+06". Infinities and NaN become null, so the JSON stays parseable.
std::string Number(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  return std::string(buf, r.ptr);
}

std::string Fixed(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Pads a UTF-8 text to width characters.
std::string Pad(const std::string& s, std::size_t width) {
  // Counts characters by skipping UTF-8 continuation bytes (10xxxxxx), so "Модель" is 6 characters
  // in 12 bytes and Pad("Модель", 12) adds 6 spaces. A text already at or past the width still
  // gets one space, so columns never run together.
  std::size_t chars = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++chars;
  return s + std::string(chars < width ? width - chars : 1, ' ');
}

std::string MeasuresJson(const spice::Measures& m) {
  std::string t = "{\"Ipk_A\": " + Number(m.Ipk) + ", \"I1rms_A\": " + Number(m.I1rms) +
                  ", \"Iin_A\": " + Number(m.Iin) + ", \"continuity\": " + Number(m.continuity) + ", \"outputs\": [";
  // Each output keeps its row number, so the calculated and simulated entries can be matched. A
  // separator goes before every element but the first.
  for (std::size_t k = 0; k < m.outputs.size(); ++k) {
    const spice::OutputMeasures& o = m.outputs[k];
    t += (k ? ", " : "") + std::string("{\"row\": ") + std::to_string(o.row) + ", \"Uout_V\": " + Number(o.Uout) +
         ", \"Irms_A\": " + Number(o.Irms) + ", \"Ic_A\": " + Number(o.Ic) + "}";
  }
  return t + "]}";
}

}  // namespace

// Any point other than Min or Nom prints as "max".
std::string_view PointWord(calc::SupplyPoint p) {
  return p == calc::SupplyPoint::Min ? "min" : p == calc::SupplyPoint::Nom ? "nom" : "max";
}

// Any model other than Linear prints as "rolloff".
std::string_view CoreWord(spice::CoreModel c) { return c == spice::CoreModel::Linear ? "linear" : "rolloff"; }

std::string FormatSimulationText(const spice::Simulation& s) {
  std::string t = "Моделирование в ngspice: питание " + std::string(PointWord(s.settings.point)) + ", сердечник " +
                  std::string(CoreWord(s.settings.core)) + ", рассеяние " + Number(s.settings.leakagePercent) +
                  " % от L1" + (s.settings.ac ? ", сопротивление обмоток с F_R" : "") + "\n";
  t += "Периодов: " + std::to_string(s.periods) +
       (s.steady ? " (установившийся режим)" : " (установившийся режим не достигнут)") + ", " + Fixed(s.seconds, 2) +
       " с\n";
  t += Pad("Величина", 16) + Pad("Расчет", 12) + Pad("Модель", 12) + "Отклонение\n";
  for (const spice::ComparisonRow& r : spice::Compare(s)) {
    // Calculated and simulated values take four decimals. A deviation of zero or more gets an
    // explicit "+" (2.36 gives "+2.4 %"), negatives take their sign from Fixed, and a row without
    // a deviation shows "-".
    t += Pad(spice::QuantityName(r), 16) + Pad(Fixed(r.calculated, 4), 12) + Pad(Fixed(r.simulated, 4), 12) +
         (r.deviation ? (*r.deviation >= 0 ? "+" : "") + Fixed(*r.deviation, 1) + " %" : std::string("-")) + "\n";
  }
  return t;
}

std::string FormatSimulationJson(const spice::Simulation& s) {
  // Ends with a line feed, as the text does. The --ac choice appears only in the text header.
  return "{\"point\": " + JsonString(PointWord(s.settings.point)) + ", \"core\": " +
         JsonString(CoreWord(s.settings.core)) + ", \"leakage_pct\": " + Number(s.settings.leakagePercent) +
         ", \"periods\": " + std::to_string(s.periods) + ", \"steady\": " + (s.steady ? "true" : "false") +
         ", \"seconds\": " + Number(s.seconds) + ", \"calculated\": " + MeasuresJson(s.calculated) +
         ", \"simulated\": " + MeasuresJson(s.simulated) + "}\n";
}

}  // namespace quenmar::cli
