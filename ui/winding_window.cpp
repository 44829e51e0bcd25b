/*
 * Builds and runs the winding-and-heating tool window: a row of setting inputs on top and, below
 * them, a stacked page that shows either the analysis results or a message in their place. Refresh
 * is the one path from data to screen. It reads the session's last calculation, runs
 * analysis::Analyze with the settings() read back from the inputs, and hands the result to
 * ShowAnalysis or the failure text to ShowMessageInstead. It runs once at construction, after each
 * designCalculated signal and on every change of any input. The Totals table drives both the
 * labels made in BuildWindow and the texts written in ShowAnalysis, which are tied together by
 * object name.
 */
#include "ui/winding_window.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <functional>

#include "calc/units.h"
#include "common/quantity_names.h"
#include "ui/design_session.h"
#include "ui/qt_text.h"
#include "ui/ring_view.h"
#include "ui/tool_window_frame.h"
#include "ui/tool_windows.h"
#include "ui/winding_models.h"

namespace quenmar::ui {
namespace {

// The inputs of the settings: wider than the ranges the analysis accepts,
// so that a value outside them is typed, and refused with the engine's reason
// rather than clipped without a word.
struct SettingInput {
  const char* objectName;
  const char* caption;  // UTF-8
  const char* prefix;
  const char* suffix;
  // Passed to setRange and setSingleStep in the units the box shows: percent for the tolerance and
  // loss budget, which settings() converts back to fractions.
  double lowest, highest, step;
  int decimals;
};
constexpr SettingInput kAmbientInput{"ambientSpinBox", "Температура окружающей среды", "", " °C",
                                     -100, 300, 5, 1};
constexpr SettingInput kToleranceInput{"toleranceSpinBox", "Допуск AL", "±", " %", 0, 100, 1, 1};
// A ratio, not a percent: this box's value goes to settings() unscaled, with two decimals and a
// step of 0.05.
constexpr SettingInput kFillLimitInput{"fillLimitSpinBox", "Предел заполнения отверстия изолированным проводом",
                                       "", "", 0, 2, 0.05, 2};
constexpr SettingInput kLossBudgetInput{"lossBudgetSpinBox", "Бюджет потерь", "", " % Pвых", 0, 100, 0.5, 1};

QDoubleSpinBox* MakeInput(const SettingInput& s, double value, QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  box->setObjectName(QString::fromUtf8(s.objectName));
  box->setPrefix(QString::fromUtf8(s.prefix));
  box->setSuffix(QString::fromUtf8(s.suffix));
  // Set before the range and the value, because QDoubleSpinBox rounds both to the decimals in
  // force.
  box->setDecimals(s.decimals);
  // Range before value: a box starts at 0 to 99.99, so setting a value of 150 first would clamp it
  // to 99.99.
  box->setRange(s.lowest, s.highest);
  box->setSingleStep(s.step);
  box->setValue(value);
  // Holding an arrow speeds up stepping, and each step still emits valueChanged, so each one
  // triggers a full Refresh.
  box->setAccelerated(true);
  return box;
}

// Sentinel in Total::decimals that selects SignificantText; every other entry in the table has a
// non-negative count of decimals.
constexpr int kSignificant = -1;
// Caption words that common::names::Joined combines with unit pieces for the surface and rise
// lines.
constexpr std::string_view kRiseWord = "Перегрев";
constexpr std::string_view kSurfaceWord = "Поверхность";

// The totals, one line each: caption, and the number when there is one.
struct Total {
  const char* objectName;
  std::string_view caption;  // UTF-8
  int decimals;  // kSignificant: four significant digits
  // Returns nullopt when the analysis lacks the needed sub-result, which ShowAnalysis shows as a
  // dash.
  std::function<std::optional<double>(const analysis::Analysis&)> value;
  // Optional; a line without a note leaves it nullptr, which ShowAnalysis checks before calling
  // it.
  std::function<QString(const analysis::Analysis&)> note = nullptr;  // after the number
};
// Builds the table once, in a function-local static, and returns it. BuildWindow and ShowAnalysis
// both walk it, so each line's objectName must be unique among the window's children for findChild
// to return the right label.
const std::array<Total, 12>& Totals() {
  // Turns a ThermalResult member pointer into a value getter that yields nullopt when the analysis
  // has no thermal result.
  const auto thermal = [](double analysis::ThermalResult::*member) {
    return [member](const analysis::Analysis& a) -> std::optional<double> {
      if (!a.thermal) return std::nullopt;
      return (*a.thermal).*member;
    };
  };
  // The same for MagneticLoss, with a factor applied to the number: for example, share times
  // calc::kPercent to show a percent.
  const auto magnetic = [](double analysis::MagneticLoss::*member, double scale) {
    return [member, scale](const analysis::Analysis& a) -> std::optional<double> {
      if (!a.loss) return std::nullopt;
      return (*a.loss).*member * scale;
    };
  };
  static const std::array<Total, 12> totals{{
      {"buildValue", "Высота намотки, мм", 2, [](const analysis::Analysis& a) { return a.build; }},
      {"holeValue", "Остается отверстие, мм", 2, [](const analysis::Analysis& a) { return a.hole; }},
      {"kwValue", "Kw (окно по расчету)", 3, [](const analysis::Analysis& a) { return a.Kw; },
       [](const analysis::Analysis&) {
         return QStringLiteral(" (предел %1)").arg(calc::kWindowFillWarning, 0, 'f', 3);
       }},
      {"fillValue", "Заполнение отверстия изолированным проводом", 3,
       [](const analysis::Analysis& a) { return a.fill; },
       [](const analysis::Analysis& a) {
         // Echoes the fill limit stored in the analysis' settings, so the note follows the input
         // box.
         return QStringLiteral(" (предел %1)").arg(a.settings.fillLimit, 0, 'f', 2);
       }},
      {"surfaceValue", common::names::Joined<kSurfaceWord, common::names::kUnitComma, common::names::kSquareCm>, 2, thermal(&analysis::ThermalResult::surface)},
      {"coreLossValue", "Потери в сердечнике, Вт", kSignificant, [](const analysis::Analysis& a) { return a.coreLoss; }},
      {"copperLossValue", "Потери в меди, Вт", kSignificant, thermal(&analysis::ThermalResult::copperLoss)},
      {"totalLossValue", "Потери в магнитном элементе, Вт", kSignificant, magnetic(&analysis::MagneticLoss::total, 1)},
      {"outputPowerValue", "Выходная мощность, Вт", kSignificant,
       [](const analysis::Analysis& a) { return a.outputPower; }},
      {"lossShareValue", "Потери от выходной мощности, %", 1, magnetic(&analysis::MagneticLoss::share, calc::kPercent),
       [](const analysis::Analysis& a) {
         // The 'g' format with three significant digits drops trailing zeros, so a budget of 2.5
         // reads "2.5" and 5 reads "5".
         return QStringLiteral(" (бюджет %1 %)").arg(a.settings.lossBudget * calc::kPercent, 0, 'g', 3);
       }},
      {"riseValue", common::names::Joined<kRiseWord, common::names::kUnitComma, common::names::kKelvin>, 1, thermal(&analysis::ThermalResult::rise)},
      {"temperatureValue", "Температура обмоток, °C", 1, thermal(&analysis::ThermalResult::temperature),
       [](const analysis::Analysis& a) {
         // Adds a note only when a thermal result exists and its equilibrium search did not
         // converge; otherwise the text stays empty.
         return a.thermal && !a.thermal->converged ? QStringLiteral(" (равновесие не найдено)") : QString();
       }},
  }};
  return totals;
}

// Background and text of the verdict line.
struct VerdictStyle {
  const char* background;
  const char* text;
};
// ShowAnalysis indexes this by the Verdict's underlying value, so the entries must follow the
// enumeration's order. The third entry's text colour also colours the message page.
constexpr std::array<VerdictStyle, 3> kVerdictStyles{{
    {"#d8f0d8", "#1b5e20"},  // Good
    {"#fdf0c4", "#6d4c00"},  // Caution
    {"#f8d3d3", "#8b0000"},  // Trouble
}};

// Makes the table grow to its contents. With both scroll bars off, AdjustToContents and a Fixed
// vertical policy, every row and column stays visible and the layout gives the table exactly the
// height it asks for.
QTableView* MakeTable(QAbstractItemModel* model, const char* objectName, QWidget* parent) {
  auto* view = new QTableView(parent);
  view->setObjectName(QString::fromUtf8(objectName));
  view->setModel(model);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setFocusPolicy(Qt::NoFocus);
  view->setAlternatingRowColors(true);
  view->setWordWrap(false);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  view->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  return view;
}

}  // namespace

// Parented to the session's home window but flagged Qt::Window, so it becomes a separate top-level
// window owned by the home, where OpenWindingAnalysis looks for it.
WindingWindow::WindingWindow(DesignSession& session)
    : QWidget(session.home(), Qt::Window), session_(session) {
  setObjectName(QStringLiteral("windingWindow"));
  setWindowTitle(QStringLiteral("Намотка и нагрев"));
  // The inputs must exist before the connections below. Their initial setValue calls run before
  // those connections are made, so building fires no Refresh.
  BuildWindow();
  connect(&session_, &DesignSession::designCalculated, this, &WindingWindow::Refresh);
  for (QDoubleSpinBox* box : {ambient_, tolerance_, fillLimit_, lossBudget_})
    connect(box, &QDoubleSpinBox::valueChanged, this, &WindingWindow::Refresh);
  // Shows the current state at once instead of waiting for the next calculation or edit.
  Refresh();
}

void WindingWindow::BuildWindow() {
  // Default-constructed settings give the inputs their first values, converted to the units each
  // box shows.
  const analysis::AnalysisSettings defaults;
  auto* settingsBox = new QGroupBox(QStringLiteral("Условия"), this);
  auto* settingsRow = new QHBoxLayout(settingsBox);
  ambient_ = MakeInput(kAmbientInput, defaults.ambient, settingsBox);
  // Fraction to percent: a tolerance of 0.1 would show as 10, and settings() divides by 100 again.
  tolerance_ = MakeInput(kToleranceInput, 100 * defaults.tolerance, settingsBox);
  fillLimit_ = MakeInput(kFillLimitInput, defaults.fillLimit, settingsBox);
  lossBudget_ = MakeInput(kLossBudgetInput, defaults.lossBudget * calc::kPercent, settingsBox);
  for (auto [input, box] : {std::pair{&kAmbientInput, ambient_}, std::pair{&kToleranceInput, tolerance_},
                            std::pair{&kFillLimitInput, fillLimit_}, std::pair{&kLossBudgetInput, lossBudget_}}) {
    auto* label = new QLabel(QString::fromUtf8(input->caption), settingsBox);
    label->setBuddy(box);
    settingsRow->addWidget(label);
    settingsRow->addWidget(box);
    settingsRow->addSpacing(16);
  }
  settingsRow->addStretch(1);

  // The results, or a message in their place.
  pages_ = new QStackedWidget(this);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("messageLabel"));
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  message_->setMargin(24);
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The message page always uses the trouble text colour of kVerdictStyles, including for the
  // prompt to run a calculation.
  message_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(QString::fromUtf8(kVerdictStyles[2].text)));
  QFont larger = message_->font();
  larger.setPointSizeF(larger.pointSizeF() * 1.15);
  message_->setFont(larger);

  auto* results = new QWidget(this);
  ring_ = new RingView(results);
  windings_ = new WindingTableModel(this);
  corners_ = new CornerTableModel(this);
  windingTable_ = MakeTable(windings_, "windingTable", results);
  windingTable_->verticalHeader()->hide();
  cornerTable_ = MakeTable(corners_, "cornerTable", results);

  auto* totalsBox = new QGroupBox(QStringLiteral("Итоги"), results);
  auto* totalsForm = new QFormLayout(totalsBox);
  // One label per Total, found again by objectName in ShowAnalysis; the caption fills the form's
  // left column.
  for (const Total& t : Totals()) {
    auto* value = new QLabel(totalsBox);
    value->setObjectName(QString::fromUtf8(t.objectName));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    totalsForm->addRow(ToQString(t.caption), value);
  }

  verdict_ = new QLabel(results);
  verdict_->setObjectName(QStringLiteral("verdictLabel"));
  verdict_->setWordWrap(true);
  verdict_->setMargin(8);
  QFont bold = verdict_->font();
  bold.setBold(true);
  verdict_->setFont(bold);

  auto* windingsBox = new QGroupBox(QStringLiteral("Обмотки на внутренней окружности кольца"), results);
  auto* windingsLayout = new QVBoxLayout(windingsBox);
  windingsLayout->addWidget(windingTable_);
  auto* cornersBox = new QGroupBox(QStringLiteral("Допуск AL: витки те же, L1 меняется вместе с AL"), results);
  auto* cornersLayout = new QVBoxLayout(cornersBox);
  cornersLayout->addWidget(cornerTable_);

  auto* ringBox = new QGroupBox(QStringLiteral("Кольцо сверху"), results);
  auto* ringLayout = new QVBoxLayout(ringBox);
  ringLayout->addWidget(ring_);

  auto* right = new QVBoxLayout;
  right->addWidget(windingsBox);
  auto* lower = new QHBoxLayout;
  lower->addWidget(totalsBox, 0, Qt::AlignTop);
  lower->addWidget(cornersBox, 0, Qt::AlignTop);
  lower->addStretch(1);
  right->addLayout(lower);
  right->addStretch(1);

  // The tables take the room their contents need; the drawing the rest.
  auto* top = new QHBoxLayout;
  top->addWidget(ringBox, 1);
  top->addLayout(right, 0);
  auto* resultsLayout = new QVBoxLayout(results);
  resultsLayout->setContentsMargins(0, 0, 0, 0);
  resultsLayout->addLayout(top, 1);
  resultsLayout->addWidget(verdict_);

  // Order matters: results becomes index 0, which ShowAnalysis selects by index, and message_
  // becomes index 1.
  pages_->addWidget(results);
  pages_->addWidget(message_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(settingsBox);
  layout->addWidget(pages_, 1);
  auto* commands = new QHBoxLayout;
  commands->addStretch(1);
  commands->addWidget(MakeCloseButton(*this));
  layout->addLayout(commands);
  FrameToolWindow(*this, QSize(1200, 680));
}

