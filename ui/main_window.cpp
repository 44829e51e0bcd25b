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

#include "calc/format.h"
#include "calc/materials.h"
#include "cores/library_messages.h"
#include "project/project_file.h"
#include "ui/about_dialog.h"
#include "ui/clamper_dialog.h"
#include "ui/ids/window_ids.h"
#include "ui/modal.h"
#include "ui/qt_text.h"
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

bool IsExchangedText(FieldKind kind) {
  return kind == FieldKind::Number || kind == FieldKind::Integer || kind == FieldKind::CoreData ||
         kind == FieldKind::Result;
}

// Every field the main window shows through a control of its own; the core
// and material names travel through the lists' selections instead.
template <class Fn>
void ForEachBoundField(Fn fn) {
  for (const FieldInfo& info : Fields())
    if (info.window == Window::Main && (IsExchangedText(info.kind) || info.kind == FieldKind::Selector))
      fn(info);
}

void SetChecked(QAbstractButton* button, bool checked) {
  if (button && button->isChecked() != checked) button->setChecked(checked);
}

}  // namespace

CQuenmarDlg::CQuenmarDlg(QWidget* parent) : QDialog(parent) {
  // The record has its defaults; the controls are created and show it.
  BuildWindow();
  ShowInControls();
  setWindowIcon(ApplicationIcon());
  FillMaterialList();
  SetUpTooltips();
  // Missing or damaged settings leave the defaults; a damaged file is kept
  // aside and told once.
  const SettingsLoad settings = LoadSettings(std::filesystem::path(kSettingsFileName), record_);
  SelectSavedMaterial();
  ShowInControls();
  if (const std::string told = Message(settings); !told.empty())
    ShowMessage(this, ToQString(kMessageTitle), ToQString(told));
  if (const std::string told = LibraryLoadMessage(library_.Load(), library_); !told.empty())
    ShowMessage(this, ToQString(kMessageTitle), ToQString(told));
  FillCoreList();
  SelectSavedCore();  // the first calculation, when a core could be selected
  for (const FieldInfo& info : CoreDataFields()) control(FieldControl(info.field))->setEnabled(false);
  EnableSwitchEdits();
  ConnectHandlers();
}

CQuenmarDlg::~CQuenmarDlg() = default;

void CQuenmarDlg::BuildWindow() {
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

  // The template puts the window at the screen's corner, without centring.
  move(0, 0);
}

