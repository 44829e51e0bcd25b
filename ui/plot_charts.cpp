/*
 * Fills a QChart with the plots window's four charts: winding currents (optionally overlaid with
 * simulated ones), flux density, permeability roll-off and loss density. Each Show function first
 * clears the chart, then builds its axes, adds them through AddAxes and attaches every series to
 * them. Linear axes pick round 1-2-5 tick steps from NiceTicks and recompute them on every range
 * change, so zooming keeps round labels. Series carry a tip name, and the shaded roll-off region
 * carries a region tip, as dynamic properties for the view's tooltips. ReadableNumber formats the
 * numbers in titles and legends.
 */
#include "ui/plot_charts.h"

#include <QAreaSeries>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>

#include "common/quantity_names.h"
#include "ui/plot_view.h"
#include "ui/qt_text.h"

namespace quenmar::ui {
namespace {

// One colour per trace, the primary first; the secondaries follow by row.
const std::array<QColor, 1 + calc::kSecondaryCount> kWindingColours = {
    QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c),
    QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b)};
const QColor kFluxColour(0x94, 0x67, 0xbd);
const QColor kCurveColour(0x1f, 0x77, 0xb4);
const QColor kCatalogueColour(0x33, 0x33, 0x33);
const QColor kOperatingColour(0xd6, 0x27, 0x28);
const QColor kBeyondColour(0x80, 0x80, 0x80, 0x50);

// OverlayCurrents divides the axis top by this factor to get back a value no lower than the peak
// ShowCurrents drew, because RoundedTop only rounds up.
constexpr double kHeadroom = 1.08;    // room above the highest value of a linear axis
constexpr double kRollOffTop = 1.05;  // the retained fraction's axis, 0 ... 1.05
constexpr int kLineWidth = 2;         // [px]
constexpr double kLogAxisSlack = 1e-9;
// Up to four decades, the log axis also draws eight minor lines per decade, at 2 … 9 times each
// power of ten.
constexpr double kMaxDecadesWithMinorLines = 4;
const QColor kMinorGridColour(0xec, 0xec, 0xec);

// Caps the decimals: 0.0000012345 would want 8 decimals for three significant digits, gets 6 and
// reads 0.000001.
constexpr int kMaxDecimals = 6;
// More legend entries than this and the legend stands beside the plot, one a line,
// so that every rms value stays readable on a narrow chart.
constexpr int kLegendBelowMax = 3;

QString Number(double v, int significant = 3) { return ReadableNumber(v, significant); }

// The legend of a chart of currents: under the plot while it holds few
// entries, beside it, one a line, when more would be cut short.
void PlaceLegend(QChart& chart) {
  const qsizetype entries = chart.legend()->markers().size();
  // Example: a primary plus two secondaries is 3 entries, kept below the plot; their three
  // simulated overlays make 6 and move the legend to the right.
  chart.legend()->setAlignment(entries > kLegendBelowMax ? Qt::AlignRight : Qt::AlignBottom);
}

QString Tesla(double v) { return ReadableNumber(v, 3, true); }

// The step of a linear axis that gives about five labelled ticks: 1, 2 or 5
// times a power of ten, and the decimals its labels need.
struct Ticks {
  double step;
  int decimals;
};
// Aims at five intervals and picks the multiple (1, 2, 5 or 10) of the decade nearest to span/5 by
// ratio. For span 7.3, raw is 1.46 and 2 is nearest, so the step is 2 with no decimals. For span
// 0.37, raw is 0.074 and 10 × 0.01 is nearest, so the step is 0.1 with one decimal. A span that is
// not positive and finite gives step 1.
Ticks NiceTicks(double span) {
  if (!(span > 0) || !std::isfinite(span)) return {1, 0};
  const double raw = span / 5;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double best = 1;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (std::abs(std::log(m * magnitude / raw)) < std::abs(std::log(best * magnitude / raw)))
      best = m;
  const double step = best * magnitude;
  // The 1e-9 keeps a step like 0.1, whose logarithm may come out a hair under -1, from asking for
  // a second decimal.
  return {step, std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)))};
}

void ApplyTicks(QValueAxis* axis, double min, double max) {
  const Ticks t = NiceTicks(max - min);
  // Anchored at 0, the dynamic ticks fall on whole multiples of the step, whatever the range's
  // ends.
  axis->setTickAnchor(0);
  axis->setTickInterval(t.step);
  axis->setLabelFormat(QStringLiteral("%.%1f").arg(t.decimals));
}

// A linear axis with ticks at round values, kept round while zooming.
QValueAxis* LinearAxis(const QString& title, double min, double max) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setRange(min, max);
  ApplyTicks(axis, min, max);
  // The context object is the axis itself, so the connection ends when ClearChart deletes the
  // axis.
  QObject::connect(axis, &QValueAxis::rangeChanged, axis,
                   [axis](qreal lo, qreal hi) { ApplyTicks(axis, lo, hi); });
  return axis;
}

