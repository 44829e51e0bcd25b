/*
 * Runs a SPICE check of the session's last calculation and shows how far it deviates. The user
 * picks a supply point, a core model, a leakage percent and AC winding resistance, and bench()
 * builds a test bench from these. simulate() runs the simulation on a worker thread through
 * QtConcurrent and shows progress in periods. jobFinished() receives the outcome through a
 * QFutureWatcher, fills the comparison table and overlays the simulated currents on the calculated
 * ones. A shared atomic cancel flag links the Cancel button, the destructor and the promise's
 * cancellation to the simulator runner, and a non-null job_ marks a run in progress. The same
 * bench can also be saved as a netlist or as a subcircuit.
 */
#include "ui/simulation_window.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "common/file_io.h"
#include "curves/waveforms.h"
#include "project/project_file.h"
#include "spice/comparison.h"
#include "ui/design_session.h"
#include "ui/modal.h"
#include "ui/plot_charts.h"
#include "ui/plot_view.h"
#include "ui/qt_text.h"
#include "ui/tool_window_frame.h"
#include "ui/tool_windows.h"

namespace quenmar::ui {

namespace {

// Pairs an enum value with its label; the enum is stored as int item data, so settings() and
// setSettings() convert through currentData/findData whatever the item order.
struct PointChoice {
  calc::SupplyPoint point;
  const char* text;  // UTF-8
};
// This order is the combo box order, so Min is selected when the window opens.
constexpr PointChoice kPointChoices[] = {
    {calc::SupplyPoint::Min, "Мин."}, {calc::SupplyPoint::Nom, "Ном."}, {calc::SupplyPoint::Max, "Макс."}};

struct CoreChoice {
  spice::CoreModel core;
  const char* text;  // UTF-8
};
// RollOff comes first, so it is the core model used until the user picks another.
constexpr CoreChoice kCoreChoices[] = {
    {spice::CoreModel::RollOff, "Спад проницаемости под подмагничиванием"},
    {spice::CoreModel::Linear, "Линейный (L1 расчета)"},
};

// Backgrounds for the deviation column when spice::Classify gives Amber or Red.
const QColor kAmber(0xff, 0xd5, 0x80);
const QColor kRed(0xf4, 0x9a, 0x9a);

constexpr QSize kInitialSize(1180, 700);  // [px]: within a 1366 x 768 screen
constexpr QSize kChartMinimum(480, 320);  // [px]
// Initial splitter width of the table; the chart gets the rest of kInitialSize, 1180 - 470 = 710
// px.
constexpr int kTableWidth = 470;         // [px]: the four columns whole
constexpr int kTableMinimumWidth = 300;  // [px]

// Always prints exactly decimals digits, e.g. Fixed(2.5, 4) gives "2.5000".
QString Fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

}  // namespace

// The comparison, one row per quantity: calculated, simulated, deviation.
class ComparisonTableModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Resets the whole model instead of inserting rows, so passing an empty vector clears the table
  // and views drop every cached row.
  void setRows(std::vector<spice::ComparisonRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }

  // A flat table: only the invisible root has rows, so child indexes report none.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }

  // The section indexes kTitles directly, which holds only because columnCount limits horizontal
  // sections to 0..3.
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kTitles[] = {"Величина", "Расчет", "Моделирование", "Отклонение"};
    return QString::fromUtf8(kTitles[section]);
  }

  // The row index comes from the view, so it lies within rows_ for any valid index.
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const spice::ComparisonRow& r = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
      switch (index.column()) {
        case 0: return ToQString(spice::QuantityName(r));
        case 1: return Fixed(r.calculated, 4);
        case 2: return Fixed(r.simulated, 4);
        default:
          // A "+" is prefixed only for non-negative values, since negative numbers carry their own
          // minus: 2.345 gives "+2.3 %" and -1.26 gives "-1.3 %". A row without a deviation shows
          // a dash.
          return r.deviation ? (*r.deviation >= 0 ? QStringLiteral("+") : QString()) + Fixed(*r.deviation, 1) +
                                   QStringLiteral(" %")
                             : QStringLiteral("–");
      }
    }
    if (role == Qt::TextAlignmentRole && index.column() > 0)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // Only the deviation column is tinted; Plain returns an empty variant, so the view's own
    // background stays.
    if (role == Qt::BackgroundRole && index.column() == 3) {
      switch (spice::Classify(r)) {
        case spice::DeviationClass::Plain: return {};
        case spice::DeviationClass::Amber: return QBrush(kAmber);
        case spice::DeviationClass::Red: return QBrush(kRed);
      }
    }
    return {};
  }

 private:
  std::vector<spice::ComparisonRow> rows_;
};

