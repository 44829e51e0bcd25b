/*
 * Shows the core picker window: filter boxes and a material list above a sortable candidate table,
 * with a status line and the command buttons below. Each filter edit, material tick, and design
 * recalculation in the session while the window is visible restarts a single-shot timer, and its
 * timeout runs Rerun. Rerun reads the session's record, options and library with the current
 * settings. It then explains why there is nothing to check, ranks a small library at once, or runs
 * the ranking on a one-thread pool through job_, with progress and cancellation. JobFinished takes
 * the worker's result or shows the cancelled state. Apply sends the chosen candidate to the
 * session.
 */
#include "ui/core_picker_window.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QResizeEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

#include "analysis/analysis.h"
#include "calc/units.h"
#include "present/calculation.h"
#include "picker/rank_texts.h"
#include "ui/about_dialog.h"
#include "ui/candidate_table_model.h"
#include "ui/design_session.h"
#include "ui/modal.h"
#include "ui/qt_text.h"
#include "ui/tool_window_frame.h"
#include "ui/tool_windows.h"

namespace quenmar::ui {
namespace {

// Bounds of the temperature-rise box.
constexpr double kRiseLimitRange[] = {1, 1000};  // [K]
constexpr double kFillLimitRange[] = {0.01, 1};
// The analysis's own ranges: the picker's boxes take no value it refuses.
constexpr double kHandFillRange[] = {0.01, 1};
// The box shows the budget multiplied by calc::kPercent; Settings divides it back to the
// analysis's own scale.
constexpr double kLossBudgetRange[] = {analysis::kLossBudgetLowest * calc::kPercent,
                                       analysis::kLossBudgetHighest * calc::kPercent};  // [%]
// [px] room for some twenty candidates before the first ones set the columns
constexpr QSize kInitialSize(1160, 640);
constexpr int kMaterialRows = 6;
// Rounds up, so for example 17 materials give (17 + 5) / 6 = 3 columns.
constexpr int kMaterialColumns = (static_cast<int>(calc::kMaterialCount) + kMaterialRows - 1) / kMaterialRows;

// Upper-cases only the first character; an empty text stays empty.
QString Capitalized(std::string_view text) {
  QString s = ToQString(text);
  if (!s.isEmpty()) s[0] = s[0].toUpper();
  return s;
}

}  // namespace

// Parented to the session's home widget but made a separate top-level window; OpenCorePicker finds
// it again as a direct child of that widget.
CorePickerWindow::CorePickerWindow(DesignSession& session)
    : QWidget(session.home(), Qt::Window), session_(session) {
  setObjectName(QStringLiteral("corePickerWindow"));
  setWindowTitle(QStringLiteral("Подбор сердечника"));
  setWindowIcon(ApplicationIcon());
  // One thread means one sweep at a time: a new sweep waits in the queue until a cancelled one has
  // returned.
  pool_.setMaxThreadCount(1);
  BuildWindow();
  FrameToolWindow(*this, kInitialSize);

  rerunTimer_ = new QTimer(this);
  rerunTimer_->setObjectName(QStringLiteral("rerunTimer"));
  // Single-shot and restarted by every edit, so a burst of edits produces one sweep kRerunDelayMs
  // after the last one.
  rerunTimer_->setSingleShot(true);
  rerunTimer_->setInterval(kRerunDelayMs);
  connect(rerunTimer_, &QTimer::timeout, this, &CorePickerWindow::Rerun);
  // A hidden window ignores recalculations; OpenCorePicker sweeps when it shows the window again.
  connect(&session_, &DesignSession::designCalculated, this, [this] {
    if (isVisible()) ScheduleRerun();
  });
}

CorePickerWindow::~CorePickerWindow() {
  // The worker holds copies of everything it reads; it is only let finish.
  if (job_) job_->cancel();
  // Blocks until the worker returns. The worker only reads its own captured copies, so nothing of
  // the window is touched meanwhile.
  pool_.waitForDone();
}

void CorePickerWindow::BuildWindow() {
  // Filters: what the sweep tries and what it takes.
  maxStack_ = new QSpinBox;
  maxStack_->setObjectName(QStringLiteral("maxStackSpinBox"));
  maxStack_->setRange(1, picker::kMaxStack);
  maxStack_->setValue(picker::kDefaultMaxStack);

  maxRise_ = new QDoubleSpinBox;
  maxRise_->setObjectName(QStringLiteral("maxRiseSpinBox"));
  maxRise_->setDecimals(1);
  maxRise_->setRange(kRiseLimitRange[0], kRiseLimitRange[1]);
  maxRise_->setSingleStep(5);
  maxRise_->setValue(picker::kDefaultMaxRise);
  maxRise_->setSuffix(QStringLiteral(" К"));

  maxFill_ = new QDoubleSpinBox;
  maxFill_->setObjectName(QStringLiteral("maxFillSpinBox"));
  maxFill_->setDecimals(3);
  maxFill_->setRange(kFillLimitRange[0], kFillLimitRange[1]);
  maxFill_->setSingleStep(0.005);
  maxFill_->setValue(calc::kWindowFillWarning);

  // A default-constructed AnalysisSettings gives the analysis's own starting values for the three
  // boxes below.
  const analysis::AnalysisSettings defaults;
  handFill_ = new QDoubleSpinBox;
  handFill_->setObjectName(QStringLiteral("handFillSpinBox"));
  handFill_->setDecimals(2);
  handFill_->setRange(kHandFillRange[0], kHandFillRange[1]);
  handFill_->setSingleStep(0.05);
  handFill_->setValue(defaults.fillLimit);

  lossBudget_ = new QDoubleSpinBox;
  lossBudget_->setObjectName(QStringLiteral("lossBudgetSpinBox"));
  lossBudget_->setDecimals(1);
  lossBudget_->setRange(kLossBudgetRange[0], kLossBudgetRange[1]);
  lossBudget_->setSingleStep(0.5);
  lossBudget_->setValue(defaults.lossBudget * calc::kPercent);
  lossBudget_->setSuffix(QStringLiteral(" % Pвых"));

  ambient_ = new QDoubleSpinBox;
  ambient_->setObjectName(QStringLiteral("ambientSpinBox"));
  ambient_->setDecimals(1);
  ambient_->setRange(analysis::kAmbientLowest, analysis::kAmbientHighest);
  ambient_->setSingleStep(5);
  ambient_->setValue(defaults.ambient);
  ambient_->setSuffix(QStringLiteral(" °C"));

  auto* limits = new QGroupBox(QStringLiteral("Условия подбора"));
  auto* form = new QFormLayout(limits);
  form->addRow(QStringLiteral("Колец в пакете, до:"), maxStack_);
  form->addRow(QStringLiteral("Перегрев намотанного, не более:"), maxRise_);
  form->addRow(QStringLiteral("Kw (окно по расчету), до:"), maxFill_);
  form->addRow(QStringLiteral("Заполнение отверстия, до:"), handFill_);
  form->addRow(QStringLiteral("Потери, не более:"), lossBudget_);
  form->addRow(QStringLiteral("Окружающая среда:"), ambient_);

  materials_ = new QListWidget;
  materials_->setObjectName(QStringLiteral("materialsList"));
  for (const calc::MaterialEntry& m : calc::Materials()) {
    auto* item = new QListWidgetItem(ToQString(m.name), materials_);
    // No ItemIsSelectable: a material can be ticked but not selected. The row order is the
    // catalogue order, which Settings relies on.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  // The catalogue in columns of six: the MicroMetals mixes, the Kool Mu
  // grades, the Russian ones.
  materials_->setFlow(QListView::TopToBottom);
  materials_->setWrapping(true);
  materials_->setResizeMode(QListView::Adjust);
  materials_->setSpacing(1);
  // Width is the columns times the column hint plus 8, plus both frames. Height is the rows times
  // the row hint plus 2, plus both frames and 2 more.
  materials_->setMinimumSize(kMaterialColumns * (materials_->sizeHintForColumn(0) + 8) + 2 * materials_->frameWidth(),
                             (materials_->sizeHintForRow(0) + 2) * kMaterialRows + 2 * materials_->frameWidth() + 2);
  // As tall as the limits beside it, its six rows spread over that height
  // (see eventFilter): the box has no empty band, and the list reaches down
  // level with the last limits, so that Tab goes on from them to the
  // materials and then down to the table.
  materials_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  // Viewport resizes reach eventFilter, which sets the grid cells.
  materials_->viewport()->installEventFilter(this);
  materials_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  materials_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* materialsBox = new QGroupBox(QStringLiteral("Материалы"));
  auto* materialsLayout = new QVBoxLayout(materialsBox);
  materialsLayout->addWidget(materials_);

  auto* filters = new QHBoxLayout;
  filters->addWidget(limits);
  filters->addWidget(materialsBox);
  filters->addStretch();

  // The candidates.
  model_ = new CandidateTableModel(this);
  proxy_ = new QSortFilterProxyModel(this);
  proxy_->setSourceModel(model_);
  // Sorting goes by kSortRole through the proxy, so a row in the view is not the same row in the
  // model. Hence every lookup maps between the two.
  proxy_->setSortRole(CandidateTableModel::kSortRole);
  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("candidateTable"));
  table_->setModel(proxy_);
  table_->setSortingEnabled(true);
  table_->sortByColumn(CandidateTableModel::kRankColumn, Qt::AscendingOrder);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  table_->verticalHeader()->hide();
  // Rows are one font line plus 6 pixels high.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  table_->horizontalHeader()->setHighlightSections(false);
  table_->resizeColumnsToContents();  // the titles' widths until candidates come

  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("statusLabel"));
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status_->setWordWrap(true);

