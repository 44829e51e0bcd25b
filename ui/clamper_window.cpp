/*
 * Builds the RCD clamper calculator window from a static control table and gives it tooltips,
 * button and radio handlers. The window keeps its numbers in fields_, and every handler follows
 * the same order: copy the controls into fields_, hand fields_ to a clamper calculation, then show
 * fields_ again. A calculation may return a warning text, which is shown after the refreshed
 * values. The two radios set fields_.mode: 0 is the forward calculation and 1 the reverse one.
 * ApplyMode enables the one input edit that mode takes.
 */
#include "ui/clamper_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "ui/ids/window_ids.h"
#include "ui/modal.h"
#include "ui/qt_text.h"
#include "ui/tooltips.h"

namespace quenmar::ui {
namespace {

using K = Kind;

// Two groups, each a column of inputs (label, edit, unit) on the left and a
// column of results (label, value, unit) on the right; rows 16 units apart.
constexpr ControlSpec kControls[] = {
    {K::GroupBox, 0, "Расчет RCD клампера", 7, 7, 316, 150, kLeft},
    // the radios come first so that they form one group
    {K::Radio, 1020, "", 165, 36, 10, 12, kGroupStart | kVCenter},
    {K::Radio, 1021, "", 165, 52, 10, 12, kVCenter},

    {K::Label, 0, "Отраженное напряжение", 13, 22, 92, 8, kLeft},
    {K::Edit, 1001, "", 106, 20, 36, 12, kCenter},
    {K::Label, 0, "В", 145, 22, 18, 8, kLeft},
    {K::Label, 0, "Амплитуда выброса", 13, 38, 92, 8, kLeft},
    {K::Edit, 1004, "", 106, 36, 36, 12, kCenter},
    {K::Label, 0, "В", 145, 38, 18, 8, kLeft},
    {K::Label, 0, "Емкость конденсатора", 13, 54, 92, 8, kLeft},
    {K::Edit, 1019, "", 106, 52, 36, 12, kCenter},
    {K::Label, 0, "нФ", 145, 54, 18, 8, kLeft},
    {K::Label, 0, "Амплитуда тока", 13, 70, 92, 8, kLeft},
    {K::Edit, 1005, "", 106, 68, 36, 12, kCenter},
    {K::Label, 0, "А", 145, 70, 18, 8, kLeft},
    {K::Label, 0, "Частота преобразования", 13, 86, 92, 8, kLeft},
    {K::Edit, 1009, "", 106, 84, 36, 12, kCenter},
    {K::Label, 0, "кГц", 145, 86, 18, 8, kLeft},
    {K::Label, 0, "Индуктивность рассеяния", 13, 102, 92, 8, kLeft},
    {K::Edit, 1006, "", 106, 100, 36, 12, kCenter},
    {K::Label, 0, "мкГн", 145, 102, 18, 8, kLeft},
    {K::Label, 0, "Эквивалентная емкость", 13, 118, 92, 8, kLeft},
    {K::Edit, 1017, "", 106, 116, 36, 12, kCenter},
    {K::Label, 0, "пФ", 145, 118, 18, 8, kLeft},

    {K::Value, 1022, "", 180, 22, 92, 8, kLeft},
    {K::Value, 1007, "", 272, 22, 30, 8, kRight},
    {K::Value, 1023, "", 305, 22, 16, 8, kLeft},
    {K::Label, 0, "Сопротивление резистора", 180, 38, 92, 8, kLeft},
    {K::Value, 1008, "", 272, 38, 30, 8, kRight},
    {K::Label, 0, "кОм", 305, 38, 16, 8, kLeft},
    {K::Label, 0, "Мощность на резисторе", 180, 54, 92, 8, kLeft},
    {K::Value, 1016, "", 272, 54, 30, 8, kRight},
    {K::Label, 0, "Вт", 305, 54, 16, 8, kLeft},
    {K::Label, 0, "Диод", 180, 70, 92, 8, kLeft},
    {K::Value, 1010, "", 272, 70, 30, 8, kRight},
    {K::Label, 0, "Быстрый диод:", 180, 86, 92, 8, kLeft},
    {K::Label, 0, "Сопротивление резистора", 180, 102, 92, 8, kLeft},
    {K::Value, 1025, "", 272, 102, 30, 8, kRight},
    {K::Label, 0, "кОм", 305, 102, 16, 8, kLeft},
    {K::Label, 0, "Мощность на резисторе", 180, 118, 92, 8, kLeft},
    {K::Value, 1026, "", 272, 118, 30, 8, kRight},
    {K::Label, 0, "Вт", 305, 118, 16, 8, kLeft},
    {K::DefPushButton, 1, "Рассчитать", 140, 137, 50, 14, kCenter},

    {K::GroupBox, 0, "Расчет эквивалентной емкости стоковой цепи и индуктивности рассеяния", 7,
     162, 316, 100, kLeft},
    {K::Label, 0, "Индуктивность L1", 13, 178, 92, 8, kLeft},
    {K::Edit, 1011, "", 106, 176, 36, 12, kCenter},
    {K::Value, 1000, "мкГн", 145, 178, 18, 8, kLeft},
    {K::Label, 0, "Период колебаний по L1", 13, 194, 92, 8, kLeft},
    {K::Edit, 1012, "", 106, 192, 36, 12, kCenter},
    {K::Label, 0, "мкс", 145, 194, 18, 8, kLeft},
    {K::Label, 0, "Период колебаний по Ls", 13, 210, 92, 8, kLeft},
    {K::Edit, 1014, "", 106, 208, 36, 12, kCenter},
    {K::Label, 0, "мкс", 145, 210, 18, 8, kLeft},
    {K::Label, 0, "Индуктивность Ls", 180, 194, 92, 8, kLeft},
    {K::Value, 1015, "", 272, 194, 30, 8, kRight},
    {K::Label, 0, "мкГн", 305, 194, 16, 8, kLeft},
    {K::Label, 0, "Эквивалентная емкость", 180, 210, 92, 8, kLeft},
    {K::Value, 1013, "", 272, 210, 30, 8, kRight},
    {K::Label, 0, "пФ", 305, 210, 16, 8, kLeft},
    {K::CheckBox, 1018, "Автоперенос результатов в основной расчет", 13, 227, 200, 10, kLeft},
    {K::PushButton, 3, "Рассчитать", 140, 243, 50, 14, kCenter},

    {K::PushButton, 2, "Выход", 140, 272, 50, 14, kCenter},
};

// The caption and the window size, in the same units as the rectangles in kControls.
constexpr DialogSpec kDialog{"Расчеты RCD клампера", 330, 294, kControls};

// Ties a control id from kControls to its tooltip text.
struct Tip {
  int id;
  const char* text;
};
// The count in the type must cover every initializer, or the compiler refuses the table.
constexpr std::array<Tip, 11> kTips{{
    {1001, "Отраженное напряжение, берем из результатов расчета трансформатора."},
    {1004, "Желаемое напряжение выброса от энергии, запасенной в индуктивности рассеяния "
           "первичной обмотки, над отраженным напряжением."},
    {1005, "Амплитуда тока в первичной обмотке, берем из результатов расчета трансформатора."},
    {1006, "Индуктивность рассеяния первичной обмотки либо измеряем при закорачивании ВСЕХ "
           "вторичных обмоток, либо пользуемся предварительными расчетами по периодам "
           "свободных колебаний."},
    {1009, "Лучше сюда вводить реальную частоту преобразования, а не расчетную."},
    {1017, "Эквивалентная емкость стоковой цепи, получается в результате предварительных "
           "расчетов. \nПоскольку эта эквивалентная емкость стоковой цепи по переменному току "
           "включена параллельно емкости клампера, то она влияет на результат расчета."},
    {1011, "Полная индуктивность первичной обмотки трансформатора."},
    {1012, "Период свободных колебаний по полной индуктивности первичной обмотки после "
           "окончания передачи энергии.\nЭти свободные колебания можно увидеть только при "
           "режиме разрывного тока."},
    {1014, "Период свободных колебаний по индуктивности рассеяния первичной обмотки.\nЭтот "
           "период следует измерять на том участке, где уже нет клампинга этих колебаний."},
    {1020, "Прямой расчет емкости клампера по заданной амплитуде выброса."},
    {1021, "Обратный расчет амплитуды выброса по заданной емкости клампера."},
}};

// The wrap width in pixels handed to the TooltipManager.
constexpr int kTipWidthPx = 250;

}  // namespace

ClamperWindow::ClamperWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(kDialog.caption));
  // control() and get() forward to layout_, so it must exist before any control is looked up
  // below.
  layout_ = std::make_unique<DialogLayout>(this, kDialog);

  // Parented to the window, so Qt's object tree deletes it; that is why a raw pointer is kept.
  tooltips_ = new TooltipManager(this, kTipWidthPx);
  // Each tip id has to name a control that kDialog creates.
  for (const Tip& t : kTips) tooltips_->addControlTool(control(t.id), QString::fromUtf8(t.text));

  // The ids are those of kControls: 1 is the default "Рассчитать" of the clamp group, 3 is the
  // parasitics one, and 2 "Выход" closes through reject.
  connect(get<QPushButton>(1), &QPushButton::clicked, this, &ClamperWindow::OnCalcClamp);
  connect(get<QPushButton>(3), &QPushButton::clicked, this, &ClamperWindow::OnCalcParasitics);
  connect(get<QPushButton>(2), &QPushButton::clicked, this, &ClamperWindow::reject);
  // clicked fires on a user click but not on setChecked, so ShowInControls setting the radios
  // never re-enters OnModeSwitch.
  for (int id : {1020, 1021})
    connect(get<QRadioButton>(id), &QRadioButton::clicked, this, &ClamperWindow::OnModeSwitch);

  // The mode defaults are applied to fields_ before anything has been read from the controls.
  clamper::ApplyClampMode(fields_);
}

