// The tables of the winding analysis window: one row per winding, and the
// tolerance corners as columns. Each cell shows a rounded text and keeps the
// engine's number under kValueRole.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <optional>

#include "analysis/analysis.h"

namespace quenmar::ui {

// The unrounded number behind a cell (a double), or nothing for a text.
inline constexpr int kValueRole = Qt::UserRole + 1;

// Numbers as the window shows them: fixed decimals, or four significant
// digits for values that span decades (ohms, watts); a dash when not finite.
QString FixedText(double value, int decimals);
QString SignificantText(double value);

// The colour a winding is drawn and listed in.
QColor WindingColour(int row);

// A table over one analysis, which it keeps a copy of; nullptr empties it.
class AnalysisTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetAnalysis(const analysis::Analysis* analysis);

 protected:
  std::optional<analysis::Analysis> analysis_;
};

class WindingTableModel : public AnalysisTableModel {
  Q_OBJECT

 public:
  using AnalysisTableModel::AnalysisTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

class CornerTableModel : public AnalysisTableModel {
  Q_OBJECT

 public:
  using AnalysisTableModel::AnalysisTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

}  // namespace quenmar::ui