// Parented to the session's home widget but flagged Qt::Window, so it is a separate top-level
// window that home owns; OpenSimulation finds it again as a direct child.
SimulationWindow::SimulationWindow(DesignSession& session)
    : QWidget(session.home(), Qt::Window), session_(session) {
  setObjectName(QStringLiteral("simulationWindow"));
  setWindowTitle(QStringLiteral("Моделирование"));

  pointBox_ = new QComboBox;
  pointBox_->setObjectName(QStringLiteral("supplyPointBox"));
  for (const PointChoice& c : kPointChoices) pointBox_->addItem(QString::fromUtf8(c.text), static_cast<int>(c.point));
  coreBox_ = new QComboBox;
  coreBox_->setObjectName(QStringLiteral("coreModelBox"));
  for (const CoreChoice& c : kCoreChoices) coreBox_->addItem(QString::fromUtf8(c.text), static_cast<int>(c.core));
  leakageBox_ = new QDoubleSpinBox;
  leakageBox_->setObjectName(QStringLiteral("leakageBox"));
  // The leakage input is limited to the range spice accepts and starts at its default percent.
  leakageBox_->setRange(spice::kLeakageLowest, spice::kLeakageHighest);
  leakageBox_->setDecimals(2);
  leakageBox_->setSingleStep(0.1);
  leakageBox_->setValue(spice::kDefaultLeakagePercent);
  acBox_ = new QCheckBox(QStringLiteral("Сопротивление обмоток с коэффициентом Доуэлла F_R"));
  acBox_->setObjectName(QStringLiteral("acResistanceBox"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Напряжение питания:"), pointBox_);
  form->addRow(QStringLiteral("Модель сердечника:"), coreBox_);
  form->addRow(QStringLiteral("Индуктивность рассеяния, % от L1:"), leakageBox_);
  form->addRow(QString(), acBox_);

  simulateButton_ = new QPushButton(QStringLiteral("Моделировать"));
  simulateButton_->setObjectName(QStringLiteral("simulateButton"));
  cancelButton_ = new QPushButton(QStringLiteral("Отмена"));
  cancelButton_->setObjectName(QStringLiteral("cancelButton"));
  saveNetlistButton_ = new QPushButton(QStringLiteral("Сохранить нетлист..."));
  saveNetlistButton_->setObjectName(QStringLiteral("saveNetlistButton"));
  saveSubcircuitButton_ = new QPushButton(QStringLiteral("Сохранить подсхему..."));
  saveSubcircuitButton_->setObjectName(QStringLiteral("saveSubcircuitButton"));
  for (QPushButton* b : {simulateButton_, cancelButton_, saveNetlistButton_, saveSubcircuitButton_})
    b->setAutoDefault(false);
  progress_ = new QProgressBar;
  progress_->setObjectName(QStringLiteral("progressBar"));
  // %v shows the bar's current value, which is the number of simulated periods.
  progress_->setFormat(QStringLiteral("%v периодов"));
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("statusLabel"));
  status_->setWordWrap(true);
  status_->setTextFormat(Qt::PlainText);

  auto* commands = new QHBoxLayout;
  commands->addWidget(simulateButton_);
  commands->addWidget(cancelButton_);
  commands->addWidget(progress_, 1);
  commands->addWidget(saveNetlistButton_);
  commands->addWidget(saveSubcircuitButton_);

  // The model is parented to the window, not to the view, so the window owns it.
  model_ = new ComparisonTableModel(this);
  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("comparisonTable"));
  table_->setModel(model_);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->setSelectionMode(QAbstractItemView::NoSelection);

  auto* chart = new QChart;
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setMargins(QMargins(4, 4, 4, 4));
  currents_ = new PlotView;
  currents_->setChart(chart);  // the view owns it
  currents_->setObjectName(QStringLiteral("currentsChart"));
  currents_->setMinimumSize(kChartMinimum);

  auto* split = new QSplitter;
  split->addWidget(table_);
  split->addWidget(currents_);
  split->setStretchFactor(1, 1);
  // Gives the table its full width at the initial window size; stretch factor 1 on the chart sends
  // any extra width there.
  split->setSizes({kTableWidth, kInitialSize.width() - kTableWidth});
  table_->setMinimumWidth(kTableMinimumWidth);

  auto* settingsRow = new QHBoxLayout;
  settingsRow->addLayout(form);
  settingsRow->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(settingsRow);
  layout->addLayout(commands);
  layout->addWidget(status_);
  layout->addWidget(split, 1);
  FrameToolWindow(*this, kInitialSize);

  connect(simulateButton_, &QPushButton::clicked, this, &SimulationWindow::simulate);
  connect(cancelButton_, &QPushButton::clicked, this, &SimulationWindow::cancel);
  connect(saveNetlistButton_, &QPushButton::clicked, this, &SimulationWindow::saveNetlist);
  connect(saveSubcircuitButton_, &QPushButton::clicked, this, &SimulationWindow::saveSubcircuit);
  // A fresh calculation in the session clears old results through designChanged.
  connect(&session_, &DesignSession::designCalculated, this, &SimulationWindow::designChanged);
  showIdle(QStringLiteral("Нажмите «Моделировать», чтобы проверить расчет в ngspice."));
}

