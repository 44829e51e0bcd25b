// One chart of the plots window: the mouse wheel zooms about the cursor, a
// double-click (or resetZoom) shows the whole chart again, a dragged
// rectangle zooms into it, and a tooltip names the value of the curve or
// point under the cursor. Zoom stays within kMaxZoomIn and kMaxZoomOut of the
// whole chart on each axis, where the data and the axis labels still read.
#pragma once

#include <QChartView>
#include <QString>

namespace quenmar::ui {

inline constexpr double kMaxZoomIn = 1000;  // three decades of magnification
inline constexpr double kMaxZoomOut = 10;   // one decade of room around the whole chart
inline constexpr double kLogRoomDecades = 2;  // on a logarithmic axis: decades beyond each end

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
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  // The spans of the whole chart, taken before its first zoom.
  void rememberWholeSpans();
  // Brings each axis back within the zoom bounds about its centre.
  void keepWithinZoomBounds();

  double wholeX_ = 0, wholeY_ = 0;  // axis units, decades on a logarithmic axis
  bool logX_ = false, logY_ = false;
};

// Series properties the tooltip reads.
inline constexpr char kTipNameProperty[] = "quenmarTipName";      // the series' short name
inline constexpr char kRegionTipProperty[] = "quenmarRegionTip";  // an area series: its text

}  // namespace quenmar::ui