ClamperWindow::~ClamperWindow() = default;

// ShowInControls runs before LoadFromControls so that the load reads back exactly what the
// controls now show. OnCalcClamp then loads a second time, after the parasitics results are on
// screen.
void ClamperWindow::Prepare() {
  get<QCheckBox>(1018)->setChecked(false);
  ApplyMode();
  ShowInControls();
  LoadFromControls();
  // false asks for no transfer here, which matches the box just unticked.
  Report(clamper::CalcParasitics(fields_, false));
  OnCalcClamp();
}

// Copies every clamp field from its control, whether an edit or a result label, into fields_ as
// text.
void ClamperWindow::LoadFromControls() {
  for (const clamper::ClampFieldInfo& i : clamper::ClampFields()) {
    QWidget* w = control(ClampControl(i.field));
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(w))
      text = edit->text();
    else if (auto* label = qobject_cast<QLabel*>(w))
      text = label->text();
    // A control that is neither an edit nor a label stores an empty string.
    fields_[i.field] = text.toStdString();
  }
  // Radio 1021 is the reverse calculation (mode 1); anything else counts as forward (mode 0).
  fields_.mode = get<QRadioButton>(1021)->isChecked() ? 1 : 0;
}

void ClamperWindow::ShowInControls() {
  for (const clamper::ClampFieldInfo& i : clamper::ClampFields()) {
    QWidget* w = control(ClampControl(i.field));
    const QString text = ToQString(fields_[i.field]);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      edit->setText(text);
      // Shows the start of a long number in the narrow edit, not its end.
      edit->setCursorPosition(0);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      label->setText(text);
    }
  }
  // Any mode other than 1 shows as forward, so exactly one radio ends up checked.
  get<QRadioButton>(1020)->setChecked(fields_.mode != 1);
  get<QRadioButton>(1021)->setChecked(fields_.mode == 1);
}