// The flag is set before the wait so the runner can stop early; otherwise waitForFinished would
// block the GUI thread until the whole run ended.
SimulationWindow::~SimulationWindow() {
  // The simulator is killed and its thread waited for: nothing outlives the window.
  if (cancelFlag_) *cancelFlag_ = true;
  if (job_) job_->waitForFinished();
}

// Read fresh from the widgets at each call, so a bench or run always uses what is shown now.
spice::SpiceSettings SimulationWindow::settings() const {
  spice::SpiceSettings s;
  s.point = static_cast<calc::SupplyPoint>(pointBox_->currentData().toInt());
  s.core = static_cast<spice::CoreModel>(coreBox_->currentData().toInt());
  s.leakagePercent = leakageBox_->value();
  s.ac = acBox_->isChecked();
  return s;
}

void SimulationWindow::setSettings(const spice::SpiceSettings& s) {
  pointBox_->setCurrentIndex(pointBox_->findData(static_cast<int>(s.point)));
  coreBox_->setCurrentIndex(coreBox_->findData(static_cast<int>(s.core)));
  leakageBox_->setValue(s.leakagePercent);
  acBox_->setChecked(s.ac);
}

// job_ is set in simulate() and cleared at the start of jobFinished(), so this is true exactly
// while a worker is pending.
bool SimulationWindow::running() const { return job_ != nullptr; }

QString SimulationWindow::statusText() const { return status_->text(); }

// Names the bench after the design file (no suffix), the record's core field and the material
// name, or an empty name without a material. On failure the reason goes to the status line and
// Simulate is enabled again.
std::optional<spice::Bench> SimulationWindow::bench() {
  const present::CalcOutcome& o = session_.lastOutcome();
  const spice::DesignNames names{project::MakeDesignFileName(session_.record(), ""),
                                 session_.record()[record::Field::core],
                                 o.inputs.material ? std::string(o.inputs.material->name) : std::string()};
  auto b = spice::MakeDesignBench({o.inputs, o.solution, names}, settings());
  if (!b) {
    showIdle(ToQString(spice::Message(b.failure())));
    return std::nullopt;
  }
  return std::move(b.value());
}

