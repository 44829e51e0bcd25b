// "Моделирование": the session's design simulated by ngspice on its
// test bench, compared with the calculation. The settings choose the supply
// point, the core model, the leakage and the windings' resistance;
// "Моделировать" runs the simulation off the GUI thread with progress and
// "Отмена"; the table shows each quantity calculated and simulated with the
// deviation coloured, the chart the simulated currents of the last period
// over the calculated ones. The netlist of the bench and the subcircuit of
// the magnetic can be saved for the user's own simulator.
#pragma once

#include <QWidget>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

#include "spice/simulation.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
template <class T>
class QFutureWatcher;

namespace quenmar::ui {

class DesignSession;
class PlotView;
class ComparisonTableModel;

// What a simulation off the GUI thread hands back.
struct SimulationJob {
  std::optional<spice::Simulation> simulation;
  std::optional<common::Failure<spice::SpiceReason>> failure;
};

class SimulationWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SimulationWindow(DesignSession& session);
  ~SimulationWindow() override;

  spice::SpiceSettings settings() const;
  void setSettings(const spice::SpiceSettings& s);
  // The last simulation shown; nothing before one, after a failure and
  // after the design changed.
  const std::optional<spice::Simulation>& simulation() const { return simulation_; }
  bool running() const;
  QString statusText() const;
  PlotView* currentsView() const { return currents_; }
  QTableView* table() const { return table_; }

  // "Моделировать", "Отмена", "Сохранить нетлист...", "Сохранить подсхему...".
  void simulate();
  void cancel();
  void saveNetlist();
  void saveSubcircuit();

  // Test seam: the simulator's program (ngspice from PATH by default).
  void setSimulatorProgram(const std::filesystem::path& program) { program_ = program; }

 signals:
  // After a simulation ended: shown, failed or cancelled.
  void simulationFinished();

 private:
  void jobFinished();
  void showIdle(const QString& status);
  void showSimulation(const spice::Simulation& s);
  void designChanged();
  // The bench of the main window's design with the settings; a failure told in the status line.
  std::optional<spice::Bench> bench();
  void saveText(const QString& title, const QString& filter, const char* suffix, const std::string& text);

  DesignSession& session_;
  std::filesystem::path program_{"ngspice"};
  std::optional<spice::Simulation> simulation_;
  QFutureWatcher<SimulationJob>* job_ = nullptr;
  std::shared_ptr<std::atomic<bool>> cancelFlag_;

  QComboBox* pointBox_ = nullptr;
  QComboBox* coreBox_ = nullptr;
  QDoubleSpinBox* leakageBox_ = nullptr;
  QCheckBox* acBox_ = nullptr;
  QPushButton* simulateButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPushButton* saveNetlistButton_ = nullptr;
  QPushButton* saveSubcircuitButton_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* status_ = nullptr;
  ComparisonTableModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  PlotView* currents_ = nullptr;
};

}  // namespace quenmar::ui
