/*
 * Builds the plots window: a bar with the supply-point choice, reset-zoom and save buttons, above
 * a stacked page that shows either a grid of four PlotView charts or a label saying why nothing
 * was drawn. refresh reads the session's last outcome: on a stop it shows the stop page, otherwise
 * it draws the roll-off chart and hands over to drawWaveforms. drawWaveforms draws the currents,
 * flux and loss charts for the chosen supply point and turns back to the charts page. A finished
 * calculation redraws a visible window at once and only marks a hidden one stale, and showEvent
 * redraws a stale window before it appears.
 */
#include "ui/plots_window.h"

#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "present/stop_messages.h"
#include "curves/curve_messages.h"
#include "curves/material_curves.h"
#include "curves/waveforms.h"
#include "project/project_file.h"
#include "ui/design_session.h"
#include "ui/modal.h"
#include "ui/plot_charts.h"
#include "ui/plot_image.h"
#include "ui/plot_view.h"
#include "ui/qt_text.h"
#include "ui/tool_window_frame.h"
#include "ui/tool_windows.h"

namespace quenmar::ui {
namespace {

struct SupplyPointChoice {
  calc::SupplyPoint point;
  const char* text;  // UTF-8
};
// The combo box keeps each point as its int value, which supplyPoint casts back and setSupplyPoint
// looks up with findData.
constexpr SupplyPointChoice kSupplyPointChoices[] = {
    {calc::SupplyPoint::Min, "Мин."}, {calc::SupplyPoint::Nom, "Ном."}, {calc::SupplyPoint::Max, "Макс."}};

struct PlotPlace {
  PlotKind kind;
  const char* objectName;
  int row, column;
};
// The constructor stores each view at the index of its kind, and all four PlotKind values appear
// here once each, so every slot of views_ gets a view.
constexpr PlotPlace kPlotPlaces[kPlotCount] = {
    {PlotKind::Currents, "currentsChart", 0, 0},
    {PlotKind::Flux, "fluxChart", 0, 1},
    {PlotKind::RollOff, "rollOffChart", 1, 0},
    {PlotKind::Loss, "lossChart", 1, 1},
};

constexpr QSize kInitialSize(1200, 820);  // [px]
// [px] small enough for the four charts to fit a 1366x768 screen at 1.5 scale
constexpr QSize kChartMinimum(300, 200);

}  // namespace

// Parented to the session's home window but flagged Qt::Window, so it is a separate top-level
// window that Qt deletes with home, and OpenPlots finds it as a direct child.
PlotsWindow::PlotsWindow(DesignSession& session)
    : QWidget(session.home(), Qt::Window), session_(session) {
  setObjectName(QStringLiteral("plotsWindow"));
  setWindowTitle(QStringLiteral("Графики"));

  auto* bar = new QHBoxLayout;
  auto* pointLabel = new QLabel(QStringLiteral("Напряжение питания:"));
  pointBox_ = new QComboBox;
  pointBox_->setObjectName(QStringLiteral("supplyPointBox"));
  for (const SupplyPointChoice& c : kSupplyPointChoices)
    pointBox_->addItem(QString::fromUtf8(c.text), static_cast<int>(c.point));
  pointLabel->setBuddy(pointBox_);
  auto* hint =
      new QLabel(QStringLiteral("Колесо мыши или рамка – масштаб, двойной щелчок – весь график"));
  hint->setEnabled(false);
  hint->setWordWrap(true);  // a narrow window keeps its buttons
  resetButton_ = new QPushButton(QStringLiteral("Сбросить масштаб"));
  resetButton_->setObjectName(QStringLiteral("resetZoomButton"));
  saveButton_ = new QPushButton(QStringLiteral("Сохранить изображение..."));
  saveButton_->setObjectName(QStringLiteral("saveImageButton"));
  bar->addWidget(pointLabel);
  bar->addWidget(pointBox_);
  bar->addSpacing(16);
  bar->addWidget(hint);
  bar->addStretch();
  bar->addWidget(resetButton_);
  bar->addWidget(saveButton_);
  bar->addWidget(MakeCloseButton(*this));

  // The grid of charts is a widget of its own, so saveImage captures the four charts without the
  // bar above them.
  charts_ = new QWidget;
  charts_->setObjectName(QStringLiteral("chartsPage"));
  auto* grid = new QGridLayout(charts_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(4);
  for (const PlotPlace& place : kPlotPlaces) {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    QFont title = chart->titleFont();
    title.setBold(true);
    chart->setTitleFont(title);
    auto* v = new PlotView;
    v->setChart(chart);  // the view owns it
    v->setObjectName(QString::fromUtf8(place.objectName));
    v->setMinimumSize(kChartMinimum);
    grid->addWidget(v, place.row, place.column);
    // Same index that view(kind) reads back.
    views_[static_cast<std::size_t>(place.kind)] = v;
  }

  stopLabel_ = new QLabel;
  stopLabel_->setObjectName(QStringLiteral("stopMessageLabel"));
  stopLabel_->setAlignment(Qt::AlignCenter);
  stopLabel_->setWordWrap(true);
  stopLabel_->setTextFormat(Qt::PlainText);

  pages_ = new QStackedWidget;
  pages_->addWidget(charts_);
  pages_->addWidget(stopLabel_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(pages_, 1);
  FrameToolWindow(*this, kInitialSize);

  // drawWaveforms reads solution.result(), so a new supply point redraws only after a successful
  // run; after a stop the stop page stays.
  connect(pointBox_, &QComboBox::currentIndexChanged, this, [this] {
    if (session_.lastOutcome().solution.ok()) drawWaveforms();
  });
  connect(resetButton_, &QPushButton::clicked, this, &PlotsWindow::resetZoom);
  connect(saveButton_, &QPushButton::clicked, this, &PlotsWindow::saveImage);
  // stale_ starts true, so the first show draws even when no run has arrived yet.
  connect(&session_, &DesignSession::designCalculated, this, [this] {
    if (isVisible())
      refresh();
    else
      stale_ = true;
  });
}

PlotsWindow::~PlotsWindow() = default;

bool PlotsWindow::showsStop() const { return pages_->currentWidget() == stopLabel_; }

QString PlotsWindow::stopText() const { return showsStop() ? stopLabel_->text() : QString(); }

calc::SupplyPoint PlotsWindow::supplyPoint() const {
  return static_cast<calc::SupplyPoint>(pointBox_->currentData().toInt());
}

void PlotsWindow::setSupplyPoint(calc::SupplyPoint p) {
  pointBox_->setCurrentIndex(pointBox_->findData(static_cast<int>(p)));
}

void PlotsWindow::refresh() {
  // Cleared first, so every path below counts as the redraw that showEvent waits for.
  stale_ = false;
  const present::CalcOutcome& outcome = session_.lastOutcome();
  if (!outcome.solution.ok()) {
    // The outcome's first message is preferred; with none, the text is made from the stop's
    // failure.
    showStop(ToQString(outcome.messages.empty() ? present::Message(outcome.solution.stop().failure)
                                                : outcome.messages.front()));
    return;
  }
  const auto curves = curves::MakeDesignCurves(outcome.inputs, outcome.solution.result());
  // Curves that cannot be made are reported as a stop for lack of material.
  if (!curves) {
    showStop(ToQString(present::StopMessage(calc::StopReason::NoMaterial)));
    return;
  }
  // The roll-off chart does not depend on the supply point, so it is drawn here and not again in
  // drawWaveforms.
  ShowRollOff(*view(PlotKind::RollOff)->chart(), curves->rollOff, ToQString(outcome.inputs.material->name));
  drawWaveforms();
}

void PlotsWindow::drawWaveforms() {
  const present::CalcOutcome& outcome = session_.lastOutcome();
  const calc::DesignResult& r = outcome.solution.result();
  const calc::SupplyPoint p = supplyPoint();
  const auto w = curves::MakeWaveforms(outcome.inputs, r, p);
  // A failure here clears all four charts, the roll-off just drawn included.
  if (!w) {
    showStop(ToQString(Message(w.failure())));
    return;
  }
  ShowCurrents(*view(PlotKind::Currents)->chart(), *w, r.At(p).bus, outcome.inputs.acMains);
  ShowFlux(*view(PlotKind::Flux)->chart(), *w);
  // The loss follows the supply point: its swing is the chosen point's.
  if (const auto curves = curves::MakeDesignCurves(outcome.inputs, r, p))
    ShowLoss(*view(PlotKind::Loss)->chart(), curves->loss, ToQString(outcome.inputs.material->name), p);
  // Undoes what showStop does: back to the charts page, with both buttons enabled again.
  pages_->setCurrentWidget(charts_);
  resetButton_->setEnabled(true);
  saveButton_->setEnabled(true);
}

void PlotsWindow::showStop(const QString& message) {
  // Clears every chart, so no curve of an earlier run remains behind the stop page.
  for (PlotView* v : views_) ClearChart(*v->chart());
  stopLabel_->setText(QStringLiteral("Графики не построены.\n\n") + message);
  pages_->setCurrentWidget(stopLabel_);
  resetButton_->setEnabled(false);
  saveButton_->setEnabled(false);
}

void PlotsWindow::resetZoom() {
  for (PlotView* v : views_) v->resetZoom();
}

void PlotsWindow::saveImage() {
  // The proposed name comes from the design record with a .png ending, placed in the current
  // folder.
  const QString proposed =
      QDir::current().filePath(ToQString(project::MakeDesignFileName(session_.record(), ".png")));
  const auto path = AskImageFileName(this, proposed);
  // No path means the file question was cancelled.
  if (!path) return;
  // Only a failure is reported; a successful save ends silently.
  if (const common::Status<common::FileError> s = SaveWidgetImage(*charts_, *path); !s)
    ShowMessage(this, ToQString(present::kMessageTitle), ToQString(Message(s.failure())));
}

void PlotsWindow::showEvent(QShowEvent* e) {
  // Redrawn before the base class shows the window, so stale charts never appear.
  if (stale_) refresh();
  QWidget::showEvent(e);
}

void OpenPlots(DesignSession& session) {
  // Only a direct child of home is looked for, so each home window has one plots window and
  // reopening it keeps its supply point and zoom.
  auto* window = session.home()->findChild<PlotsWindow*>(QString(), Qt::FindDirectChildrenOnly);
  if (window == nullptr) window = new PlotsWindow(session);
  PresentToolWindow(*window);
}

}  // namespace quenmar::ui