// A second click while running is ignored. The bench is built first only to check and report a
// design that cannot be simulated, so no thread starts for it.
void SimulationWindow::simulate() {
  if (job_) return;
  const present::CalcOutcome& o = session_.lastOutcome();
  if (!bench()) return;  // told in the status line
  // Inputs, solution, settings and program path are copied by value into the worker, which must
  // not touch the session or the widgets while the GUI thread changes them.
  const calc::DesignInputs inputs = o.inputs;
  const calc::Solution solution = o.solution;
  const spice::SpiceSettings s = settings();
  const std::filesystem::path program = program_;
  // A new flag for each run; the worker holds its own shared_ptr, so the flag outlives cancelFlag_
  // being replaced by a later run.
  cancelFlag_ = std::make_shared<std::atomic<bool>>(false);
  const auto flag = cancelFlag_;

  // Earlier results are cleared before starting, so a failed run never leaves stale rows or
  // curves.
  simulation_.reset();
  model_->setRows({});
  ClearChart(*currents_->chart());
  progress_->setRange(0, spice::kDefaultPeriodLimit);
  progress_->setValue(0);
  status_->setText(QStringLiteral("Моделирование..."));
  job_ = new QFutureWatcher<SimulationJob>(this);
  connect(job_, &QFutureWatcherBase::progressValueChanged, progress_, &QProgressBar::setValue);
  connect(job_, &QFutureWatcherBase::finished, this, &SimulationWindow::jobFinished);
  job_->setFuture(QtConcurrent::run([inputs, solution, s, program, flag](QPromise<SimulationJob>& promise) {
    promise.setProgressRange(0, spice::kDefaultPeriodLimit);
    spice::SimulationOptions options;
    options.runner.program = program;
    options.runner.cancel = flag.get();
    // Runs on the worker: it turns a cancelled future (from cancel()) into the runner's flag and
    // clamps the period count so the bar never passes kDefaultPeriodLimit. Capturing by reference
    // is valid because SimulateDesign returns before this frame ends.
    options.progress = [&promise, &flag](int periods) {
      if (promise.isCanceled()) *flag = true;
      promise.setProgressValue(std::min(periods, spice::kDefaultPeriodLimit));
    };
    // The names part is left empty here, unlike in bench().
    const auto r = spice::SimulateDesign({inputs, solution, {}}, s, options);
    SimulationJob job;
    if (r)
      job.simulation = *r;
    else
      job.failure = r.failure();
    promise.addResult(std::move(job));
  }));
  // Simulate stays disabled until showIdle() runs from jobFinished().
  simulateButton_->setEnabled(false);
  cancelButton_->setEnabled(true);
}

// Sets the runner's flag and cancels the future; either step does nothing when no run exists.
void SimulationWindow::cancel() {
  if (cancelFlag_) *cancelFlag_ = true;
  if (job_) job_->cancel();
}

void SimulationWindow::jobFinished() {
  // job_ is cleared first, so running() is already false for anything reacting to
  // simulationFinished. deleteLater keeps the watcher alive long enough to read its future here.
  QFutureWatcher<SimulationJob>* job = std::exchange(job_, nullptr);
  job->deleteLater();
  const QFuture<SimulationJob> future = job->future();
  // A future with no result is reported as a cancelled run, built with reason Cancelled and zero
  // periods.
  if (future.resultCount() == 0) {
    showIdle(ToQString(spice::Message({spice::SpiceReason::Cancelled, 0, {}, {}})));
  } else {
    const SimulationJob result = future.result();
    if (result.simulation)
      showSimulation(*result.simulation);
    else
      showIdle(ToQString(spice::Message(*result.failure)));
  }
  // Emitted only after the window is idle and showing its outcome.
  emit simulationFinished();
}

void SimulationWindow::showIdle(const QString& status) {
  status_->setText(status);
  simulateButton_->setEnabled(true);
  cancelButton_->setEnabled(false);
}