  auto* results = new QVBoxLayout;
  results->addWidget(table_, 1);
  results->addWidget(status_);


  // The commands.
  progress_ = new QProgressBar;
  progress_->setObjectName(QStringLiteral("progressBar"));
  cancel_ = new QPushButton(QStringLiteral("Отмена"));
  cancel_->setObjectName(QStringLiteral("cancelButton"));
  refresh_ = new QPushButton(QStringLiteral("Обновить"));
  refresh_->setObjectName(QStringLiteral("refreshButton"));
  apply_ = new QPushButton(QStringLiteral("Применить"));
  apply_->setObjectName(QStringLiteral("applyButton"));
  QPushButton* close = MakeCloseButton(*this);
  // Keeps these buttons from acting as default buttons that Enter would press.
  for (QPushButton* b : {cancel_, refresh_, apply_}) b->setAutoDefault(false);

  auto* commands = new QHBoxLayout;
  commands->addWidget(progress_, 1);
  commands->addWidget(cancel_);
  commands->addStretch();
  commands->addWidget(refresh_);
  commands->addWidget(apply_);
  commands->addWidget(close);

  auto* frame = new QVBoxLayout(this);
  frame->addLayout(filters);
  frame->addLayout(results, 1);
  frame->addLayout(commands);
  // The progress bar and "Отмена" stay hidden until a threaded sweep starts.
  ShowRunning(false);
  UpdateButtons();