analysis::AnalysisSettings WindingWindow::settings() const {
  // The brace order must follow the member order of AnalysisSettings. The percent boxes go back to
  // fractions: for example, a tolerance box at 10 gives 0.10.
  return {ambient_->value(), tolerance_->value() / 100, fillLimit_->value(), lossBudget_->value() / calc::kPercent};
}

void WindingWindow::Refresh() {
  const present::CalcOutcome& outcome = session_.lastOutcome();
  // A failed run shows a message and stops here; the analysis runs only on a successful solution.
  if (!outcome.solution.ok()) {
    QStringList messages;
    for (const std::string& m : outcome.messages) messages << ToQString(m);
    // With no ring in the library there is nothing to wind on: say so before
    // the run's own complaint about a ring of no size.
    const QString noCore = session_.library().Cores().empty()
                               ? QStringLiteral("В базе колец нет ни одного сердечника, и кольцо в главном окне не "
                                                "выбрано. Добавьте кольцо в базу (файл BaseRingCores.txt) или "
                                                "введите его размеры в главном окне, затем нажмите «Рассчитать!».")
                               : QString();
    // An empty core library takes priority over the run's messages. Otherwise, a run with no
    // messages is treated as not yet done, and a run with messages has them listed one per line.
    if (!noCore.isEmpty())
      ShowMessageInstead(noCore);
    else
      ShowMessageInstead(messages.isEmpty()
                             ? QStringLiteral("Расчет трансформатора не выполнен: нажмите «Рассчитать!» "
                                              "в главном окне.")
                             : QStringLiteral("Расчет трансформатора прерван:\n\n") + messages.join('\n'));
    return;
  }
  // Analyses the stored inputs and result again each time, so a changed setting needs no new
  // calculation.
  const auto analysis = analysis::Analyze(outcome.inputs, outcome.solution.result(), settings());
  if (!analysis) {
    // Settings that the analysis refuses, such as values the wide input ranges let through, end
    // here with the engine's reason.
    ShowMessageInstead(ToQString(Message(analysis.failure())));
    return;
  }
  ShowAnalysis(*analysis);
}

