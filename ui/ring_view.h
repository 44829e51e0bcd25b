// The ring seen from above with its windings on the inner circumference:
// each layer a band of wire sections in its winding's colour, the hole that
// is left, and a legend. Scales with the widget.
#pragma once

#include <QWidget>
#include <optional>

#include "analysis/analysis.h"

namespace quenmar::ui {

class RingView : public QWidget {
  Q_OBJECT

 public:
  explicit RingView(QWidget* parent = nullptr);

  // The analysis of a design on core (nothing: an empty view).
  void SetAnalysis(const analysis::Analysis* analysis, const calc::CoreDimensions& core);

  QSize sizeHint() const override { return {360, 360}; }
  QSize minimumSizeHint() const override { return {220, 220}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<analysis::Analysis> analysis_;
  calc::CoreDimensions core_;
};

}  // namespace quenmar::ui