void CQuenmarDlg::ConnectHandlers() {
  const auto onClick = [this](int id, void (CQuenmarDlg::*handler)()) {
    connect(get<QAbstractButton>(id), &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  onClick(kCalculateId, &CQuenmarDlg::OnCalculate);
  onClick(kExitId, &CQuenmarDlg::OnExit);
  onClick(kSaveId, &CQuenmarDlg::OnSave);
  onClick(kLoadId, &CQuenmarDlg::OnLoad);
  onClick(kSaveAsTextId, &CQuenmarDlg::OnSaveAsText);
  onClick(kAddCoreId, &CQuenmarDlg::OnAddCore);
  onClick(kRemoveCoreId, &CQuenmarDlg::OnRemoveCore);
  onClick(kAddModeId, &CQuenmarDlg::OnAddModeToggled);
  onClick(kDcId, &CQuenmarDlg::OnDc);
  onClick(kAcId, &CQuenmarDlg::OnAc);
  onClick(kByUnasId, &CQuenmarDlg::OnSwitchByUnas);
  onClick(kByRdsId, &CQuenmarDlg::OnSwitchByRds);
  onClick(kAutoId, &CQuenmarDlg::OnAuto);
  onClick(kUseDiametersId, &CQuenmarDlg::OnUseDiameters);

  // textEdited and activated come from the user only, never from showing
  // the record.
  connect(get<QLineEdit>(kIccmEditId), &QLineEdit::textEdited, this, &CQuenmarDlg::OnIccmTyped);
  connect(get<QLineEdit>(kStekEditId), &QLineEdit::textEdited, this, &CQuenmarDlg::OnStekTyped);
  auto* coreList = get<QComboBox>(kCoreListId);
  connect(coreList, &QComboBox::activated, this, &CQuenmarDlg::ApplySelectedCore);
  connect(coreList->lineEdit(), &QLineEdit::textEdited, this, &CQuenmarDlg::OnCoreTextTyped);
  connect(get<QComboBox>(kMaterialListId), &QComboBox::activated, this,
          &CQuenmarDlg::OnMaterialSelected);

  for (QAction* action : menuBar_->actions()) {
    switch (action->data().toInt()) {
      case kClamperCommand: connect(action, &QAction::triggered, this, &CQuenmarDlg::OnClamper); break;
      case kHelpCommand: connect(action, &QAction::triggered, this, &CQuenmarDlg::OnHelp); break;
      case kAboutCommand: connect(action, &QAction::triggered, this, &CQuenmarDlg::OnAbout); break;
      default: break;
    }
  }
  // F1 opens the help from every window of the program, modal ones included.
  qApp->installEventFilter(this);
}

bool CQuenmarDlg::eventFilter(QObject* watched, QEvent* e) {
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

void CQuenmarDlg::FillMaterialList() {
  auto* list = get<QComboBox>(kMaterialListId);
  const QSignalBlocker quiet(list);
  for (const MaterialEntry& m : Materials()) list->addItem(ToQString(m.name));
  list->setCurrentIndex(-1);
}

void CQuenmarDlg::SelectSavedMaterial() {
  auto* list = get<QComboBox>(kMaterialListId);
  int found = -1;
  for (int i = 0; i < list->count() && found < 0; ++i)
    if (StartsWithIgnoringCase(list->itemText(i).toStdString(), record_[Field::mater])) found = i;
  const QSignalBlocker quiet(list);
  list->setCurrentIndex(found);
}

void CQuenmarDlg::SetUpTooltips() {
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

QString CQuenmarDlg::regionTip(int regionId) const { return tips_->regionText(regionId); }
QRect CQuenmarDlg::regionRect(int regionId) const { return tips_->regionRect(regionId); }
void CQuenmarDlg::SetRegionTip(int regionId, const QString& text) {
  tips_->setRegionText(regionId, text);
}

// ---------------------------------------------------------------- exchange

void CQuenmarDlg::LoadFromControls() {
  ForEachBoundField([this](const FieldInfo& info) {
    if (info.kind == FieldKind::Selector) {
      const bool first = get<QRadioButton>(FieldControl(info.field))->isChecked();
      const bool second = get<QRadioButton>(FieldAltControl(info.field))->isChecked();
      record_.Selector(info.field) = first ? 0 : second ? 1 : -1;  // none checked: -1
    } else if (auto* edit = get<QLineEdit>(FieldControl(info.field))) {
      record_[info.field] = edit->text().toStdString();
    } else if (auto* label = get<QLabel>(FieldControl(info.field))) {
      record_[info.field] = label->text().toStdString();
    }
  });
}

void CQuenmarDlg::ShowInControls() {
  ForEachBoundField([this](const FieldInfo& info) {
    if (info.kind == FieldKind::Selector) {
      auto* first = get<QRadioButton>(FieldControl(info.field));
      auto* second = get<QRadioButton>(FieldAltControl(info.field));
      const int value = record_.Selector(info.field);
      // A value other than 0 and 1 checks neither radio of the pair.
      QButtonGroup* group = first->group();
      if (group) group->setExclusive(false);
      SetChecked(first, value == 0);
      SetChecked(second, value == 1);
      if (group) group->setExclusive(true);
      return;
    }
    const QString text = ToQString(record_[info.field]);
    if (auto* edit = get<QLineEdit>(FieldControl(info.field))) {
      // An unchanged text is left alone, so the caret stays where the user typed.
      if (edit->text() != text) edit->setText(text);
    } else if (auto* label = get<QLabel>(FieldControl(info.field))) {
      label->setText(text);
    }
  });
}

// ------------------------------------------------------------- calculation

CalcOptions CQuenmarDlg::calcOptions() const {
  return {get<QCheckBox>(kAutoId)->isChecked(), get<QCheckBox>(kUseDiametersId)->isChecked()};
}

void CQuenmarDlg::OnCalculate() {
  LoadFromControls();
  lastOutcome_ = Calculate(record_, calcOptions(), material_);
  for (const auto& [tip, text] : lastOutcome_.tooltips)
    for (int region : TipRegions(tip)) SetRegionTip(region, ToQString(text));
  // The window still shows the previous run while a message is up.
  ShowMessages(lastOutcome_);
  ShowInControls();
  emit designCalculated();
}

bool CQuenmarDlg::ApplyDesignChoice(const std::string& core, std::string_view material, int stack) {
  if (get<QCheckBox>(kAddModeId)->isChecked()) return false;  // the lists hold a new core's name
  auto* coreList = get<QComboBox>(kCoreListId);
  auto* materialList = get<QComboBox>(kMaterialListId);
  const int coreIndex = coreList->findText(ToQString(core), Qt::MatchExactly | Qt::MatchCaseSensitive);
  const int materialIndex =
      materialList->findText(ToQString(material), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (coreIndex < 0 || materialIndex < 0 || stack < 1) return false;
  LoadFromControls();
  record_[Field::stek] = std::to_string(stack);
  record_[Field::mater] = std::string(material);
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

void CQuenmarDlg::ShowMessages(const CalcOutcome& outcome) {
  for (const std::string& message : outcome.messages)
    ShowMessage(this, ToQString(kMessageTitle), ToQString(message));
}

// -------------------------------------------------------------------- exit

void CQuenmarDlg::OnExit() {
  if (closing_) return;
  closing_ = true;
  LoadFromControls();
  // A settings file that cannot be written is told, and the program ends
  // all the same.
  if (const Status<FileError> status = WriteProjectFile(std::filesystem::path(kSettingsFileName), record_);
      !status)
    ShowMessage(this, ToQString(kMessageTitle), ToQString(Message(status.failure())));
  QDialog::done(QDialog::Rejected);
}

void CQuenmarDlg::reject() { OnExit(); }

void CQuenmarDlg::closeEvent(QCloseEvent* e) {
  OnExit();
  e->accept();
}

// ------------------------------------------------------------ small handlers

void CQuenmarDlg::OnDc() {
  if (record_.setevoe != 1) return;  // already DC when last loaded
  LoadFromControls();
  for (Field f : {Field::Umin, Field::Unom, Field::Umax}) {
    // The text as it stands: a decimal comma ends the number here.
    FixedText("", ParseDouble(record_[f]) * kMainsPeakFactor, 0).AssignTo(record_[f]);
  }
  ShowInControls();
}

void CQuenmarDlg::OnAc() {
  LoadFromControls();
  const Field supply[] = {Field::Umin, Field::Unom, Field::Umax};
  for (std::size_t i = 0; i < std::size(supply); ++i) record_[supply[i]] = kMainsVoltages[i];
  ShowInControls();
}

void CQuenmarDlg::OnSwitchByUnas() {
  control(kUnasEditId)->setEnabled(true);
  control(kRdsEditId)->setEnabled(false);
}

void CQuenmarDlg::OnSwitchByRds() {
  control(kUnasEditId)->setEnabled(false);
  control(kRdsEditId)->setEnabled(true);
}

void CQuenmarDlg::EnableSwitchEdits() {
  if (record_.rds == 1)
    OnSwitchByRds();
  else
    OnSwitchByUnas();
}

void CQuenmarDlg::OnIccmTyped() {
  LoadFromControls();
  std::string& iccm = record_[Field::Iccm];
  std::ranges::replace(iccm, ',', '.');
  if (ParseDouble(iccm) > 70) iccm = "70";  // [%] the most continuity the design admits
  ShowInControls();
}

void CQuenmarDlg::OnStekTyped() {
  LoadFromControls();
  if (ParseInt(record_[Field::stek]) > 3) record_[Field::stek] = "3";  // rings in a stack
  ShowInControls();
}

void CQuenmarDlg::OnAuto() {
  control(kUmirrorEditId)->setEnabled(!get<QCheckBox>(kAutoId)->isChecked());
  OnCalculate();
}

void CQuenmarDlg::OnUseDiameters() { OnCalculate(); }

void CQuenmarDlg::FocusCalculate() { control(kCalculateId)->setFocus(); }

// ---------------------------------------------------------- core, material

void CQuenmarDlg::FillCoreList() {
  auto* list = get<QComboBox>(kCoreListId);
  const QSignalBlocker quiet(list);
  list->clear();
  for (const std::string& name : SortedNames(library_.GetNames())) list->addItem(ToQString(name));
  list->setCurrentIndex(-1);
}

void CQuenmarDlg::ApplySelectedCore() {
  if (get<QCheckBox>(kAddModeId)->isChecked()) return;
  LoadFromControls();
  auto* list = get<QComboBox>(kCoreListId);
  rememberedCoreIndex_ = list->currentIndex();
  if (rememberedCoreIndex_ < 0) return;
  const std::string name = list->itemText(rememberedCoreIndex_).toStdString();
  if (const LibraryCore* core = library_.Find(name)) CopyCoreInto(*core, record_);
  ShowInControls();
  OnCalculate();
}

void CQuenmarDlg::SelectSavedCore() {
  auto* list = get<QComboBox>(kCoreListId);
  const auto selected = SelectProjectCore(library_, record_);
  rememberedCoreIndex_ = selected ? static_cast<int>(*selected) : -1;
  {
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(rememberedCoreIndex_);
  }
  // No core to select (an empty or short library): the design keeps the name
  // it asked for, so that the settings written at exit still name it.
  if (list->currentIndex() < 0) record_[Field::core] = record_[Field::coreToSelect];
  ApplySelectedCore();
  ShowInControls();
}

void CQuenmarDlg::OnCoreTextTyped() {
  if (get<QCheckBox>(kAddModeId)->isChecked()) return;  // the name of the core being added
  auto* list = get<QComboBox>(kCoreListId);
  {
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(rememberedCoreIndex_);
    list->setEditText(rememberedCoreIndex_ >= 0 ? list->itemText(rememberedCoreIndex_) : QString());
  }
  ShowInControls();
}

void CQuenmarDlg::OnMaterialSelected() {
  LoadFromControls();
  auto* list = get<QComboBox>(kMaterialListId);
  if (const int i = list->currentIndex(); i >= 0) record_[Field::mater] = list->itemText(i).toStdString();
  OnCalculate();
}

}  // namespace quenmar::ui
