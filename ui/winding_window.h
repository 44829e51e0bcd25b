// "Намотка и нагрев": the winding analysis of the session's design. It
// follows the session, showing each new run, and works out again when a
// setting changes.
#pragma once

#include <QWidget>
#include <optional>

#include "analysis/analysis.h"

class QDoubleSpinBox;
class QLabel;
class QStackedWidget;
class QTableView;

namespace quenmar::ui {

class DesignSession;
class RingView;
class WindingTableModel;
class CornerTableModel;

class WindingWindow : public QWidget {
  Q_OBJECT

 public:
  explicit WindingWindow(DesignSession& session);

  // The settings in the inputs.
  analysis::AnalysisSettings settings() const;
  // The analysis shown; nothing while a message stands in for it.
  const std::optional<analysis::Analysis>& analysis() const { return analysis_; }

  // Analyses the session's last run with the current settings and shows it.
  void Refresh();

 private:
  void BuildWindow();
  void ShowMessageInstead(const QString& text);
  void ShowAnalysis(const analysis::Analysis& analysis);

  DesignSession& session_;
  std::optional<analysis::Analysis> analysis_;

  QDoubleSpinBox* ambient_ = nullptr;
  QDoubleSpinBox* tolerance_ = nullptr;  // [%]
  QDoubleSpinBox* fillLimit_ = nullptr;
  QDoubleSpinBox* lossBudget_ = nullptr;  // [% of the output power]
  QStackedWidget* pages_ = nullptr;
  QLabel* message_ = nullptr;
  RingView* ring_ = nullptr;
  WindingTableModel* windings_ = nullptr;
  CornerTableModel* corners_ = nullptr;
  QTableView* windingTable_ = nullptr;
  QTableView* cornerTable_ = nullptr;
  QLabel* totals_ = nullptr;
  QLabel* verdict_ = nullptr;
};

}  // namespace quenmar::ui
