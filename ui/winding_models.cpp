/*
 * Builds the table models of the winding window from one analysis. WindingTableModel shows one row
 * per winding and CornerTableModel one column per tolerance corner; both read a copy that
 * AnalysisTableModel::SetAnalysis replaces inside a model reset. Each winding column and each
 * corner row is a static descriptor that pairs a caption with a function. That function returns
 * the cell's text and, for a number, the raw value. CellData hands the text out as DisplayRole and
 * the value as kValueRole. FixedText and SignificantText format the numbers, giving a dash for
 * non-finite values.
 */
#include "ui/winding_models.h"

#include <array>
#include <cmath>
#include <functional>

#include "common/quantity_names.h"
#include "ui/qt_text.h"

namespace quenmar::ui {
namespace {

QString Fixed(double value, int decimals) { return FixedText(value, decimals); }
QString Significant(double value) { return SignificantText(value); }

QString Dash() { return QStringLiteral("—"); }

// ---- windings ----------------------------------------------------------

struct WindingColumn {
  std::string_view caption;  // UTF-8
  // The cell: its text and, for a number, the number itself.
  std::function<std::pair<QString, std::optional<double>>(const analysis::Analysis&, std::size_t)> cell;
};

// Num keeps the raw number beside the shown text so kValueRole can return it; Text leaves it
// empty, and the corner table colours such a cell red.
std::pair<QString, std::optional<double>> Num(double v, QString text) { return {std::move(text), v}; }
std::pair<QString, std::optional<double>> Text(QString text) { return {std::move(text), std::nullopt}; }

// Layers of 12, 12 and 5 turns give "12+12+5". The misfit winding gets its placed and total turns
// appended, as in "12+12 … (уложено 24 из 30)"; with no layers it shows only the part from the
// ellipsis on. Any other winding without layers shows a dash.
QString LayersText(const analysis::Analysis& a, std::size_t w) {
  QStringList turns;
  for (const analysis::Layer& l : a.windings[w].build.layers) turns << Fixed(l.turns, 0);
  QString text = turns.join(QLatin1Char('+'));
  if (a.misfit == w)
    return text + (text.isEmpty() ? "" : " ") +
           QStringLiteral("… (уложено %1 из %2)").arg(Fixed(a.PlacedTurns(w), 0), Fixed(a.windings[w].N, 0));
  return text.isEmpty() ? Dash() : text;
}

// The copper of a winding, or a dash where it was not computed.
std::pair<QString, std::optional<double>> Copper(const analysis::Analysis& a, std::size_t w,
                                                 double analysis::WindingCopper::*member, bool significant) {
  const auto& c = a.windings[w].copper;
  if (!c) return Text(Dash());
  // The pointer-to-member picks the field, so one helper serves Rdc, FR and Pcu.
  const double v = (*c).*member;
  return Num(v, significant ? Significant(v) : Fixed(v, 2));
}

const std::array<WindingColumn, 11>& WindingColumns() {
  // Built once on first use; the array order is the model's column order, and columnCount returns
  // its size of 11.
  static const std::array<WindingColumn, 11> columns{{
      {"Обмотка", [](const analysis::Analysis& a, std::size_t w) { return Text(ToQString(analysis::WindingName(a.windings[w].row))); }},
      {"Витки", [](const analysis::Analysis& a, std::size_t w) { return Num(a.windings[w].N, Fixed(a.windings[w].N, 0)); }},
      {"Провод, мм",
       [](const analysis::Analysis& a, std::size_t w) {
         const calc::Wire& wire = a.windings[w].wire;
         // Diameter with two decimals, then the strand count: 0.5 and 3 give "0.50 x 3".
         return Text(Fixed(wire.diameter, 2) + QStringLiteral(" x ") + Fixed(wire.strands, 0));
       }},
      {"d изол., мм",
       [](const analysis::Analysis& a, std::size_t w) {
         return Num(a.windings[w].build.insulated, Fixed(a.windings[w].build.insulated, 3));
       }},
      {"Витки по слоям", [](const analysis::Analysis& a, std::size_t w) { return Text(LayersText(a, w)); }},
      {"Длина, м",
       [](const analysis::Analysis& a, std::size_t w) {
         const std::optional<double> mm = a.WoundLength(w);
         if (!mm) return Text(Dash());  // not wound whole
         // WoundLength is in millimetres and is shown in metres: 1250 mm gives "1.250", and
         // kValueRole holds 1.25.
         return Num(*mm / 1000, Fixed(*mm / 1000, 3));
       }},
      {"R, Ом", [](const analysis::Analysis& a, std::size_t w) { return Copper(a, w, &analysis::WindingCopper::Rdc, true); }},
      {"FR", [](const analysis::Analysis& a, std::size_t w) { return Copper(a, w, &analysis::WindingCopper::FR, false); }},
      {common::names::Joined<common::names::kRmsCurrent, common::names::kInAmperes>, [](const analysis::Analysis& a, std::size_t w) { return Num(a.windings[w].Irms, Significant(a.windings[w].Irms)); }},
      {"I ср., А", [](const analysis::Analysis& a, std::size_t w) { return Num(a.windings[w].Idc, Significant(a.windings[w].Idc)); }},
      {"Потери, Вт", [](const analysis::Analysis& a, std::size_t w) { return Copper(a, w, &analysis::WindingCopper::Pcu, true); }},
  }};
  return columns;
}

// ---- corners -------------------------------------------------------------

struct CornerRow {
  std::string caption;  // UTF-8
  // CornerTableModel::data never calls this for a corner whose valid flag is false.
  std::function<std::pair<QString, std::optional<double>>(const analysis::ToleranceCorner&)> cell;  // valid corners only
};

std::pair<QString, std::optional<double>> PointCell(const analysis::ToleranceCorner& c, calc::SupplyPoint p,
                                                    double calc::OperatingPoint::*member, double scale,
                                                    int decimals) {
  // c.At(p) is the operating point at that supply point. scale changes only the shown text: a
  // continuity of 0.875 with scale 100 and 1 decimal shows "87.5", while kValueRole keeps 0.875.
  const double v = c.At(p).*member;
  return Num(v, Fixed(scale * v, decimals));
}

std::string AtPoint(std::string_view quantity, calc::SupplyPoint p, std::string_view unit = {}) {
  return common::names::AtSupplyPoint(quantity, static_cast<std::size_t>(p), unit);
}

const std::array<CornerRow, 14>& CornerRows() {
  using P = calc::SupplyPoint;
  using namespace common::names;
  // duty, continuity and peak each make one row for a supply point; below they are used for Min,
  // Nom and Max in turn.
  const auto duty = [](P p) -> CornerRow {
    return {AtPoint("D", p), [p](const analysis::ToleranceCorner& c) { return PointCell(c, p, &calc::OperatingPoint::duty, 1, 3); }};
  };
  const auto continuity = [](P p) -> CornerRow {
    return {AtPoint(common::names::kContinuity, p, ", %"),
            [p](const analysis::ToleranceCorner& c) { return PointCell(c, p, &calc::OperatingPoint::continuity, 100, 1); }};
  };
  const auto peak = [](P p) -> CornerRow {
    return {AtPoint(kPeakCurrent, p, kInAmperes),
            [p](const analysis::ToleranceCorner& c) { return PointCell(c, p, &calc::OperatingPoint::Ipk, 1, 3); }};
  };
  // The fourteen rows are L1, three duty rows, three continuity rows, three peak-current rows,
  // then Bpk, Hpk, retained permeability and core loss; rowCount returns this count.
  static const std::array<CornerRow, 14> rows{{
      {"L1, мкГн", [](const analysis::ToleranceCorner& c) { return Num(c.L1, Fixed(c.L1, 1)); }},
      duty(P::Min), duty(P::Nom), duty(P::Max),
      continuity(P::Min), continuity(P::Nom), continuity(P::Max),
      peak(P::Min), peak(P::Nom), peak(P::Max),
      {std::string(Joined<kPeakFlux, kInTesla>), [](const analysis::ToleranceCorner& c) { return Num(c.Bpk, Fixed(c.Bpk, 3)); }},
      {std::string(Joined<kPeakField, kInAmperesPerMetre>), [](const analysis::ToleranceCorner& c) { return Num(c.Hpk, Fixed(c.Hpk, 0)); }},
      {std::string(Joined<kMuRetained, kAt, kPeakField>),
       [](const analysis::ToleranceCorner& c) {
         // An empty muRetained gives a text cell with no number, which data() shows in red.
         return c.muRetained ? Num(*c.muRetained, Fixed(*c.muRetained, 3)) : Text(QStringLiteral("за кривой"));
       }},
      {"Потери в сердечнике, Вт", [](const analysis::ToleranceCorner& c) { return Num(c.coreLoss, Significant(c.coreLoss)); }},
  }};
  return rows;
}

QString Percent(double fraction) {
  const double percent = 100 * fraction;
  // One decimal only when the percent is not whole: 0.125 gives "12.5". The 1e-9 margin lets 0.1,
  // whose product with 100 is not exactly 10, still print as "10".
  return Fixed(percent, std::abs(percent - std::round(percent)) < 1e-9 ? 0 : 1);
}

QString CornerCaption(const analysis::ToleranceCorner& c) {
  if (c.factor == 1) return QStringLiteral("AL номинал");
  // Factor 0.9 gives "AL −10 %" and factor 1.25 gives "AL +25 %".
  return QStringLiteral("AL %1%2 %").arg(c.factor < 1 ? QStringLiteral("−") : QStringLiteral("+"),
                                         Percent(std::abs(c.factor - 1)));
}

QVariant CellData(const std::pair<QString, std::optional<double>>& cell, int role) {
  if (role == Qt::DisplayRole) return cell.first;
  // Only numeric cells answer kValueRole; every role other than display and value gets an empty
  // variant.
  if (role == kValueRole && cell.second) return *cell.second;
  return {};
}

}  // namespace

QString FixedText(double value, int decimals) {
  if (!std::isfinite(value)) return QStringLiteral("—");
  // Anything that would round to zero at this precision becomes exact zero: −0.004 with 2 decimals
  // prints "0.00".
  if (std::abs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;  // no "-0.0"
  return QString::number(value, 'f', decimals);
}

QString SignificantText(double value) {
  if (!std::isfinite(value)) return QStringLiteral("—");
  if (value == 0) return QStringLiteral("0");
  // The decimals follow the decimal exponent: 0.0123 has exponent −2 and gets 5 decimals,
  // "0.01230"; 123.4 gets 1 decimal; 56789 gives 3 − 4, clamped to 0, "56789".
  const int digits = static_cast<int>(std::floor(std::log10(std::abs(value))));
  return FixedText(value, std::clamp(3 - digits, 0, 6));
}

QColor WindingColour(int row) {
  // The primary in copper, the secondaries in colours far from it and each other.
  static const std::array<QColor, 1 + calc::kSecondaryCount> colours{
      QColor(0xc8, 0x6a, 0x1e), QColor(0x1f, 0x6f, 0xc4), QColor(0x2e, 0x9a, 0x45),
      QColor(0x9b, 0x3f, 0xb5), QColor(0xc9, 0xa2, 0x00), QColor(0x00, 0x9e, 0xa8)};
  // Keyed by the winding's own row number, not the table row; the modulo wraps larger numbers
  // around the palette.
  return colours[static_cast<std::size_t>(row) % colours.size()];
}

// ---- AnalysisTableModel ----------------------------------------------------

void AnalysisTableModel::SetAnalysis(const analysis::Analysis* analysis) {
  // The reset brackets the change so attached views drop everything they cached. A null analysis
  // clears the copy, and both tables then report no rows.
  beginResetModel();
  if (analysis) {
    analysis_ = *analysis;
  } else {
    analysis_.reset();
  }
  endResetModel();
}

// ---- WindingTableModel -----------------------------------------------------

int WindingTableModel::rowCount(const QModelIndex& parent) const {
  // Flat table: a valid parent has no children, and without an analysis there are no rows.
  return parent.isValid() || !analysis_ ? 0 : static_cast<int>(analysis_->windings.size());
}

int WindingTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(WindingColumns().size());
}

QVariant WindingTableModel::data(const QModelIndex& index, int role) const {
  if (!analysis_ || !index.isValid()) return {};
  const auto w = static_cast<std::size_t>(index.row());
  // Column 0 also gets the winding's colour as its decoration.
  if (role == Qt::DecorationRole && index.column() == 0) return WindingColour(analysis_->windings[w].row);
  if (role == Qt::TextAlignmentRole)
    return index.column() == 0 ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
  // The misfit winding gets red text and an explanatory tip in every column; its other roles fall
  // through to the column's cell.
  if (analysis_->misfit == w) {
    if (role == Qt::ForegroundRole) return QColor(0xb0, 0x00, 0x00);
    if (role == Qt::ToolTipRole) return QStringLiteral("Обмотка не помещается: для следующего слоя нет места.");
  }
  return CellData(WindingColumns()[static_cast<std::size_t>(index.column())].cell(*analysis_, w), role);
}

QVariant WindingTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  return ToQString(WindingColumns()[static_cast<std::size_t>(section)].caption);
}