// Forward mode computes the capacitance from the wanted spike amplitude, so only edit 1004 takes
// input. Reverse computes the amplitude from the capacitance, so only 1019 takes input.
void ClamperWindow::ApplyMode() {
  const bool reverse = fields_.mode == 1;
  control(1004)->setEnabled(!reverse);
  control(1019)->setEnabled(reverse);
  clamper::ApplyClampMode(fields_);
}

// The fields are shown first so the new values stand in the window behind the warning.
void ClamperWindow::Report(const std::optional<std::string>& message) {
  ShowInControls();
  if (message) ShowMessage(this, QStringLiteral("Внимание!"), ToQString(*message));
}

void ClamperWindow::OnCalcClamp() {
  LoadFromControls();
  Report(clamper::CalcClamp(fields_));
}

void ClamperWindow::OnCalcParasitics() {
  LoadFromControls();
  // Box 1018 asks for the results to be carried into the main calculation; its state is passed on
  // as the flag.
  Report(clamper::CalcParasitics(fields_, get<QCheckBox>(1018)->isChecked()));
}

// Loads before ApplyMode so that values typed before the click are kept and the mode comes from
// the radio just clicked. The clamp is then recalculated in the new mode.
void ClamperWindow::OnModeSwitch() {
  LoadFromControls();
  ApplyMode();
  ShowInControls();
  OnCalcClamp();
}

}  // namespace quenmar::ui