  // Every filter, and each material tick, goes through the debounce timer rather than sweeping at
  // once.
  connect(maxStack_, &QSpinBox::valueChanged, this, &CorePickerWindow::ScheduleRerun);
  connect(maxRise_, &QDoubleSpinBox::valueChanged, this, &CorePickerWindow::ScheduleRerun);
  for (QDoubleSpinBox* box : {maxFill_, handFill_, lossBudget_, ambient_})
    connect(box, &QDoubleSpinBox::valueChanged, this, &CorePickerWindow::ScheduleRerun);
  connect(materials_, &QListWidget::itemChanged, this, &CorePickerWindow::ScheduleRerun);
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &CorePickerWindow::UpdateButtons);
  // The double-clicked index is a proxy index; Apply maps it to the model.
  connect(table_, &QTableView::doubleClicked, this, &CorePickerWindow::Apply);
  table_->installEventFilter(this);
  // With single selection, the first selected row is the chosen one.
  connect(apply_, &QPushButton::clicked, this, [this] {
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    if (!rows.isEmpty()) Apply(rows.front());
  });
  connect(refresh_, &QPushButton::clicked, this, &CorePickerWindow::Rerun);
  // Only requests the stop; JobFinished clears the table and job_.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (job_) job_->cancel();
  });
}

// Gathers the filters into the sweep's settings, with the loss budget back to the analysis's
// scale.
picker::PickerSettings CorePickerWindow::Settings() const {
  picker::PickerSettings s;
  s.maxStack = maxStack_->value();
  s.maxRise = maxRise_->value();
  s.maxFill = maxFill_->value();
  s.analysis.fillLimit = handFill_->value();
  s.analysis.lossBudget = lossBudget_->value() / calc::kPercent;
  s.analysis.ambient = ambient_->value();
  for (int i = 0; i < materials_->count(); ++i)
    s.materials[static_cast<std::size_t>(i)] = materials_->item(i)->checkState() == Qt::Checked;
  return s;
}

