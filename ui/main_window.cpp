#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "common/format.h"
#include "calc/materials.h"
#include "cores/library_messages.h"
#include "project/project_file.h"
#include "record/number_rule.h"
#include "ui/about_dialog.h"
#include "ui/clamper_window.h"
#include "ui/ids/window_ids.h"
#include "ui/modal.h"
#include "ui/qt_text.h"
#include "ui/tool_window_frame.h"
#include "ui/tooltips.h"

namespace quenmar::ui {
namespace {

constexpr int kCalculateId = 1;
constexpr int kExitId = 2;
constexpr int kSaveId = 3;
constexpr int kLoadId = 4;
constexpr int kSaveAsTextId = 5;
constexpr int kAddCoreId = 6;
constexpr int kRemoveCoreId = 7;
constexpr int kUseDiametersId = 1000;
constexpr int kUnasEditId = 1003;
constexpr int kUmirrorEditId = 1007;
constexpr int kAutoId = 1015;
constexpr int kIccmEditId = 1016;
constexpr int kAddModeId = 1032;
constexpr int kCoreListId = 1034;
constexpr int kDcId = 1050;
constexpr int kAcId = 1051;
constexpr int kStekEditId = 1126;
constexpr int kRdsEditId = 1128;
constexpr int kByRdsId = 1129;
constexpr int kByUnasId = 1130;
constexpr int kMaterialListId = 1153;
constexpr int kClamperCommand = 32772;
constexpr int kAboutCommand = 57664;
constexpr int kHelpCommand = 57670;

constexpr int kTipWidthPx = 300;
// The region offsets were drawn for a font with these base units [px].
constexpr int kDesignBaseX = 6;
constexpr int kDesignBaseY = 13;

// The supply voltages an "AC" click sets [V]; a "DC" click multiplies them by
// the rectified mains factor.
constexpr const char* kMainsVoltages[] = {"198", "220", "242"};

bool IsExchangedText(record::FieldKind kind) {
  return kind == record::FieldKind::Number || kind == record::FieldKind::Integer || kind == record::FieldKind::CoreData ||
         kind == record::FieldKind::Result;
}

// Every field the main window shows through a control of its own; the core
// and material names travel through the lists' selections instead.
template <class Fn>
void ForEachBoundField(Fn fn) {
  for (const record::FieldInfo& info : record::Fields())
    if (info.form == record::Form::Main && (IsExchangedText(info.kind) || info.kind == record::FieldKind::Selector))
      fn(info);
}

void SetChecked(QAbstractButton* button, bool checked) {
  if (button && button->isChecked() != checked) button->setChecked(checked);
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QDialog(parent), session_(new DesignSession(this)) {
  // The record has its defaults; the controls are created and show it.
  BuildWindow();
  ShowInControls();
  FillMaterialList();
  SetUpTooltips();
  // Missing or damaged settings leave the defaults; a damaged file is kept
  // aside and told once.
  const project::SettingsLoad settings = project::LoadSettings(std::filesystem::path(project::kSettingsFileName), session_->record());
  SelectSavedMaterial();
  ShowInControls();
  if (const std::string told = Message(settings); !told.empty())
    ShowMessage(this, ToQString(present::kMessageTitle), ToQString(told));
  if (const std::string told = cores::LibraryLoadMessage(session_->library().Load(), session_->library()); !told.empty())
    ShowMessage(this, ToQString(present::kMessageTitle), ToQString(told));
  FillCoreList();
  SelectSavedCore();  // the first calculation, when a core could be selected
  for (const record::FieldInfo& info : record::CoreDataFields()) control(FieldControl(info.field))->setEnabled(false);
  EnableSwitchEdits();
  ConnectHandlers();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildWindow() {
  const DialogSpec& dialog = MainDialogSpec();
  setWindowTitle(QString::fromUtf8(dialog.caption));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(DialogFont());

  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->setSpacing(0);
  frame->setSizeConstraint(QLayout::SetFixedSize);  // not resizable

  menuBar_ = new QMenuBar(this);
  menuBar_->setNativeMenuBar(false);  // the bar belongs to the window and its fixed size
  const auto commands = MainMenuSpec();
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (i > 0) menuBar_->addSeparator();
    QAction* action = menuBar_->addAction(QString::fromUtf8(commands[i].text));
    action->setObjectName(QStringLiteral("command%1").arg(commands[i].id));
    action->setData(commands[i].id);
  }
  BuildToolsMenu();
  frame->setMenuBar(menuBar_);

  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  layout_ = std::make_unique<DialogLayout>(client_, dialog);
  frame->addWidget(client_);

  // The template puts the window at the screen's corner, without centring;
  // its title bar stays on the screen whatever the window manager does.
  move(0, 0);
  KeepFrameOnScreenWhenShown(*this);
}

void MainWindow::ConnectHandlers() {
  const auto onClick = [this](int id, void (MainWindow::*handler)()) {
    connect(get<QAbstractButton>(id), &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  onClick(kCalculateId, &MainWindow::OnCalculate);
  onClick(kExitId, &MainWindow::OnExit);
  onClick(kSaveId, &MainWindow::OnSave);
  onClick(kLoadId, &MainWindow::OnLoad);
  onClick(kSaveAsTextId, &MainWindow::OnSaveAsText);
  onClick(kAddCoreId, &MainWindow::OnAddCore);
  onClick(kRemoveCoreId, &MainWindow::OnRemoveCore);
  onClick(kAddModeId, &MainWindow::OnAddModeToggled);
  onClick(kDcId, &MainWindow::OnDc);
  onClick(kAcId, &MainWindow::OnAc);
  onClick(kByUnasId, &MainWindow::OnSwitchByUnas);
  onClick(kByRdsId, &MainWindow::OnSwitchByRds);
  onClick(kAutoId, &MainWindow::OnAuto);
  onClick(kUseDiametersId, &MainWindow::OnUseDiameters);

  // textEdited and activated come from the user only, never from showing
  // the record.
  connect(get<QLineEdit>(kIccmEditId), &QLineEdit::textEdited, this, &MainWindow::OnIccmTyped);
  connect(get<QLineEdit>(kStekEditId), &QLineEdit::textEdited, this, &MainWindow::OnStekTyped);
  auto* coreList = get<QComboBox>(kCoreListId);
  connect(coreList, &QComboBox::activated, this, &MainWindow::ApplySelectedCore);
  connect(coreList->lineEdit(), &QLineEdit::textEdited, this, &MainWindow::OnCoreTextTyped);
  connect(get<QComboBox>(kMaterialListId), &QComboBox::activated, this,
          &MainWindow::OnMaterialSelected);

  for (QAction* action : menuBar_->actions()) {
    switch (action->data().toInt()) {
      case kClamperCommand: connect(action, &QAction::triggered, this, &MainWindow::OnClamper); break;
      case kHelpCommand: connect(action, &QAction::triggered, this, &MainWindow::OnHelp); break;
      case kAboutCommand: connect(action, &QAction::triggered, this, &MainWindow::OnAbout); break;
      default: break;
    }
  }
  // The session's options follow the check boxes, so that a tool reading the
  // design between runs reads what they show.
  for (int id : {kAutoId, kUseDiametersId})
    connect(get<QCheckBox>(id), &QCheckBox::toggled, this, [this] { session_->setOptions(calcOptions()); });
  // A tool's choice of core, material and stack is made in the lists here.
  session_->setChooser([this](const std::string& core, std::string_view material, int stack) {
    return ApplyDesignChoice(core, material, stack);
  });
  // ... and so is a material alone, and a new core's data go to the add mode here.
  session_->setMaterialChooser([this](std::string_view material) { return SelectMaterial(material); });
  session_->setNewCoreFiller([this](const cores::CoreRecord& data) { FillNewCoreData(data); });
  // F1 opens the help from every window of the program, modal ones included.
  qApp->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && watched->isWidgetType()) {
    const auto* key = static_cast<QKeyEvent*>(e);
    const Qt::KeyboardModifiers held =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key->key() == Qt::Key_F1 && held == Qt::NoModifier && !key->isAutoRepeat() && !closing_) {
      OnHelp();
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

void MainWindow::FillMaterialList() {
  auto* list = get<QComboBox>(kMaterialListId);
  const QSignalBlocker quiet(list);
  for (const calc::MaterialEntry& m : calc::Materials()) list->addItem(ToQString(m.name));
  list->setCurrentIndex(-1);
}

void MainWindow::SelectSavedMaterial() {
  auto* list = get<QComboBox>(kMaterialListId);
  int found = -1;
  for (int i = 0; i < list->count() && found < 0; ++i)
    if (common::StartsWithIgnoringCase(list->itemText(i).toStdString(), session_->record()[record::Field::mater])) found = i;
  const QSignalBlocker quiet(list);
  list->setCurrentIndex(found);
}

void MainWindow::SetUpTooltips() {
  tips_ = new TooltipManager(client_, kTipWidthPx);
  for (const ControlTipSpec& tip : MainControlTips())
    tips_->addControlTool(control(tip.controlId), QString::fromUtf8(tip.text));
  const auto scaleX = [this](int px) { return qRound(px * layout_->baseX() / kDesignBaseX); };
  const auto scaleY = [this](int px) { return qRound(px * layout_->baseY() / kDesignBaseY); };
  for (const RegionTipSpec& r : MainRegionTips()) {
    QRect rect = control(r.control)->geometry();
    if (r.leftFromRight > 0) rect.setLeft(rect.right() + 1 - scaleX(r.leftFromRight));
    rect.setLeft(rect.left() - scaleX(r.leftExtra));
    rect.setTop(rect.top() - scaleY(r.topAbove));
    if (r.bottomControl != 0) rect.setBottom(control(r.bottomControl)->geometry().bottom());
    tips_->addRegionTool(r.id, rect, QString::fromUtf8(r.text));
  }
}

QString MainWindow::regionTip(int regionId) const { return tips_->regionText(regionId); }
QRect MainWindow::regionRect(int regionId) const { return tips_->regionRect(regionId); }
void MainWindow::SetRegionTip(int regionId, const QString& text) {
  tips_->setRegionText(regionId, text);
}

// ---------------------------------------------------------------- exchange

void MainWindow::LoadFromControls() {
  ForEachBoundField([this](const record::FieldInfo& info) {
    if (info.kind == record::FieldKind::Selector) {
      const bool first = get<QRadioButton>(FieldControl(info.field))->isChecked();
      const bool second = get<QRadioButton>(FieldAltControl(info.field))->isChecked();
      session_->record().Selector(info.field) = first ? 0 : second ? 1 : -1;  // none checked: -1
    } else if (auto* edit = get<QLineEdit>(FieldControl(info.field))) {
      session_->record()[info.field] = edit->text().toStdString();
    } else if (auto* label = get<QLabel>(FieldControl(info.field))) {
      session_->record()[info.field] = label->text().toStdString();
    }
  });
}

void MainWindow::ShowInControls() {
  ForEachBoundField([this](const record::FieldInfo& info) {
    if (info.kind == record::FieldKind::Selector) {
      auto* first = get<QRadioButton>(FieldControl(info.field));
      auto* second = get<QRadioButton>(FieldAltControl(info.field));
      const int value = session_->record().Selector(info.field);
      // A value other than 0 and 1 checks neither radio of the pair.
      QButtonGroup* group = first->group();
      if (group) group->setExclusive(false);
      SetChecked(first, value == 0);
      SetChecked(second, value == 1);
      if (group) group->setExclusive(true);
      return;
    }
    const QString text = ToQString(session_->record()[info.field]);
    if (auto* edit = get<QLineEdit>(FieldControl(info.field))) {
      // An unchanged text is left alone, so the caret stays where the user typed.
      if (edit->text() != text) edit->setText(text);
    } else if (auto* label = get<QLabel>(FieldControl(info.field))) {
      label->setText(text);
    }
  });
}

// ------------------------------------------------------------- calculation

calc::CalcOptions MainWindow::calcOptions() const {
  return {get<QCheckBox>(kAutoId)->isChecked(), get<QCheckBox>(kUseDiametersId)->isChecked()};
}

void MainWindow::OnCalculate() {
  LoadFromControls();
  session_->setOptions(calcOptions());
  session_->Calculate([this](const present::CalcOutcome& outcome) {
    for (const auto& [tip, text] : outcome.tooltips)
      for (int region : TipRegions(tip)) SetRegionTip(region, ToQString(text));
    // The window still shows the previous run while a message is up.
    ShowMessages(outcome);
    ShowInControls();
  });
}

bool MainWindow::ApplyDesignChoice(const std::string& core, std::string_view material, int stack) {
  if (get<QCheckBox>(kAddModeId)->isChecked()) return false;  // the lists hold a new core's name
  auto* coreList = get<QComboBox>(kCoreListId);
  auto* materialList = get<QComboBox>(kMaterialListId);
  const int coreIndex = coreList->findText(ToQString(core), Qt::MatchExactly | Qt::MatchCaseSensitive);
  const int materialIndex =
      materialList->findText(ToQString(material), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (coreIndex < 0 || materialIndex < 0 || stack < 1) return false;
  LoadFromControls();
  session_->record()[record::Field::stek] = std::to_string(stack);
  session_->record()[record::Field::mater] = std::string(material);
  ShowInControls();
  {
    const QSignalBlocker quiet(materialList);
    materialList->setCurrentIndex(materialIndex);
  }
  {
    const QSignalBlocker quiet(coreList);
    coreList->setCurrentIndex(coreIndex);
  }
  ApplySelectedCore();  // copies the core's data and calculates
  return true;
}

void MainWindow::ShowMessages(const present::CalcOutcome& outcome) {
  for (const std::string& message : outcome.messages)
    ShowMessage(this, ToQString(present::kMessageTitle), ToQString(message));
}

// -------------------------------------------------------------------- exit

void MainWindow::OnExit() {
  if (closing_) return;
  closing_ = true;
  LoadFromControls();
  // A settings file that cannot be written is told, and the program ends
  // all the same.
  if (const common::Status<common::FileError> status = project::WriteProjectFile(std::filesystem::path(project::kSettingsFileName), session_->record());
      !status)
    ShowMessage(this, ToQString(present::kMessageTitle), ToQString(Message(status.failure())));
  QDialog::done(QDialog::Rejected);
}

void MainWindow::reject() { OnExit(); }

void MainWindow::closeEvent(QCloseEvent* e) {
  OnExit();
  e->accept();
}

// ------------------------------------------------------------ small handlers

void MainWindow::OnDc() {
  if (session_->record().setevoe != 1) return;  // already DC when last loaded
  LoadFromControls();
  for (record::Field f : {record::Field::Umin, record::Field::Unom, record::Field::Umax}) {
    // The text as it stands: a decimal comma ends the number here.
    common::FixedText("", record::ParseDouble(session_->record()[f]) * calc::kMainsPeakFactor, 0).AssignTo(session_->record()[f]);
  }
  ShowInControls();
}

void MainWindow::OnAc() {
  LoadFromControls();
  const record::Field supply[] = {record::Field::Umin, record::Field::Unom, record::Field::Umax};
  for (std::size_t i = 0; i < std::size(supply); ++i) session_->record()[supply[i]] = kMainsVoltages[i];
  ShowInControls();
}

void MainWindow::OnSwitchByUnas() {
  control(kUnasEditId)->setEnabled(true);
  control(kRdsEditId)->setEnabled(false);
}

void MainWindow::OnSwitchByRds() {
  control(kUnasEditId)->setEnabled(false);
  control(kRdsEditId)->setEnabled(true);
}

void MainWindow::EnableSwitchEdits() {
  if (session_->record().rds == 1)
    OnSwitchByRds();
  else
    OnSwitchByUnas();
}

void MainWindow::OnIccmTyped() {
  LoadFromControls();
  std::string& iccm = session_->record()[record::Field::Iccm];
  std::ranges::replace(iccm, ',', '.');
  if (record::ParseDouble(iccm) > 70) iccm = "70";  // [%] the most continuity the design admits
  ShowInControls();
}

void MainWindow::OnStekTyped() {
  LoadFromControls();
  if (record::ParseInt(session_->record()[record::Field::stek]) > 3) session_->record()[record::Field::stek] = "3";  // rings in a stack
  ShowInControls();
}

void MainWindow::OnAuto() {
  control(kUmirrorEditId)->setEnabled(!get<QCheckBox>(kAutoId)->isChecked());
  OnCalculate();
}

void MainWindow::OnUseDiameters() { OnCalculate(); }

void MainWindow::FocusCalculate() { control(kCalculateId)->setFocus(); }

// ---------------------------------------------------------- core, material

void MainWindow::FillCoreList() {
  auto* list = get<QComboBox>(kCoreListId);
  const QSignalBlocker quiet(list);
  list->clear();
  for (const std::string& name : cores::SortedNames(session_->library().GetNames())) list->addItem(ToQString(name));
  list->setCurrentIndex(-1);
}

void MainWindow::ApplySelectedCore() {
  if (get<QCheckBox>(kAddModeId)->isChecked()) return;
  LoadFromControls();
  auto* list = get<QComboBox>(kCoreListId);
  rememberedCoreIndex_ = list->currentIndex();
  if (rememberedCoreIndex_ < 0) return;
  const std::string name = list->itemText(rememberedCoreIndex_).toStdString();
  if (const cores::LibraryCore* core = session_->library().Find(name)) session_->ApplyCore(*core);
  ShowInControls();
  OnCalculate();
}

void MainWindow::SelectSavedCore() {
  auto* list = get<QComboBox>(kCoreListId);
  const auto selected = cores::SelectProjectCore(session_->library(), session_->record());
  rememberedCoreIndex_ = selected ? static_cast<int>(*selected) : -1;
  {
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(rememberedCoreIndex_);
  }
  // No core to select (an empty or short library): the design keeps the name
  // it asked for, so that the settings written at exit still name it.
  if (list->currentIndex() < 0) session_->record()[record::Field::core] = session_->record()[record::Field::coreToSelect];
  ApplySelectedCore();
  ShowInControls();
}

void MainWindow::OnCoreTextTyped() {
  if (get<QCheckBox>(kAddModeId)->isChecked()) return;  // the name of the core being added
  auto* list = get<QComboBox>(kCoreListId);
  {
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(rememberedCoreIndex_);
    list->setEditText(rememberedCoreIndex_ >= 0 ? list->itemText(rememberedCoreIndex_) : QString());
  }
  ShowInControls();
}

void MainWindow::OnMaterialSelected() {
  LoadFromControls();
  auto* list = get<QComboBox>(kMaterialListId);
  if (const int i = list->currentIndex(); i >= 0) session_->record()[record::Field::mater] = list->itemText(i).toStdString();
  OnCalculate();
}

}  // namespace quenmar::ui
