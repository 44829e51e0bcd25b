// "Графики": the currents of the windings and the flux density over one
// period at a chosen supply point, the material's permeability roll-off and
// its core-loss curve with the design's operating points. The window
// follows the design session: it redraws after every run of the calculation.
#pragma once

#include <QWidget>
#include <array>
#include <cstddef>

#include "calc/design.h"

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace quenmar::ui {

class DesignSession;
class PlotView;

// The charts by place: the top row shows one period, the bottom row the material.
enum class PlotKind : std::uint8_t { Currents, Flux, RollOff, Loss };
inline constexpr std::size_t kPlotCount = 4;

class PlotsWindow : public QWidget {
  Q_OBJECT

 public:
  // A window of its own beside the session's home window; it follows the session.
  explicit PlotsWindow(DesignSession& session);
  ~PlotsWindow() override;

  PlotView* view(PlotKind kind) const { return views_[static_cast<std::size_t>(kind)]; }
  // The four charts together: what "Сохранить изображение..." saves.
  QWidget* chartsArea() const { return charts_; }
  // True while a stopped design leaves nothing to draw; stopText() then says why.
  bool showsStop() const;
  QString stopText() const;

  calc::SupplyPoint supplyPoint() const;
  void setSupplyPoint(calc::SupplyPoint p);

  // Draws the session's last run again.
  void refresh();
  void resetZoom();
  // "Сохранить изображение...": asks for the file, writes the charts, reports a failure.
  void saveImage();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void drawWaveforms();
  void showStop(const QString& message);

  DesignSession& session_;
  bool stale_ = true;  // a run came while the window was hidden
  QComboBox* pointBox_ = nullptr;
  QPushButton* resetButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QWidget* charts_ = nullptr;
  QLabel* stopLabel_ = nullptr;
  std::array<PlotView*, kPlotCount> views_{};
};

}  // namespace quenmar::ui
