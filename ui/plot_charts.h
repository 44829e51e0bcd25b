// The four charts of the plots window, filled from the curves' numbers: each
// function replaces whatever the chart showed with new series and axes.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "curves/material_curves.h"
#include "curves/waveforms.h"

class QChart;

namespace quenmar::ui {

// The supply point's word in titles ("мин." ...).
QString SupplyPointWord(calc::SupplyPoint p);

// Currents of the windings over one period, their rms in the legend; bus [V]
// is the voltage across the primary's supply, the rectified bus on AC mains.
void ShowCurrents(QChart& chart, const curves::DesignWaveforms& w, double bus, bool acMains);
// Simulated currents of one period [A] at t [us], drawn dashed over what
// ShowCurrents drew, in the same colours; the axis grows to take them.
struct SimulatedCurrents {
  std::vector<double> t;
  std::vector<double> primary;
  std::array<std::vector<double>, calc::kSecondaryCount> secondaries;  // by row; empty: not simulated
};
void OverlayCurrents(QChart& chart, const SimulatedCurrents& c);
// Flux density over one period, its peak and swing in the legend.
void ShowFlux(QChart& chart, const curves::DesignWaveforms& w);
// The material's roll-off, its catalogue points, the operating point and,
// shaded, the field strengths beyond the curve.
void ShowRollOff(QChart& chart, const curves::RollOffCurve& c, const QString& material);
// The material's loss density against the flux swing, and the operating
// point at the supply point p, which the title names.
void ShowLoss(QChart& chart, const curves::LossCurve& c, const QString& material, calc::SupplyPoint p);

// A number as a user reads it: fixed-point with `significant` significant
// digits, never an exponent; trailing zeros are dropped unless kept (flux
// densities keep them, to read alike in every window: 0.190 beside 0.201).
QString ReadableNumber(double v, int significant = 3, bool keepZeros = false);

// Nothing: no series, no axes.
void ClearChart(QChart& chart);

}  // namespace quenmar::ui
