/*
 * Renders an analysis::Analysis (winding build, copper, heating and AL-tolerance corners) as
 * either a JSON document or a Russian text report. The JSON side builds strings by hand.
 * InlineObject writes one-line objects, and JsonList puts each list item on its own indented line.
 * FormatAnalysisJson emits the top-level members in a fixed order, writing null where copper or
 * thermal results are absent or a corner is invalid. The text side formats numbers with Fixed and
 * Significant, which print a dash for non-finite values. It lays out the winding and corner tables
 * with TextTable, which aligns columns by counting UTF-8 code points rather than bytes.
 */
#include "cli/analysis_output.h"

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "cli/run_output.h"
#include "common/format.h"
#include "common/quantity_names.h"

namespace quenmar::cli {
namespace {

// ---- JSON -------------------------------------------------------------

using cli::JsonNumber;  // of a double (run_output.h), beside the optional one below
// An absent value becomes JSON null; a present one goes through the double overload from
// run_output.h.
std::string JsonNumber(const std::optional<double>& value) {
  return value ? JsonNumber(*value) : "null";
}
std::string JsonBool(bool value) { return value ? "true" : "false"; }

// "key": value pairs of one object on one line.
class InlineObject {
 public:
  // The first Add opens the brace and later ones prefix a comma, so keys come out in call order
  // with no trailing separator.
  InlineObject& Add(std::string_view key, const std::string& value) {
    text_ += first_ ? "{" : ", ";
    first_ = false;
    text_ += JsonString(key);
    text_ += ": ";
    text_ += value;
    return *this;
  }
  // An object with no members closes as {} rather than a bare closing brace.
  std::string Close() { return first_ ? "{}" : text_ + "}"; }

