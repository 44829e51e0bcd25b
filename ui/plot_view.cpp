#include "ui/plot_view.h"

#include <QAbstractAxis>
#include <QAreaSeries>
#include <QLineF>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <QXYSeries>

namespace quenmar::ui {
namespace {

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

void NearestPoint(QChart& chart, QXYSeries* s, QPointF at, Nearest& best) {
  for (const QPointF& p : s->points()) {
    const double distance = QLineF(chart.mapToPosition(p, s), at).length();
    if (distance < best.distance) best = {distance, s, p};
  }
}

}  // namespace

PlotView::PlotView(QWidget* parent) : QChartView(parent) {
  setRenderHint(QPainter::Antialiasing);
  setRubberBand(QChartView::RectangleRubberBand);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
}

void PlotView::resetZoom() { chart()->zoomReset(); }

void PlotView::zoomAt(QPointF pos, double factor) {
  QChart* c = chart();
  const QRectF area = c->plotArea();
  QPointF at = c->mapFromScene(mapToScene(pos.toPoint()));
  if (!area.contains(at)) at = area.center();
  // The point under the cursor stays where it is.
  const double f = 1 / factor;
  c->zoomIn(QRectF(at.x() - (at.x() - area.left()) * f, at.y() - (at.y() - area.top()) * f,
                   area.width() * f, area.height() * f));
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
    if (!edge.isEmpty() && edge.first().x() <= x && x <= edge.last().x())
      return area->property(kRegionTipProperty).toString();
  }
  return {};
}

void PlotView::wheelEvent(QWheelEvent* e) {
  const int delta = e->angleDelta().y();
  if (delta == 0) return QChartView::wheelEvent(e);
  zoomAt(e->position(), delta > 0 ? kWheelZoom : 1 / kWheelZoom);
  e->accept();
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