// ---- CornerTableModel --------------------------------------------------------

int CornerTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !analysis_ ? 0 : static_cast<int>(CornerRows().size());
}

int CornerTableModel::columnCount(const QModelIndex& parent) const {
  // One column per tolerance corner, kCornerCount of them, and none until an analysis is set.
  return parent.isValid() || !analysis_ ? 0 : static_cast<int>(analysis::kCornerCount);
}

QVariant CornerTableModel::data(const QModelIndex& index, int role) const {
  if (!analysis_ || !index.isValid()) return {};
  const analysis::ToleranceCorner& c = analysis_->corners[static_cast<std::size_t>(index.column())];
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  const std::size_t row = static_cast<std::size_t>(index.row());
  if (!c.valid) {
    // An invalid corner shows "не работает" in the first row and dashes below it, all in red, and
    // answers no value role.
    if (role == Qt::DisplayRole) return row == 0 ? QStringLiteral("не работает") : Dash();
    if (role == Qt::ForegroundRole) return QColor(0xb0, 0x00, 0x00);
    return {};
  }
  const auto cell = CornerRows()[row].cell(c);
  // Within a valid corner only the retained-permeability row can yield a text cell ("за кривой"),
  // so only that row turns red here.
  if (role == Qt::ForegroundRole && !cell.second) return QColor(0xb0, 0x00, 0x00);  // beyond the curve
  return CellData(cell, role);
}

QVariant CornerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row captions are answered even without an analysis; column captions need its corners.
  if (orientation == Qt::Vertical) return ToQString(CornerRows()[static_cast<std::size_t>(section)].caption);
  if (!analysis_) return {};
  return CornerCaption(analysis_->corners[static_cast<std::size_t>(section)]);
}

}  // namespace quenmar::ui
