// One chart of the plots window: the mouse wheel zooms about the cursor, a
// double-click (or resetZoom) shows the whole chart again, a dragged
// rectangle zooms into it, and a tooltip names the value of the curve or
// point under the cursor.
#pragma once

#include <QChartView>
#include <QString>

namespace quenmar::ui {

class PlotView : public QChartView {
  Q_OBJECT

 public:
  explicit PlotView(QWidget* parent = nullptr);

  void resetZoom();
  // Zooms by factor (> 1: in) about pos [view pixels].
  void zoomAt(QPointF pos, double factor);
  // The tooltip for the cursor at pos [view pixels]: the nearest series
  // within a few pixels, its name and the value there; empty when none.
  QString tipAt(QPointF pos) const;

 protected:
  void wheelEvent(QWheelEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
};

// Series properties the tooltip reads.
inline constexpr char kTipNameProperty[] = "quenmarTipName";      // the series' short name
inline constexpr char kRegionTipProperty[] = "quenmarRegionTip";  // an area series: its text

}  // namespace quenmar::ui