 private:
  std::string text_;
  bool first_ = true;
};

// Builds one object with min, nom and max for the three supply points. An invalid corner gets null
// at each point, and get is not called for it.
std::string PointsJson(const analysis::ToleranceCorner& c, const std::function<double(const calc::OperatingPoint&)>& get) {
  const auto value = [&](calc::SupplyPoint p) { return c.valid ? JsonNumber(get(c.At(p))) : "null"; };
  return InlineObject()
      .Add("min", value(calc::SupplyPoint::Min))
      .Add("nom", value(calc::SupplyPoint::Nom))
      .Add("max", value(calc::SupplyPoint::Max))
      .Close();
}

std::string WindingJson(const analysis::Analysis& a, std::size_t index) {
  const analysis::WindingAnalysis& w = a.windings[index];
  // May be empty. The value is divided by 1000 below to fill the metre key.
  const std::optional<double> length = a.WoundLength(index);
  std::string layers = "[";
  for (std::size_t l = 0; l < w.build.layers.size(); ++l) {
    const analysis::Layer& layer = w.build.layers[l];
    if (l > 0) layers += ", ";
    layers += InlineObject()
                  .Add("turns", JsonNumber(layer.turns))
                  .Add("centre_radius_mm", JsonNumber(layer.centreRadius))
                  .Add("mlt_mm", JsonNumber(layer.mlt))
                  .Close();
  }
  layers += "]";
  // Reads one member of the copper result through a pointer to member, giving null when the
  // winding has no copper result.
  const auto copper = [&](double analysis::WindingCopper::*member) {
    return w.copper ? JsonNumber((*w.copper).*member) : "null";
  };
  return InlineObject()
      .Add("name", JsonString(analysis::WindingKey(w.row)))
      .Add("N", JsonNumber(w.N))
      .Add("wire_mm", JsonNumber(w.wire.diameter))
      .Add("strands", JsonNumber(w.wire.strands))
      .Add("d_ins_mm", JsonNumber(w.build.insulated))
      .Add("layers", layers)
      .Add("length_m", length ? JsonNumber(*length / 1000) : "null")
      .Add("Rdc_ohm", copper(&analysis::WindingCopper::Rdc))
      .Add("FR", copper(&analysis::WindingCopper::FR))
      .Add("Irms_A", JsonNumber(w.Irms))
      .Add("Pcu_W", copper(&analysis::WindingCopper::Pcu))
      .Close();
}

std::string CornerJson(const analysis::ToleranceCorner& c) {
  // On an invalid corner every value except L_factor and valid is null. mu_retained uses the
  // optional overload, so it is also null when a valid corner has no retained value.
  const auto number = [&](double v) { return c.valid ? JsonNumber(v) : "null"; };
  return InlineObject()
      .Add("L_factor", JsonNumber(c.factor))
      .Add("valid", JsonBool(c.valid))
      .Add("L1_uH", number(c.L1))
      .Add("duty", PointsJson(c, [](const calc::OperatingPoint& p) { return p.duty; }))
      .Add("continuity", PointsJson(c, [](const calc::OperatingPoint& p) { return p.continuity; }))
      .Add("Ipk_A", PointsJson(c, [](const calc::OperatingPoint& p) { return p.Ipk; }))
      .Add("Bpk_T", number(c.Bpk))
      .Add("H_pk_A_per_m", number(c.Hpk))
      .Add("mu_retained", c.valid ? JsonNumber(c.muRetained) : "null")
      .Add("core_loss_W", number(c.coreLoss))
      .Close();
}

// Each item goes on a line indented four spaces, with the closing bracket at two, to match a list
// nested in the top-level object. An empty list gives [].
template <class Item, class Format>
std::string JsonList(const Item& items, Format format) {
  std::string out = "[";
  bool first = true;
  for (const auto& item : items) {
    out += first ? "\n    " : ",\n    ";
    first = false;
    out += format(item);
  }
  return out + (first ? "]" : "\n  ]");
}

// ---- text -------------------------------------------------------------

std::string Fixed(double value, int decimals) {
  // Infinity and NaN print as a dash, so neither appears in the report.
  if (!std::isfinite(value)) return "—";
  return common::UnsignedZeroFixed(value, decimals);
}

// Four significant digits at most, for values that span decades (ohms, watts).
std::string Significant(double value) {
  if (!std::isfinite(value)) return "—";
  if (value == 0) return "0";
  // digits is the decimal exponent, and the decimals are 3 − digits clamped to 0..6. So 114.566
  // (exponent 2) gets one decimal, 0.188 (exponent −1) gets four, and 12345 gets none.
  const int digits = static_cast<int>(std::floor(std::log10(std::abs(value))));
  return Fixed(value, std::clamp(3 - digits, 0, 6));
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which is the character count
// for valid UTF-8 such as the Cyrillic captions.
std::size_t CodePoints(std::string_view s) {
  std::size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// A table with a left column of captions and right-aligned columns.
class TextTable {
 public:
  void Row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  // The first pass finds each column's widest cell in code points; rows may differ in length. The
  // second pass pads the first column on the right and the others on the left, with two spaces
  // before each cell.
  std::string Render() const {
    std::vector<std::size_t> width;
    for (const auto& row : rows_)
      for (std::size_t c = 0; c < row.size(); ++c) {
        if (width.size() <= c) width.push_back(0);
        width[c] = std::max(width[c], CodePoints(row[c]));
      }
    std::string out;
    for (const auto& row : rows_) {
      std::string line;
      for (std::size_t c = 0; c < row.size(); ++c) {
        // Cannot underflow, because width[c] is the maximum over all rows that have column c.
        const std::string pad(width[c] - CodePoints(row[c]), ' ');
        line += c == 0 ? "  " + row[c] + pad : "  " + pad + row[c];
      }
      out += line + "\n";
    }
    return out;
  }

 private:
  std::vector<std::vector<std::string>> rows_;
};

// Diameter with two decimals, then "x" and the strand count with no decimals.
std::string WireText(const calc::Wire& w) { return Fixed(w.diameter, 2) + " x " + Fixed(w.strands, 0); }

// Joins the turns of each layer with +, e.g. 40+40+12. For the winding that does not fit, a note
// that there is no more room is appended. A build with no layers gives a dash.
std::string LayersText(const analysis::WindingLayers& build, bool misfit) {
  std::string s;
  for (const analysis::Layer& l : build.layers) s += (s.empty() ? "" : "+") + Fixed(l.turns, 0);
  if (misfit) return s + (s.empty() ? "" : ", ") + "дальше нет места";
  return s.empty() ? "—" : s;
}

std::string Percent(double fraction) {
  const double percent = 100 * fraction;
  // Whole percentages print without decimals and others with one: 0.1 gives 10 and 0.125 gives
  // 12.5.
  return Fixed(percent, std::abs(percent - std::round(percent)) < 1e-9 ? 0 : 1);
}

std::string CornerCaption(const analysis::ToleranceCorner& c) {
  // Only a factor of exactly 1 is the nominal corner. A factor of 0.9 gives −10 % and 1.1 gives
  // +10 %, the 1e-9 tolerance absorbing the rounding error of 1.1 − 1.
  if (c.factor == 1) return "номинал";
  return (c.factor < 1 ? "−" : "+") + Percent(std::abs(c.factor - 1)) + " %";
}

std::string Name(std::string_view quantity) { return std::string(quantity); }

void AppendWindings(std::string& out, const analysis::Analysis& a) {
  TextTable t;
  t.Row({"Обмотка", "Витки", "Провод", "d изол., мм", "Витки по слоям", "Длина, м", "R, Ом",
         "FR", Name(common::names::Joined<common::names::kRmsCurrent, common::names::kInAmperes>), "I ср., А", "Потери, Вт"});
  for (std::size_t w = 0; w < a.windings.size(); ++w) {
    const analysis::WindingAnalysis& wa = a.windings[w];
    // misfit is an optional index, and comparing it with w is true only for the winding that did
    // not fit.
    const bool misfit = a.misfit == w;
    t.Row({analysis::WindingName(wa.row), Fixed(wa.N, 0), WireText(wa.wire),
           Fixed(wa.build.insulated, 3), LayersText(wa.build, misfit),
           a.WoundLength(w) ? Fixed(*a.WoundLength(w) / 1000, 3) : "—",
           wa.copper ? Significant(wa.copper->Rdc) : "—", wa.copper ? Fixed(wa.copper->FR, 2) : "—",
           Significant(wa.Irms), Significant(wa.Idc), wa.copper ? Significant(wa.copper->Pcu) : "—"});
  }
  out += t.Render();
}

void AppendTotals(std::string& out, const analysis::Analysis& a) {
  out += "Высота намотки " + Fixed(a.build, 2) + " мм, остается отверстие " + Fixed(a.hole, 2) +
         " мм.\n";
  out += "Kw (окно по расчету) " + Fixed(a.Kw, 3) + " (предел " + Fixed(calc::kWindowFillWarning, 3) +
         (a.Kw <= calc::kWindowFillWarning ? ", в пределе).\n" : ", превышен).\n");
  out += "Заполнение отверстия изолированным проводом " + Fixed(a.fill, 3) + " (предел " +
         Fixed(a.settings.fillLimit, 2) + (a.fillWithinLimit ? ", в пределе).\n" : ", превышен).\n");
  // Without a thermal result, *a.misfit is dereferenced, so misfit must be set whenever thermal is
  // absent. Copper loss and heating are then skipped and only core loss is reported.
  if (!a.thermal) {
    out += "Обмотка «" + analysis::WindingName(a.windings[*a.misfit].row) +
           "» не помещается: потери в меди и нагрев не рассчитываются.\n";
    out += "Потери в сердечнике " + Significant(a.coreLoss) + " Вт.\n";
    return;
  }
  const analysis::ThermalResult& t = *a.thermal;
  out += "Потери: в сердечнике " + Significant(a.coreLoss) + " Вт, в меди " +
         Significant(t.copperLoss) + " Вт, всего " + Significant(a.coreLoss + t.copperLoss) + " Вт.\n";
  // a.loss is dereferenced on this path, so it must be present whenever thermal is.
  out += "Выходная мощность " + Significant(a.outputPower) + " Вт, потери в магнитном элементе " +
         Percent(a.loss->share) + " % от нее (бюджет " + Percent(a.settings.lossBudget) + " %).\n";
  out += "Поверхность намотанного сердечника " + Fixed(t.surface, 2) + " " + Name(common::names::kSquareCm) +
         ", перегрев " + Fixed(t.rise, 1) + " " + Name(common::names::kKelvin) + ", температура обмоток " +
         Fixed(t.temperature, 1) + " °C" +
         (t.converged ? ".\n" : " (равновесие не найдено за " + std::to_string(t.passes) + " проходов).\n");
}

void AppendCorners(std::string& out, const analysis::Analysis& a) {
  TextTable t;
  std::vector<std::string> head{"Допуск AL"};
  for (const analysis::ToleranceCorner& c : a.corners) head.push_back(CornerCaption(c));
  t.Row(std::move(head));
  // Adds one row with a caption and one cell per corner. Invalid corners get a dash, and cell is
  // not called for them.
  const auto row = [&](std::string caption, const std::function<std::string(const analysis::ToleranceCorner&)>& cell) {
    std::vector<std::string> cells{std::move(caption)};
    for (const analysis::ToleranceCorner& c : a.corners) cells.push_back(c.valid ? cell(c) : "—");
    t.Row(std::move(cells));
  };
  {
    // Built by hand because an invalid corner shows a "does not work" note here instead of a dash.
    std::vector<std::string> cells{"L1, мкГн"};
    for (const analysis::ToleranceCorner& c : a.corners) cells.push_back(c.valid ? Fixed(c.L1, 1) : "не работает");
    t.Row(std::move(cells));
  }
  using common::names::AtSupplyPoint;
  // One row per supply point each for duty, continuity (shown as a percentage) and peak current.
  for (std::size_t p = 0; p < calc::kSupplyPointCount; ++p)
    row(AtSupplyPoint("D", p), [p](const analysis::ToleranceCorner& c) { return Fixed(c.points[p].duty, 3); });
  for (std::size_t p = 0; p < calc::kSupplyPointCount; ++p)
    row(AtSupplyPoint(common::names::kContinuity, p, ", %"),
        [p](const analysis::ToleranceCorner& c) { return Fixed(100 * c.points[p].continuity, 1); });
  for (std::size_t p = 0; p < calc::kSupplyPointCount; ++p)
    row(AtSupplyPoint(common::names::kPeakCurrent, p, common::names::kInAmperes),
        [p](const analysis::ToleranceCorner& c) { return Fixed(c.points[p].Ipk, 3); });
  row(Name(common::names::Joined<common::names::kPeakFlux, common::names::kInTesla>),
      [](const analysis::ToleranceCorner& c) { return Fixed(c.Bpk, 3); });
  row(Name(common::names::Joined<common::names::kPeakField, common::names::kInAmperesPerMetre>),
      [](const analysis::ToleranceCorner& c) { return Fixed(c.Hpk, 0); });
  // muRetained is optional; a corner without it shows a note instead of a number.
  row(Name(common::names::Joined<common::names::kMuRetained, common::names::kAt, common::names::kPeakField>),
      [](const analysis::ToleranceCorner& c) { return c.muRetained ? Fixed(*c.muRetained, 3) : std::string("за кривой"); });
  row("Потери в сердечнике, Вт", [](const analysis::ToleranceCorner& c) { return Significant(c.coreLoss); });
  out += t.Render();
}

}  // namespace

std::string FormatAnalysisJson(const analysis::Analysis& a) {
  // A member of the thermal result, or null when there is none.
  const auto thermal = [&](double analysis::ThermalResult::*member) {
    return a.thermal ? JsonNumber((*a.thermal).*member) : "null";
  };
  std::string out = "{\n";
  // Writes one member indented two spaces. Only the final call passes last = true, so the closing
  // brace follows with no trailing comma.
  const auto member = [&](std::string_view key, const std::string& value, bool last = false) {
    out += "  " + JsonString(key) + ": " + value + (last ? "\n" : ",\n");
  };
  member("fits", JsonBool(a.fits()));
  member("misfit", a.misfit ? JsonString(analysis::WindingKey(a.windings[*a.misfit].row)) : "null");
  // The winding's index is recovered from its address in a.windings. This holds because JsonList
  // passes the vector's own elements by reference.
  member("windings", JsonList(a.windings, [&a](const analysis::WindingAnalysis& w) {
           return WindingJson(a, static_cast<std::size_t>(&w - a.windings.data()));
         }));
  member("build_mm", JsonNumber(a.build));
  member("hole_mm", JsonNumber(a.hole));
  member("Kw", JsonNumber(a.Kw));
  member("hand_fill", JsonNumber(a.fill));
  member("fill", JsonNumber(a.fill));  // the old name of hand_fill, kept for one release
  member("fill_ok", JsonBool(a.fillWithinLimit));
  member("surface_cm2", thermal(&analysis::ThermalResult::surface));
  member("core_loss_W", JsonNumber(a.coreLoss));
  member("copper_loss_W", thermal(&analysis::ThermalResult::copperLoss));
  member("rise_K", thermal(&analysis::ThermalResult::rise));
  member("winding_temp_C", thermal(&analysis::ThermalResult::temperature));
  member("converged", a.thermal ? JsonBool(a.thermal->converged) : "null");
  member("output_power_W", JsonNumber(a.outputPower));
  member("magnetic_loss_W", a.loss ? JsonNumber(a.loss->total) : "null");
  member("loss_share", a.loss ? JsonNumber(a.loss->share) : "null");
  member("loss_budget", JsonNumber(a.settings.lossBudget));
  member("worst_case", JsonList(a.corners, CornerJson), true);
  out += "}\n";
  return out;
}

// Header with the core, the stack count when above 1, the material and the settings. Then come the
// windings table, the totals, the corner table and the verdict, separated by blank lines.
std::string FormatAnalysisText(const analysis::Analysis& a, const AnalyzedDesign& d) {
  std::string out;
  out += "Намотка и нагрев: " + std::string(d.core) + (d.stack > 1 ? " x " + std::to_string(d.stack) : "") +
         ", " + std::string(d.material) + "\n";
  out += "Окружающая среда " + Fixed(a.settings.ambient, 1) + " °C, допуск AL ±" +
         Percent(a.settings.tolerance) + " %, предел заполнения отверстия " +
         Fixed(a.settings.fillLimit, 2) + ", бюджет потерь " + Percent(a.settings.lossBudget) + " %\n\n";
  AppendWindings(out, a);
  out += "\n";
  AppendTotals(out, a);
  out += "\nДопуск AL: витки те же, L1 меняется вместе с AL\n";
  AppendCorners(out, a);
  out += "\nИтог: " + analysis::VerdictMessage(a) + "\n";
  return out;
}

}  // namespace quenmar::cli