// The top of a linear axis from 0: the highest value with some room, rounded up to a tick.
double RoundedTop(double highest) {
  // Example: a highest of 3.2 gives a top of 3.456, whose step is 0.5, so it rounds up to 3.5. A
  // highest of zero or below gives a top of 1 to round.
  const double top = highest > 0 ? highest * kHeadroom : 1;
  const double step = NiceTicks(top).step;
  return std::ceil(top / step) * step;
}

// A logarithmic axis from one power of ten to another, labelled at each,
// with minor lines at 2 ... 9 times them when there are few decades.
QLogValueAxis* LogAxis(const QString& title, double min, double max) {
  auto* axis = new QLogValueAxis;
  axis->setTitleText(title);
  axis->setBase(10);
  // A hair wider: the axis finds its first label by rounding up the
  // logarithm of its minimum, which for 0.001 comes out a hair above -3.
  axis->setRange(min * (1 - kLogAxisSlack), max * (1 + kLogAxisSlack));
  axis->setLabelFormat(QStringLiteral("%.8g"));
  if (std::log10(max / min) <= kMaxDecadesWithMinorLines) axis->setMinorTickCount(8);
  axis->setMinorGridLinePen(QPen(kMinorGridColour));
  return axis;
}

// Callers add x and y to the chart with AddAxes first; the series goes into the chart before its
// axes are attached.
void Attach(QChart& chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
  chart.addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
}

void AddAxes(QChart& chart, QAbstractAxis* x, QAbstractAxis* y) {
  chart.addAxis(x, Qt::AlignBottom);
  chart.addAxis(y, Qt::AlignLeft);
}

QLineSeries* Line(const QString& name, const QString& tipName, const QColor& colour) {
  auto* s = new QLineSeries;
  s->setName(name);
  // PlotView::tipAt reads this property as the first line of the tooltip, so the legend text and
  // the tip name can differ.
  s->setProperty(kTipNameProperty, tipName);
  QPen pen(colour);
  pen.setWidth(kLineWidth);
  s->setPen(pen);
  return s;
}

QScatterSeries* Markers(const QString& name, const QString& tipName, const QColor& colour,
                        double size, QScatterSeries::MarkerShape shape) {
  auto* s = new QScatterSeries;
  s->setName(name);
  s->setProperty(kTipNameProperty, tipName);
  s->setColor(colour);
  s->setBorderColor(colour);
  s->setMarkerSize(size);
  s->setMarkerShape(shape);
  return s;
}

// replace() swaps in all points at once, dropping any the series held, and the waveform is drawn
// as straight lines between its corners.
void AppendCorners(QXYSeries& s, const curves::Waveform& w) {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(w.corners.size()));
  for (const curves::WaveCorner& c : w.corners) points.append({c.t, c.value});
  s.replace(points);
}

void AppendCurve(QXYSeries& s, const std::vector<curves::CurvePoint>& curve) {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(curve.size()));
  for (const curves::CurvePoint& p : curve) points.append({p.x, p.y});
  s.replace(points);
}

}  // namespace