void CorePickerWindow::ScheduleRerun() { rerunTimer_->start(); }

void CorePickerWindow::Rerun() {
  // Stops a pending timeout so that this explicit run is not followed by a duplicate.
  rerunTimer_->stop();
  if (job_) {  // its result would be out of date; it ends at its next core
    job_->cancel();
    // Without this, the old watcher's finished signal would reach JobFinished, which takes job_
    // and would take the new sweep's watcher instead. Its progress would also overwrite the new
    // bar.
    job_->disconnect();  // the progress bar too
    // deleteLater, because the watcher may still be delivering signals.
    job_->deleteLater();
    job_ = nullptr;
  }
  // The design as the session holds it, with its options. The main window's
  // controls are not read here: while a message of its run is up they still
  // show the run before.
  record::DesignRecord record = session_.record();
  // Read from the session's copy of the record rather than from the main window's controls.
  const calc::DesignInputs base = record::ReadDesignInputs(record, session_.options());
  std::vector<cores::LibraryCore> cores = picker::SweepCores(session_.library());
  const picker::PickerSettings settings = Settings();

  // With no cores or no usable settings, the table and counts are cleared and the status gives the
  // reason.
  if (const auto why = picker::WhyNothingToCheck(cores.size(), settings)) {
    ShowRunning(false);
    counts_ = {};
    model_->setCandidates({});
    status_->setText(ToQString(picker::NothingToCheckText(*why)));
    UpdateButtons();
    return;
  }
  // Up to kThreadedSweepCores cores are ranked on the GUI thread, with no progress bar.
  if (cores.size() <= kThreadedSweepCores) {
    ShowRunning(false);
    ShowRanking(picker::RankCores(base, cores, settings));
    return;
  }
  job_ = new QFutureWatcher<picker::Ranking>(this);
  connect(job_, &QFutureWatcherBase::progressValueChanged, progress_, &QProgressBar::setValue);
  connect(job_, &QFutureWatcherBase::finished, this, &CorePickerWindow::JobFinished);
  // One progress step per core; the worker reports how many cores are done.
  progress_->setRange(0, static_cast<int>(cores.size()));
  progress_->setValue(0);
  ShowRunning(true);
  status_->setText(QStringLiteral("Идет подбор: сердечников в базе - %1...").arg(cores.size()));
  job_->setFuture(QtConcurrent::run(
      &pool_, [base, cores = std::move(cores), settings](QPromise<picker::Ranking>& promise) {
        promise.setProgressRange(0, static_cast<int>(cores.size()));
        // Returning false once a cancel is requested is how RankCores learns to stop.
        picker::Ranking ranking = picker::RankCores(base, cores, settings, [&promise](std::size_t done, std::size_t) {
          promise.setProgressValue(static_cast<int>(done));
          return !promise.isCanceled();
        });
        // A cancelled ranking adds no result, so JobFinished finds a result count of 0 and shows
        // the cancelled state.
        if (!ranking.cancelled) promise.addResult(std::move(ranking));
      }));
}

void CorePickerWindow::JobFinished() {
  // Clearing job_ first makes running() false and keeps a later Rerun from cancelling a finished
  // watcher. deleteLater, because this runs inside its signal.
  QFutureWatcher<picker::Ranking>* job = std::exchange(job_, nullptr);
  job->deleteLater();
  ShowRunning(false);
  if (job->isCanceled() || job->future().resultCount() == 0)
    ShowCancelled();
  else
    ShowRanking(job->future().takeResult());
}

void CorePickerWindow::ShowRanking(picker::Ranking ranking) {
  counts_ = ranking.counts;
  // The status is rewritten on every ranking, even when the table stays as it is.
  status_->setText(ToQString(picker::CheckedText(counts_)) + QStringLiteral(".\n") + Capitalized(picker::RejectedText(counts_)) +
                   QStringLiteral("."));
  // The same candidates again (the design ran again unchanged, or the
  // chosen one was just applied) leave the table as it stands.
  if (ranking.candidates == model_->candidates()) return;

  // The selection and scroll position are saved before the model is replaced and restored after.
  const std::optional<picker::Candidate> chosen = SelectedCandidate();
  const int scroll = table_->verticalScrollBar()->value();
  model_->setCandidates(std::move(ranking.candidates));
  // Columns are sized to content only once, at the first non-empty result; later sweeps keep
  // whatever widths the user set.
  if (!columnsSized_ && model_->rowCount() > 0) {
    table_->resizeColumnsToContents();
    columnsSized_ = true;
    FitTable();
  }
  // The chosen candidate stays chosen where it was, as far as it is still there.
  table_->doItemsLayout();
  table_->verticalScrollBar()->setValue(scroll);
  if (chosen) Select(*chosen);
  UpdateButtons();
}