void SimulationWindow::showSimulation(const spice::Simulation& s) {
  simulation_ = s;
  model_->setRows(spice::Compare(s));
  // The bar's range becomes the periods actually run, so it ends full even when that count differs
  // from the limit.
  progress_->setRange(0, s.periods);
  progress_->setValue(s.periods);
  showIdle(QStringLiteral("Периодов: %1 (%2), %3 с. Отклонение до %4 % - без цвета, до %5 % - желтым, больше - "
                          "красным.")
               .arg(s.periods)
               .arg(s.steady ? QStringLiteral("установившийся режим") : QStringLiteral("установившийся режим не достигнут"))
               .arg(Fixed(s.seconds, 2))
               .arg(spice::kPlainDeviation)
               .arg(spice::kAmberDeviation));
  const present::CalcOutcome& o = session_.lastOutcome();
  // The calculated waveforms come from the same supply point the simulation used; if none can be
  // made, the table and status stay but the chart stays empty.
  const auto w = curves::MakeWaveforms(o.inputs, o.solution.result(), s.settings.point);
  if (!w) return;
  ShowCurrents(*currents_->chart(), *w, o.solution.result().At(s.settings.point).bus, o.inputs.acMains);
  SimulatedCurrents c;
  c.t = s.last.t;
  c.primary = s.last.primary;
  // outputs[k].row is 1-based, so the secondary for row 2 goes into secondaries[1]; the loop stops
  // at the shorter of the two lists.
  for (std::size_t k = 0; k < s.simulated.outputs.size() && k < s.last.secondaries.size(); ++k)
    c.secondaries[static_cast<std::size_t>(s.simulated.outputs[k].row) - 1] = s.last.secondaries[k];
  OverlayCurrents(*currents_->chart(), c);
  currents_->resetZoom();
}

void SimulationWindow::designChanged() {
  // A simulation shown belongs to the design before; one running goes on
  // with the design it started from and is shown when it ends.
  if (job_) return;
  simulation_.reset();
  model_->setRows({});
  ClearChart(*currents_->chart());
  showIdle(QStringLiteral("Расчет изменился. Нажмите «Моделировать», чтобы проверить его в ngspice."));
}

// Writes the same bench a run would use, with the answer state, kUserBenchPeriods and the raw file
// name written into the netlist text.
void SimulationWindow::saveNetlist() {
  const auto b = bench();
  if (!b) return;
  saveText(QStringLiteral("Сохранить нетлист"), QStringLiteral("Нетлист SPICE (*.cir)"), ".cir",
           spice::WriteBench(*b, spice::AnswerState(*b), spice::kUserBenchPeriods, spice::kRawFileName));
}

void SimulationWindow::saveSubcircuit() {
  const auto b = bench();
  if (!b) return;
  // Saves only the magnetic part of the bench as a subcircuit.
  saveText(QStringLiteral("Сохранить подсхему"), QStringLiteral("Подсхема SPICE (*.lib)"), ".lib",
           spice::WriteSubcircuit(b->magnetic));
}

// Suggests the design's file name with the suffix in the current directory. A cancelled dialog
// writes nothing, and a write failure is shown in a message box.
void SimulationWindow::saveText(const QString& title, const QString& filter, const char* suffix,
                                const std::string& text) {
  QFileDialog dialog(this, title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(filter);
  dialog.selectFile(QDir::current().filePath(ToQString(project::MakeDesignFileName(session_.record(), suffix))));
  if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().front();
  // The path goes through UTF-8 into a char8_t string, so non-ASCII file names reach
  // std::filesystem::path intact.
  const std::u8string u8(reinterpret_cast<const char8_t*>(path.toUtf8().constData()));
  if (const common::Status<common::FileError> s = common::WriteFileBytes(std::filesystem::path(u8), text); !s)
    ShowMessage(this, ToQString(present::kMessageTitle), ToQString(Message(s.failure())));
}

// One window per home widget: it is created on first use and then reused, keeping its settings and
// results.
void OpenSimulation(DesignSession& session) {
  auto* window = session.home()->findChild<SimulationWindow*>(QString(), Qt::FindDirectChildrenOnly);
  if (window == nullptr) window = new SimulationWindow(session);
  PresentToolWindow(*window);
}

}  // namespace quenmar::ui
