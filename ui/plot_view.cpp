/*
 * Extends QChartView with mouse-driven zoom and hover tooltips for charts filled elsewhere. The
 * wheel zooms about the cursor, a dragged rectangle zooms to it, and a double click resets. Before
 * a zoom, the spans of the unzoomed axes are remembered; after it, keepWithinZoomBounds pulls each
 * first axis back between those spans divided by kMaxZoomIn and a widest zoom-out. On each mouse
 * move, tipAt looks for the nearest visible trace or marker and, failing that, a shaded region,
 * and shows its text as a tooltip.
 */
#include "ui/plot_view.h"

#include <QAbstractAxis>
#include <QAreaSeries>
#include <QLineF>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QValueAxis>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <QXYSeries>
#include <cmath>

namespace quenmar::ui {
namespace {

// Nearest starts at this distance, so only a series strictly closer than 10 px can win.
constexpr double kTipReach = 10;     // [px] how near the cursor a curve must be
constexpr double kWheelZoom = 1.25;  // per notch of the wheel

QString ValueText(double v) { return QString::number(v, 'g', 4); }

QString AxisTitle(QChart& chart, QAbstractSeries* series, Qt::Orientation o) {
  const QList<QAbstractAxis*> axes = chart.axes(o, series);
  return axes.isEmpty() ? QString() : axes.first()->titleText();
}

// The nearest series to the cursor and its value there.
struct Nearest {
  double distance = kTipReach;
  QXYSeries* series = nullptr;
  QPointF value;
};

// Only segments whose x rises and spans the cursor's x count; the value is interpolated linearly
// there, and only the vertical pixel gap is measured. Lines and scatter points share best, so the
// nearest of either kind wins.
void NearestOnLine(QChart& chart, QXYSeries* s, QPointF at, Nearest& best) {
  const QPointF cursor = chart.mapToValue(at, s);
  const QList<QPointF> points = s->points();
  for (qsizetype i = 1; i < points.size(); ++i) {
    const QPointF a = points[i - 1], b = points[i];
    if (!(a.x() < b.x() && a.x() <= cursor.x() && cursor.x() <= b.x())) continue;
    const QPointF value(cursor.x(),
                        a.y() + (b.y() - a.y()) * (cursor.x() - a.x()) / (b.x() - a.x()));
    const double distance = std::abs(chart.mapToPosition(value, s).y() - at.y());
    if (distance < best.distance) best = {distance, s, value};
  }
}

// Scatter points are measured by straight-line pixel distance to the cursor.
void NearestPoint(QChart& chart, QXYSeries* s, QPointF at, Nearest& best) {
  for (const QPointF& p : s->points()) {
    const double distance = QLineF(chart.mapToPosition(p, s), at).length();
    if (distance < best.distance) best = {distance, s, p};
  }
}

// The span of an axis: in its units, or in decades on a logarithmic one.
double Span(const QAbstractAxis* axis) {
  // Any other axis type gives 0, which rememberWholeSpans stores and keepWithinZoomBounds then
  // skips.
  if (const auto* v = qobject_cast<const QValueAxis*>(axis)) return v->max() - v->min();
  if (const auto* l = qobject_cast<const QLogValueAxis*>(axis)) return std::log10(l->max() / l->min());
  return 0;
}

// Sets the axis to span about its present centre.
void SetSpan(QAbstractAxis* axis, double span) {
  if (auto* v = qobject_cast<QValueAxis*>(axis)) {
    const double centre = 0.5 * (v->min() + v->max());
    v->setRange(centre - 0.5 * span, centre + 0.5 * span);
  } else if (auto* l = qobject_cast<QLogValueAxis*>(axis)) {
    // A log axis is centred in decades: 1 … 100 has centre 10, and a span of 4 sets it to 0.1 …
    // 1000.
    const double centre = 0.5 * (std::log10(l->min()) + std::log10(l->max()));
    l->setRange(std::pow(10.0, centre - 0.5 * span), std::pow(10.0, centre + 0.5 * span));
  }
}

QAbstractAxis* FirstAxis(const QChart& chart, Qt::Orientation o) {
  const QList<QAbstractAxis*> axes = chart.axes(o);
  return axes.isEmpty() ? nullptr : axes.first();
}

// The widest span [axis units or decades] the whole span may be zoomed out to.
double MostZoomedOut(double whole, bool log) { return log ? whole + 2 * kLogRoomDecades : whole * kMaxZoomOut; }

}  // namespace

PlotView::PlotView(QWidget* parent) : QChartView(parent) {
  setRenderHint(QPainter::Antialiasing);
  setRubberBand(QChartView::RectangleRubberBand);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  // Mouse only: Tab passes the charts by and goes on to the window's controls.
  setFocusPolicy(Qt::NoFocus);
  viewport()->setFocusPolicy(Qt::NoFocus);
}

void PlotView::resetZoom() { chart()->zoomReset(); }

void PlotView::rememberWholeSpans() {
  // Spans are only taken from the unzoomed chart; once it is zoomed, those of the whole chart
  // stay.
  if (chart()->isZoomed()) return;
  wholeX_ = Span(FirstAxis(*chart(), Qt::Horizontal));
  wholeY_ = Span(FirstAxis(*chart(), Qt::Vertical));
  logX_ = qobject_cast<QLogValueAxis*>(FirstAxis(*chart(), Qt::Horizontal)) != nullptr;
  logY_ = qobject_cast<QLogValueAxis*>(FirstAxis(*chart(), Qt::Vertical)) != nullptr;
}

void PlotView::keepWithinZoomBounds() {
  struct Bound {
    Qt::Orientation o;
    double whole;
    bool log;
  };
  for (const Bound& b : {Bound{Qt::Horizontal, wholeX_, logX_}, Bound{Qt::Vertical, wholeY_, logY_}}) {
    QAbstractAxis* axis = FirstAxis(*chart(), b.o);
    if (axis == nullptr || !(b.whole > 0)) continue;
    const double span = Span(axis);
    // Linear and log axes alike are kept no narrower than the whole divided by kMaxZoomIn. The
    // widest limit comes from MostZoomedOut, which adds decades on a log axis and applies a factor
    // on a linear one.
    if (span < b.whole / kMaxZoomIn)
      SetSpan(axis, b.whole / kMaxZoomIn);
    else if (span > MostZoomedOut(b.whole, b.log))
      SetSpan(axis, MostZoomedOut(b.whole, b.log));
  }
}

void PlotView::zoomAt(QPointF pos, double factor) {
  QChart* c = chart();
  rememberWholeSpans();
  const QRectF area = c->plotArea();
  QPointF at = c->mapFromScene(mapToScene(pos.toPoint()));
  // Over the axes or margins, the zoom centres on the plot instead.
  if (!area.contains(at)) at = area.center();
  // The point under the cursor stays where it is.
  const double f = 1 / factor;
  // Example: a plot 0 … 400 px wide, the cursor at 100 and factor 1.25 give f = 0.8, so the new
  // rectangle starts at 20 and is 320 wide, leaving the cursor a quarter of the way across as
  // before.
  c->zoomIn(QRectF(at.x() - (at.x() - area.left()) * f, at.y() - (at.y() - area.top()) * f,
                   area.width() * f, area.height() * f));
  keepWithinZoomBounds();
}

QString PlotView::tipAt(QPointF pos) const {
  QChart& c = *chart();
  const QPointF at = c.mapFromScene(mapToScene(pos.toPoint()));
  if (!c.plotArea().contains(at)) return {};
  Nearest best;
  for (QAbstractSeries* s : c.series()) {
    auto* xy = qobject_cast<QXYSeries*>(s);
    if (xy == nullptr || !xy->isVisible()) continue;
    if (xy->type() == QAbstractSeries::SeriesTypeScatter)
      NearestPoint(c, xy, at, best);
    else
      NearestOnLine(c, xy, at, best);
  }
  if (best.series != nullptr) {
    return best.series->property(kTipNameProperty).toString() + '\n' +
           AxisTitle(c, best.series, Qt::Horizontal) + ": " + ValueText(best.value.x()) + '\n' +
           AxisTitle(c, best.series, Qt::Vertical) + ": " + ValueText(best.value.y());
  }
  // A shaded region says what it means.
  for (QAbstractSeries* s : c.series()) {
    auto* area = qobject_cast<QAreaSeries*>(s);
    if (area == nullptr || area->upperSeries() == nullptr) continue;
    const QList<QPointF> edge = area->upperSeries()->points();
    const double x = c.mapToValue(at, area).x();
    // The tip covers the x range of the area's upper edge at any height.
    if (!edge.isEmpty() && edge.first().x() <= x && x <= edge.last().x())
      return area->property(kRegionTipProperty).toString();
  }
  return {};
}

void PlotView::wheelEvent(QWheelEvent* e) {
  const int delta = e->angleDelta().y();
  // A purely horizontal wheel turn goes to the base class.
  if (delta == 0) return QChartView::wheelEvent(e);
  zoomAt(e->position(), delta > 0 ? kWheelZoom : 1 / kWheelZoom);
  e->accept();
}

void PlotView::mousePressEvent(QMouseEvent* e) {
  rememberWholeSpans();  // a rectangle may follow
  QChartView::mousePressEvent(e);
}

void PlotView::mouseReleaseEvent(QMouseEvent* e) {
  QChartView::mouseReleaseEvent(e);
  // After the base class has applied a rubber-band zoom, the spans are brought back within bounds.
  keepWithinZoomBounds();
}

void PlotView::mouseDoubleClickEvent(QMouseEvent* e) {
  resetZoom();
  e->accept();
}

void PlotView::mouseMoveEvent(QMouseEvent* e) {
  QChartView::mouseMoveEvent(e);
  const QString tip = tipAt(e->position());
  if (tip.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(e->globalPosition().toPoint(), tip, this);
}

void PlotView::leaveEvent(QEvent* e) {
  QToolTip::hideText();
  QChartView::leaveEvent(e);
}

}  // namespace quenmar::ui