void CorePickerWindow::FitTable() {
  // As wide as every column needs, as far as the screen allows.
  const int table = table_->horizontalHeader()->length() + 2 * table_->frameWidth() +
                    table_->verticalScrollBar()->sizeHint().width();
  const QMargins margins = layout()->contentsMargins();
  const int beside = margins.left() + margins.right();
  // Never lower than kInitialSize's height.
  FitToolWindow(*this, QSize(beside + table, std::max(height(), kInitialSize.height())));
}

void CorePickerWindow::ShowCancelled() {
  counts_ = {};
  model_->setCandidates({});
  status_->setText(QStringLiteral("Подбор отменен. Нажмите «Обновить», чтобы подобрать снова."));
  UpdateButtons();
}

void CorePickerWindow::ShowRunning(bool running) {
  progress_->setVisible(running);
  cancel_->setVisible(running);
  // "Отмена" is usable only while it is visible.
  cancel_->setEnabled(running);
}

// Returns a copy of the candidate, so it outlives the model reset in ShowRanking.
std::optional<picker::Candidate> CorePickerWindow::SelectedCandidate() const {
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return std::nullopt;
  return model_->candidate(proxy_->mapToSource(rows.front()).row());
}

void CorePickerWindow::Select(const picker::Candidate& c) {
  // After a new sweep the candidate may be gone, and then nothing is selected.
  const std::optional<int> row = model_->rowOf(c);
  if (!row) return;
  const QModelIndex index = proxy_->mapFromSource(model_->index(*row, 0));
  table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  table_->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void CorePickerWindow::Apply(const QModelIndex& index) {
  // An invalid index, such as one with no row, does nothing.
  if (!index.isValid()) return;
  const picker::Candidate c = model_->candidate(proxy_->mapToSource(index).row());
  // When the session refuses the choice, the message names both the core and the material.
  if (!session_.ApplyDesignChoice(c.core, c.materialName(), c.stack)) {
    ShowMessage(this, ToQString(present::kMessageTitle),
                QStringLiteral("Не удалось выбрать в главном окне сердечник «%1» и материал «%2»: "
                               "сердечника нет в списке или включено добавление сердечника в базу.")
                    .arg(ToQString(c.core), ToQString(c.materialName())));
  }
}

void CorePickerWindow::UpdateButtons() {
  apply_->setEnabled(table_->selectionModel()->hasSelection());
}

void CorePickerWindow::hideEvent(QHideEvent* e) {
  // A closed window sweeps no more; the command that opens it sweeps again.
  rerunTimer_->stop();
  if (job_) job_->cancel();
  QWidget::hideEvent(e);
}

bool CorePickerWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == materials_->viewport() && e->type() == QEvent::Resize) {
    // One cell per material: kMaterialRows a column, the columns side by side.
    const QSize area = static_cast<QResizeEvent*>(e)->size();
    // Cell size is the viewport divided by the grid; for example, a 300×120 viewport with 3
    // columns and 6 rows gives 100×20 cells.
    materials_->setGridSize(QSize(area.width() / kMaterialColumns, area.height() / kMaterialRows));
  }
  if (watched == table_ && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    // Enter is consumed only when a row is selected; otherwise it goes on to the table.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && table_->selectionModel()->hasSelection()) {
      Apply(table_->selectionModel()->selectedRows().front());
      return true;
    }
  }
  // The resize is never consumed, so the viewport still handles it itself.
  return QWidget::eventFilter(watched, e);
}

void OpenCorePicker(DesignSession& session) {
  // Reuses the one window kept as a direct child of the home widget, or creates it.
  auto* window = session.home()->findChild<CorePickerWindow*>(QString(), Qt::FindDirectChildrenOnly);
  if (window == nullptr) window = new CorePickerWindow(session);
  PresentToolWindow(*window);
  // Sweeps every time the window is presented, because hiding it cancelled any sweep in progress.
  window->Rerun();
}

}  // namespace quenmar::ui
