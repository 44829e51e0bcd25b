// "Подбор сердечника": the session's design swept over every library core,
// material and stack count, the feasible candidates in a sortable table. A
// candidate is applied through the session as the user would pick it in the
// main window. The sweep follows the design and the filters; a large
// library is swept off the GUI thread with a progress bar and "Отмена".
#pragma once

#include <QThreadPool>
#include <QWidget>
#include <optional>

#include "picker/core_picker.h"

class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QTableView;
class QTimer;
template <class T>
class QFutureWatcher;

namespace quenmar::ui {

class DesignSession;
class CandidateTableModel;

// A library with more cores than this is swept on a worker thread.
inline constexpr std::size_t kThreadedSweepCores = 300;
// Edits of the filters come to rest for this long before the sweep runs again [ms].
inline constexpr int kRerunDelayMs = 200;

class CorePickerWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CorePickerWindow(DesignSession& session);
  ~CorePickerWindow() override;

  // Sweeps the session's design (its record and options) with the
  // filters' settings; on a worker thread for a large library.
  void Rerun();
  // A sweep is running on the worker thread.
  bool running() const { return job_ != nullptr; }
  const picker::RankCounts& counts() const { return counts_; }

 protected:
  void hideEvent(QHideEvent* e) override;
  // Enter on the table applies the chosen row, as a double click does.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildWindow();
  picker::PickerSettings Settings() const;
  void ScheduleRerun();
  void JobFinished();
  void ShowRanking(picker::Ranking ranking);
  void FitTable();
  void ShowCancelled();
  void ShowRunning(bool running);
  std::optional<picker::Candidate> SelectedCandidate() const;
  void Select(const picker::Candidate& c);
  void Apply(const QModelIndex& index);
  void UpdateButtons();

  DesignSession& session_;
  CandidateTableModel* model_ = nullptr;
  QSortFilterProxyModel* proxy_ = nullptr;
  QTableView* table_ = nullptr;
  QSpinBox* maxStack_ = nullptr;
  QDoubleSpinBox* maxRise_ = nullptr;
  QDoubleSpinBox* maxFill_ = nullptr;
  QDoubleSpinBox* handFill_ = nullptr;    // the hand-winding fill limit of the analysis
  QDoubleSpinBox* lossBudget_ = nullptr;  // [% of the output power]
  QDoubleSpinBox* ambient_ = nullptr;     // [°C]
  QListWidget* materials_ = nullptr;
  QLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QPushButton* apply_ = nullptr;
  QTimer* rerunTimer_ = nullptr;
  picker::RankCounts counts_;
  bool columnsSized_ = false;
  // One sweep at a time; a cancelled one ends at its next core.
  QThreadPool pool_;
  QFutureWatcher<picker::Ranking>* job_ = nullptr;
};

}  // namespace quenmar::ui