// Example with three digits: 0.09996 has magnitude -2 and wants 4 decimals, giving 0.1000. That
// reads as magnitude -1, so it is redone with 3 decimals, 0.100, and stripped to 0.1 unless zeros
// are kept. Large values get no decimals: 1234.4 prints 1234.
QString ReadableNumber(double v, int significant, bool keepZeros) {
  if (!std::isfinite(v)) return QStringLiteral("—");
  if (v == 0) return QStringLiteral("0");
  const int magnitude = static_cast<int>(std::floor(std::log10(std::abs(v))));
  const int decimals = std::clamp(significant - 1 - magnitude, 0, kMaxDecimals);
  // Rounding may carry into the next decade (0.09996 -> 0.1000): one decimal fewer then.
  QString text = QString::number(v, 'f', decimals);
  const int shown = static_cast<int>(std::floor(std::log10(std::abs(text.toDouble()))));
  if (shown > magnitude && decimals > 0) text = QString::number(v, 'f', decimals - 1);
  // Only text with a point is trimmed, so the zeros of 1200 stay.
  if (!keepZeros && text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  return text;
}

QString SupplyPointWord(calc::SupplyPoint p) {
  switch (p) {
    case calc::SupplyPoint::Min:
      return QStringLiteral("мин.");
    case calc::SupplyPoint::Nom:
      return QStringLiteral("ном.");
    case calc::SupplyPoint::Max:
      return QStringLiteral("макс.");
  }
  return {};
}

// removeAllSeries deletes the series, while removeAxis only hands the axis back, hence the
// explicit delete. Resetting the zoom first makes isZoomed() false again, which PlotView needs
// before it remembers the new spans.
void ClearChart(QChart& chart) {
  chart.zoomReset();
  chart.removeAllSeries();
  for (QAbstractAxis* axis : chart.axes()) {
    chart.removeAxis(axis);
    delete axis;
  }
  chart.setTitle({});
}

void ShowCurrents(QChart& chart, const curves::DesignWaveforms& w, double bus, bool acMains) {
  ClearChart(chart);
  // On AC mains the supply field holds the rms voltage; the primary sees the rectified bus.
  chart.setTitle((acMains ? QStringLiteral("Токи обмоток за период (питание %1, выпрямленное %2 В)")
                          : QStringLiteral("Токи обмоток за период (питание %1, %2 В)"))
                     .arg(SupplyPointWord(w.point), Number(bus, 4)));
  double highest = w.primary.Peak();
  for (const auto& s : w.secondaries)
    if (s) highest = std::max(highest, s->Peak());
  auto* x = LinearAxis(QStringLiteral("Время, мкс"), 0, w.period);
  auto* y = LinearAxis(QStringLiteral("Ток, А"), 0, RoundedTop(highest));
  AddAxes(chart, x, y);

  auto add = [&](const curves::Waveform& wave, const QString& name, const QColor& colour) {
    QLineSeries* s =
        Line(QStringLiteral("%1: %2 %3 А").arg(name, ToQString(common::names::kRmsWord), Number(wave.Rms())), name, colour);
    AppendCorners(*s, wave);
    Attach(chart, s, x, y);
  };
  add(w.primary, QStringLiteral("I1"), kWindingColours[0]);
  // Colours follow the row, so a secondary keeps its colour when an earlier row is absent.
  for (std::size_t row = 0; row < calc::kSecondaryCount; ++row)
    if (w.secondaries[row])
      add(*w.secondaries[row], QStringLiteral("I2%1").arg(row + 1), kWindingColours[row + 1]);
  PlaceLegend(chart);
}

void OverlayCurrents(QChart& chart, const SimulatedCurrents& c) {
  const auto xs = chart.axes(Qt::Horizontal), ys = chart.axes(Qt::Vertical);
  // There is nothing to draw on unless ShowCurrents has built the axes.
  if (xs.isEmpty() || ys.isEmpty()) return;
  auto* y = qobject_cast<QValueAxis*>(ys.first());
  double highest = y ? y->max() / kHeadroom : 0, lowest = 0;
  auto add = [&](const std::vector<double>& values, const QString& name, const QColor& colour) {
    // A trace whose length differs from t, or that is empty, is skipped, so an unsimulated
    // secondary adds no entry.
    if (values.size() != c.t.size() || values.empty()) return;
    QLineSeries* s = Line(name, name, colour);
    QPen pen = s->pen();
    pen.setStyle(Qt::DashLine);
    s->setPen(pen);
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
      points.append(QPointF(c.t[i], values[i]));
      highest = std::max(highest, values[i]);
      lowest = std::min(lowest, values[i]);
    }
    s->replace(points);
    Attach(chart, s, xs.first(), ys.first());
  };
  add(c.primary, QStringLiteral("I1 модель"), kWindingColours[0]);
  for (std::size_t row = 0; row < calc::kSecondaryCount; ++row)
    add(c.secondaries[row], QStringLiteral("I2%1 модель").arg(row + 1), kWindingColours[row + 1]);
  PlaceLegend(chart);  // the simulated traces double the entries
  if (y) {
    // Example: a lowest of -0.3 gives a bottom of -RoundedTop(0.3) = -0.35, and the top covers
    // both the drawn and the simulated peaks.
    const double top = RoundedTop(highest);
    // Ringing may take a simulated current below zero.
    y->setRange(lowest < 0 ? -RoundedTop(-lowest) : 0.0, top);
  }
}

void ShowFlux(QChart& chart, const curves::DesignWaveforms& w) {
  ClearChart(chart);
  chart.setTitle(QStringLiteral("Индукция за период (питание %1)").arg(SupplyPointWord(w.point)));
  const double peak = w.flux.Peak();
  // Half of the peak minus the value at t = 0: a peak of 0.25 T with 0.05 T at the start gives a
  // Bac of 0.1 T.
  const double swing = 0.5 * (peak - w.flux.ValueAt(0));
  auto* x = LinearAxis(QStringLiteral("Время, мкс"), 0, w.period);
  auto* y = LinearAxis(QStringLiteral("Индукция, Тл"), 0, RoundedTop(peak));
  AddAxes(chart, x, y);
  QLineSeries* s = Line(QStringLiteral("B: пик %1 Тл, амплитуда переменной составляющей Bac %2 Тл")
                            .arg(Tesla(peak), Tesla(swing)),
                        QStringLiteral("B"), kFluxColour);
  AppendCorners(*s, w.flux);
  Attach(chart, s, x, y);
}