void WindingWindow::ShowMessageInstead(const QString& text) {
  // Clears every holder of the previous analysis (the window's copy, both models and the ring
  // drawing) before switching to the message page.
  analysis_.reset();
  windings_->SetAnalysis(nullptr);
  corners_->SetAnalysis(nullptr);
  ring_->SetAnalysis(nullptr, {});
  message_->setText(text);
  pages_->setCurrentWidget(message_);
}

void WindingWindow::ShowAnalysis(const analysis::Analysis& a) {
  // The window keeps its own copy, which analysis() returns.
  analysis_ = a;
  windings_->SetAnalysis(&a);
  corners_->SetAnalysis(&a);
  // The drawing also takes the core from the session's last inputs, the same inputs that Refresh
  // analysed.
  ring_->SetAnalysis(&a, session_.lastOutcome().inputs.core);

  for (const Total& t : Totals()) {
    auto* label = findChild<QLabel*>(QString::fromUtf8(t.objectName));
    const std::optional<double> v = t.value(a);
    // Keeps the unrounded number on the label as the "value" property, left empty when there is
    // none, like kValueRole in the tables.
    label->setProperty("value", v ? QVariant(*v) : QVariant());
    // A missing value shows a dash. A loss line such as copper loss takes SignificantText, while
    // the rise goes through FixedText with one decimal.
    QString text = !v                          ? QStringLiteral("—")
                   : t.decimals == kSignificant ? SignificantText(*v)
                                                : FixedText(*v, t.decimals);
    if (t.note) text += t.note(a);
    label->setText(text);
  }

  // The verdict comes from the analysis' concerns. Its value picks the colours and is also stored
  // on the label as an int property.
  const analysis::Verdict verdict = analysis::Judge(analysis::Concerns(a));
  const VerdictStyle& style = kVerdictStyles[static_cast<std::size_t>(verdict)];
  verdict_->setProperty("verdict", static_cast<int>(verdict));
  verdict_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; }")
                              .arg(QString::fromUtf8(style.background), QString::fromUtf8(style.text)));
  verdict_->setText(ToQString(analysis::VerdictMessage(a)));
  pages_->setCurrentIndex(0);
}

void OpenWindingAnalysis(DesignSession& session) {
  // Looks only among the home's direct children, where the constructor places the window. It
  // creates a window on first use and otherwise presents the existing one again.
  auto* window = session.home()->findChild<WindingWindow*>(QString(), Qt::FindDirectChildrenOnly);
  if (!window) window = new WindingWindow(session);
  PresentToolWindow(*window);
}

}  // namespace quenmar::ui