void ShowRollOff(QChart& chart, const curves::RollOffCurve& c, const QString& material) {
  ClearChart(chart);
  chart.setTitle(QStringLiteral("Спад проницаемости: %1").arg(material));
  auto* x = LogAxis(QStringLiteral("Напряженность поля H, А/м"), c.hMin, c.hMax);
  auto* y = LinearAxis(ToQString(common::names::kMuRetained), 0, kRollOffTop);
  AddAxes(chart, x, y);

  // With an end, the region from it to hMax is shaded over the whole height and added before the
  // curve and its points.
  if (c.end) {
    auto* upper = new QLineSeries;
    auto* lower = new QLineSeries;
    upper->append({{*c.end, kRollOffTop}, {c.hMax, kRollOffTop}});
    lower->append({{*c.end, 0}, {c.hMax, 0}});
    auto* beyond = new QAreaSeries(upper, lower);
    upper->setParent(beyond);  // gone with the area when the chart is cleared
    lower->setParent(beyond);
    beyond->setName(QStringLiteral("За кривой"));
    // PlotView::tipAt shows this text when the cursor is over the shaded x range and no trace lies
    // near.
    beyond->setProperty(
        kRegionTipProperty,
        QStringLiteral("За пределами кривой материала (от %1 А/м):\nрасчет прерывается")
            .arg(Number(*c.end, 6)));
    beyond->setBrush(kBeyondColour);
    beyond->setPen(Qt::NoPen);
    Attach(chart, beyond, x, y);
  }
  QLineSeries* curve =
      Line(QStringLiteral("Кривая материала"), QStringLiteral("Кривая материала"), kCurveColour);
  AppendCurve(*curve, c.points);
  Attach(chart, curve, x, y);
  // The title names the material: the legend keeps its room for the rest.
  chart.legend()->markers(curve).first()->setVisible(false);
  QScatterSeries* catalogue =
      Markers(QStringLiteral("Точки каталога"), QStringLiteral("Точка каталога"), kCatalogueColour,
              7, QScatterSeries::MarkerShapeCircle);
  AppendCurve(*catalogue, c.catalogue);
  Attach(chart, catalogue, x, y);
  // The operating point, when known, is a 12 px square beside the 7 px catalogue circles, with its
  // numbers in the legend.
  if (c.operating) {
    QScatterSeries* op = Markers(QStringLiteral("Рабочая точка: %1 А/м; %2")
                                     .arg(Number(c.operating->x, 4), Number(c.operating->y)),
                                 QStringLiteral("Рабочая точка"), kOperatingColour, 12,
                                 QScatterSeries::MarkerShapeRectangle);
    op->append(c.operating->x, c.operating->y);
    Attach(chart, op, x, y);
  }
}

void ShowLoss(QChart& chart, const curves::LossCurve& c, const QString& material, calc::SupplyPoint p) {
  ClearChart(chart);
  chart.setTitle(QStringLiteral("Удельные потери: %1, %2 кГц (питание %3)")
                     .arg(material, Number(c.F, 4), SupplyPointWord(p)));
  // The loss axis runs between whole powers of ten around the curve and the operating point:
  // values from 20 to 800 give 10 … 1000. The bounds start at the operating value when it is
  // positive, else at 1.
  double low = c.operating && c.operating->y > 0 ? c.operating->y : 1, high = low;
  for (const curves::CurvePoint& p : c.points) {
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  auto* x = LogAxis(QStringLiteral("Амплитуда индукции Bac, Тл"), c.bMin, c.bMax);
  auto* y = LogAxis(QStringLiteral("Удельные потери, мВт/") + ToQString(common::names::kCubicCm),
                    std::pow(10.0, std::floor(std::log10(low))),
                    std::pow(10.0, std::ceil(std::log10(high))));
  AddAxes(chart, x, y);
  QLineSeries* curve =
      Line(QStringLiteral("Потери материала"), QStringLiteral("Потери материала"), kCurveColour);
  AppendCurve(*curve, c.points);
  Attach(chart, curve, x, y);
  if (c.operating) {
    QScatterSeries* op = Markers(QStringLiteral("Рабочая точка: Bac = %1 Тл, %2 мВт/%3")
                                     .arg(Tesla(c.operating->x), Number(c.operating->y), ToQString(common::names::kCubicCm)),
                                 QStringLiteral("Рабочая точка"), kOperatingColour, 12,
                                 QScatterSeries::MarkerShapeRectangle);
    op->append(c.operating->x, c.operating->y);
    Attach(chart, op, x, y);
  }
}

}  // namespace quenmar::ui
