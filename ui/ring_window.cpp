/*
 * Works out a ring core's effective size from measured dimensions or a library core, and from a
 * coil wound on it, its turns and measured inductance, ranks the library materials in a table.
 * Every edit, the stack count, the source buttons and the core choice lead to recompute, which
 * rebuilds ring_ and identification_ from scratch and then fills the result labels, the table
 * model, the coloured verdict, one notice and the enabled state of the two action buttons.
 * showSource switches between typed sizes and a library core's texts copied into read-only fields.
 * chooseInDesign and fillForLibrary send the result to the session's main window.
 */
#include "ui/ring_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <variant>

#include "calc/units.h"
#include "common/quantity_names.h"
#include "ring/ring_messages.h"
#include "ui/design_session.h"
#include "ui/modal.h"
#include "ui/qt_text.h"
#include "ui/tool_window_frame.h"
#include "ui/tool_windows.h"

namespace quenmar::ui {
namespace {

// Upper end of the stack spin box; its lower end is 1.
constexpr int kMaxStack = 10;
// rowCount reports this many rows whenever there is an identification, and materialName and data
// read ranked at those rows.
constexpr int kShownMaterials = 3;
constexpr double kMaxTurns = 1e6;  // far beyond any coil, well inside int

// kMatchColumns is the column count, not a column.
enum MatchColumn { kNameColumn, kPaintColumn, kMuColumn, kDeviationColumn, kMatchColumns };
constexpr std::string_view kMatchTitles[kMatchColumns] = {"Материал", "Окраска", common::names::kMuInitial, "Отклонение"};

QString Fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

// A text already starting with a minus keeps it, any other gets a plus, so a zero deviation reads
// "+0.0 %".
QString SignedPercent(double deviation) {
  const QString text = Fixed(deviation * calc::kPercent, 1);
  return (text.startsWith(QLatin1Char('-')) ? text : QLatin1Char('+') + text) + QStringLiteral(" %");
}

// A field's number: nothing typed, a text that is no number, or the number.
struct Empty {};
struct NotANumber {};
using FieldNumber = std::variant<Empty, NotANumber, double>;

// The whole text with a decimal point or comma, blanks around it allowed.
FieldNumber ReadNumber(const QLineEdit* edit) {
  std::string text = edit->text().trimmed().toStdString();
  if (text.empty()) return Empty{};
  // std::from_chars reads only a point, whatever the locale, so a comma is turned into one first.
  for (char& c : text)
    if (c == ',') c = '.';
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size()) return NotANumber{};
  return v;
}

struct VerdictStyle {
  const char* background;
  const char* text;
};
// recompute indexes this table by the verdict's integer value, so its order has to follow that
// enumeration.
constexpr VerdictStyle kVerdictStyles[] = {
    {"#d9f2d9", "#1b5e20"},  // Match
    {"#fff3c4", "#6d4c00"},  // Close
    {"#f8d7da", "#8b1a1a"},  // None
};

QLabel* ValueLabel(const char* objectName) {
  // A dash until there is a value to show.
  auto* label = new QLabel(QStringLiteral("—"));
  label->setObjectName(QString::fromUtf8(objectName));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QLineEdit* NumberEdit(const char* objectName, const QString& text = {}) {
  auto* edit = new QLineEdit(text);
  edit->setObjectName(QString::fromUtf8(objectName));
  edit->setMaximumWidth(110);
  return edit;
}

}  // namespace

// ------------------------------------------------------------------ model

void MaterialMatchModel::setIdentification(const std::optional<ring::Identification>& identification) {
  beginResetModel();
  identification_ = identification;
  endResetModel();
}

std::string_view MaterialMatchModel::materialName(int row) const {
  // No identification or a row outside the shown three gives an empty name.
  if (!identification_ || row < 0 || row >= kShownMaterials) return {};
  return identification_->ranked[static_cast<std::size_t>(row)].entry().name;
}

int MaterialMatchModel::rowCount(const QModelIndex& parent) const {
  // A flat table: no index has children, and nothing is shown until an identification exists.
  return parent.isValid() || !identification_ ? 0 : kShownMaterials;
}

int MaterialMatchModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kMatchColumns;
}

QVariant MaterialMatchModel::data(const QModelIndex& index, int role) const {
  if (!identification_ || !index.isValid()) return {};
  const ring::MaterialMatch& m = identification_->ranked[static_cast<std::size_t>(index.row())];
  if (role == Qt::TextAlignmentRole)
    return index.column() >= kMuColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kNameColumn: return ToQString(m.entry().name);
    case kPaintColumn: return ToQString(ring::PaintCode(m.entry()));
    case kMuColumn: return Fixed(m.entry().muInitial, 0);
    case kDeviationColumn: return SignedPercent(m.deviation);
    default: return {};
  }
}

QVariant MaterialMatchModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kMatchColumns)
    return QAbstractTableModel::headerData(section, orientation, role);
  return ToQString(kMatchTitles[section]);
}

// ----------------------------------------------------------------- window

RingWindow::RingWindow(DesignSession& session) : QWidget(session.home(), Qt::Window), session_(session) {
  // Parented to home as a separate window, which OpenRingIdentification finds as a direct child.
  setObjectName(QStringLiteral("ringWindow"));
  setWindowTitle(QStringLiteral("Определение кольца"));

  // The ring: measured, or a library core.
  auto* ringBox = new QGroupBox(QStringLiteral("Кольцо"));
  byDimensions_ = new QRadioButton(QStringLiteral("По размерам (штангенциркулем, по покрытию)"));
  byDimensions_->setObjectName(QStringLiteral("byDimensionsRadio"));
  // Measured sizes are the default; showSource at the end of the constructor applies it.
  byDimensions_->setChecked(true);
  fromLibrary_ = new QRadioButton(QStringLiteral("Из базы:"));
  fromLibrary_->setObjectName(QStringLiteral("fromLibraryRadio"));
  // The group makes the two radio buttons exclusive.
  auto* source = new QButtonGroup(this);
  source->addButton(byDimensions_);
  source->addButton(fromLibrary_);
  coreBox_ = new QComboBox;
  coreBox_->setObjectName(QStringLiteral("coreComboBox"));
  coreBox_->setMinimumContentsLength(12);
  od_ = NumberEdit("odEdit");
  id_ = NumberEdit("idEdit");
  h_ = NumberEdit("hEdit");
  // A coating of zero means the measured sizes are the core's own.
  coating_ = NumberEdit("coatingEdit", QStringLiteral("0"));
  coating_->setToolTip(QStringLiteral("Снимается с каждой грани: OD − 2c, ID + 2c, H − 2c.\n"
                                      "У порошковых колец обычно 0,3–0,4 мм."));
  stack_ = new QSpinBox;
  stack_->setObjectName(QStringLiteral("stackSpinBox"));
  stack_->setRange(1, kMaxStack);
  auto* sizes = new QGridLayout;
  const std::pair<const char*, QWidget*> sizeFields[] = {
      {"OD, мм", od_}, {"ID, мм", id_}, {"H, мм", h_}, {"Покрытие, мм", coating_}, {"Колец в пакете", stack_}};
  // Each caption sits in row 0 above its field in row 1.
  int column = 0;
  for (const auto& [caption, field] : sizeFields) {
    auto* label = new QLabel(QString::fromUtf8(caption));
    label->setBuddy(field);
    sizes->addWidget(label, 0, column);
    sizes->addWidget(field, 1, column++);
  }
  auto* libraryRow = new QHBoxLayout;
  libraryRow->addWidget(fromLibrary_);
  libraryRow->addWidget(coreBox_, 1);
  auto* ringLayout = new QVBoxLayout(ringBox);
  ringLayout->addWidget(byDimensions_);
  ringLayout->addLayout(libraryRow);
  ringLayout->addLayout(sizes);

  // The coil on it.
  auto* coilBox = new QGroupBox(QStringLiteral("Катушка на кольце (измерение LC-метром)"));
  turns_ = NumberEdit("turnsEdit");
  inductance_ = NumberEdit("inductanceEdit");
  auto* coil = new QFormLayout(coilBox);
  coil->addRow(QStringLiteral("Число витков (не меньше 10):"), turns_);
  coil->addRow(QStringLiteral("Индуктивность малым током без подмагничивания, мкГн:"), inductance_);

  // What they give.
  auto* resultBox = new QGroupBox(QStringLiteral("Результат"));
  le_ = ValueLabel("leValue");
  ae_ = ValueLabel("aeValue");
  ve_ = ValueLabel("veValue");
  mu_ = ValueLabel("muValue");
  al_ = ValueLabel("alValue");
  auto* values = new QGridLayout;
  using namespace common::names;
  // Captions are built at compile time from the shared quantity names.
  const std::pair<std::string_view, QLabel*> valueFields[] = {{"le, мм", le_},
                                                              {Joined<kAe, kUnitComma, kSquareMm>, ae_},
                                                              {Joined<kVe, kUnitComma, kCubicCm>, ve_},
                                                              {kMuEffective, mu_},
                                                              {Joined<kAL, kUnitComma, kNanohenryPerTurnSquared>, al_}};
  column = 0;
  for (const auto& [caption, label] : valueFields) {
    values->addWidget(new QLabel(ToQString(caption)), 0, column);
    values->addWidget(label, 1, column++);
  }
  model_ = new MaterialMatchModel(this);
  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("materialTable"));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
  table_->setMinimumHeight(130);
  verdict_ = new QLabel;
  verdict_->setObjectName(QStringLiteral("verdictLabel"));
  verdict_->setWordWrap(true);
  verdict_->setMargin(4);
  notice_ = new QLabel;
  notice_->setObjectName(QStringLiteral("noticeLabel"));
  notice_->setWordWrap(true);
  auto* resultLayout = new QVBoxLayout(resultBox);
  resultLayout->addLayout(values);
  resultLayout->addWidget(table_, 1);
  resultLayout->addWidget(verdict_);
  resultLayout->addWidget(notice_);

  choose_ = new QPushButton(QStringLiteral("Выбрать в расчете"));
  choose_->setObjectName(QStringLiteral("chooseInDesignButton"));
  choose_->setToolTip(QStringLiteral("Выбрать в главном окне выделенный материал (или ближайший)"));
  fill_ = new QPushButton(QStringLiteral("Заполнить для базы"));
  fill_->setObjectName(QStringLiteral("fillForLibraryButton"));
  fill_->setToolTip(QStringLiteral("Включить в главном окне добавление в базу и заполнить OD, ID, H, Ae и le"));
  auto* close = new QPushButton(QStringLiteral("Закрыть"));
  close->setObjectName(QStringLiteral("closeButton"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(choose_);
  buttons->addWidget(fill_);
  buttons->addStretch();
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ringBox);
  layout->addWidget(coilBox);
  layout->addWidget(resultBox, 1);
  layout->addLayout(buttons);
  FrameToolWindow(*this, QSize(640, 600));

  // Any keystroke in any field recomputes everything.
  for (QLineEdit* edit : {od_, id_, h_, coating_, turns_, inductance_})
    connect(edit, &QLineEdit::textChanged, this, &RingWindow::recompute);
  connect(stack_, &QSpinBox::valueChanged, this, &RingWindow::recompute);
  // buttonToggled also fires for the button being switched off; reacting only to the checked one
  // runs showSource once per switch.
  connect(source, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
    if (checked) showSource();
  });
  connect(coreBox_, &QComboBox::currentIndexChanged, this, &RingWindow::showSource);
  connect(choose_, &QPushButton::clicked, this, &RingWindow::chooseInDesign);
  connect(fill_, &QPushButton::clicked, this, &RingWindow::fillForLibrary);
  connect(close, &QPushButton::clicked, this, &QWidget::close);

  // The core list is filled before showSource, which reads the current core's texts.
  refillCores();
  showSource();
}

void RingWindow::refillCores() {
  // The current name is kept across the refill when it is still listed; otherwise the first core
  // is chosen.
  const QString current = coreBox_->currentText();
  // Blocked so that clearing and refilling do not call showSource for every passing index; the
  // callers call showSource afterwards.
  const QSignalBlocker quiet(coreBox_);
  coreBox_->clear();
  for (const std::string& name : cores::SortedNames(session_.library().GetNames())) coreBox_->addItem(ToQString(name));
  const int index = coreBox_->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
  coreBox_->setCurrentIndex(index >= 0 ? index : 0);
}

void RingWindow::showSource() {
  const bool library = fromLibrary_->isChecked();
  coreBox_->setEnabled(library);
  // In library mode the size fields stay visible but read-only, showing the core's sizes.
  for (QLineEdit* edit : {od_, id_, h_}) edit->setReadOnly(library);
  if (library) {
    const cores::LibraryCore* core = session_.library().Find(coreBox_->currentText().toStdString());
    // Blocked so three setText calls do not recompute three times on half-filled sizes; recompute
    // runs once at the end.
    const QSignalBlocker a(od_), b(id_), c(h_);
    // The library's texts in the order OD, ID, H, the same order ringTexts reads them.
    od_->setText(core ? ToQString(core->text[0]) : QString());
    id_->setText(core ? ToQString(core->text[1]) : QString());
    h_->setText(core ? ToQString(core->text[2]) : QString());
  }
  recompute();
}

void RingWindow::recompute() {
  // Both results are cleared first, so any failure below leaves nothing of an earlier input on
  // show.
  ring_.reset();
  identification_.reset();
  QString notice;
  bool warning = false;  // an input to correct, not a hint
  // Only the first notice is kept, so the order of the checks decides which one shows. Example: a
  // coating of "abc" with OD blank shows the coating's not-a-number warning, not the request for
  // sizes.
  const auto tell = [&](const QString& text, bool isWarning) {
    if (notice.isEmpty()) {
      notice = text;
      warning = isWarning;
    }
  };
  // A field read as a number; tells what is wrong with it.
  const auto number = [&](const QLineEdit* edit, const QString& caption) -> std::optional<double> {
    const FieldNumber v = ReadNumber(edit);
    if (const double* d = std::get_if<double>(&v)) return *d;
    if (std::holds_alternative<NotANumber>(v))
      tell(QStringLiteral("«%1» в поле «%2» – не число.").arg(edit->text(), caption), true);
    return std::nullopt;
  };

  // The coating is read first, so its warning comes before the other fields' messages.
  const std::optional<double> coating = number(coating_, QStringLiteral("Покрытие, мм"));
  std::optional<common::Result<ring::RingParameters, ring::RingError>> made;
  if (fromLibrary_->isChecked()) {
    const cores::LibraryCore* core = session_.library().Find(coreBox_->currentText().toStdString());
    if (core == nullptr)
      tell(QStringLiteral("Выберите сердечник из базы."), false);
    else if (coating || coating_->text().trimmed().isEmpty())
      made = ring::RingFromLibraryCore(core->dims, coating.value_or(0), stack_->value());
  } else {
    const std::optional<double> od = number(od_, QStringLiteral("OD, мм"));
    const std::optional<double> id = number(id_, QStringLiteral("ID, мм"));
    const std::optional<double> h = number(h_, QStringLiteral("H, мм"));
    if (od && id && h && (coating || coating_->text().trimmed().isEmpty()))
      made = ring::RingFromDimensions({*od, *id, *h, coating.value_or(0), stack_->value()});
    else
      tell(QStringLiteral("Введите размеры кольца OD, ID и H в миллиметрах."), false);
  }
  // A refused ring reports the engine's own message as a warning.
  if (made && !*made) tell(ToQString(ring::Message(made->failure())), true);
  if (made && *made) ring_ = made->value();

  if (ring_) {
    const std::optional<double> turns = number(turns_, QStringLiteral("Число витков"));
    const std::optional<double> L = number(inductance_, QStringLiteral("Индуктивность"));
    // A whole number the engine can take; what is below 1 it refuses itself.
    if (turns && !(std::abs(*turns) <= kMaxTurns && *turns == std::trunc(*turns)))
      tell(ToQString(ring::Message(common::Failure<ring::RingError>{ring::RingError::BadTurns, 0, {}, {}})), true);
    else if (turns && L) {
      // The bound checked above keeps the turns within int.
      const auto id = ring::IdentifyMaterial(*ring_, {static_cast<int>(*turns), *L});
      if (id) identification_ = *id;
      else tell(ToQString(ring::Message(id.failure())), true);
    } else {
      tell(QStringLiteral("Намотайте на кольцо не меньше 10 витков, измерьте индуктивность малым током "
                          "без подмагничивания и введите оба числа, чтобы определить материал."),
           false);
    }
  }
  // Shown as a warning, in red, when nothing was told before.
  if (identification_ && identification_->fewTurns) tell(ToQString(ring::FewTurnsWarning()), true);

  le_->setText(ring_ ? Fixed(ring_->le_mm, 2) : QStringLiteral("—"));
  ae_->setText(ring_ ? Fixed(ring_->Ae_mm2, 2) : QStringLiteral("—"));
  ve_->setText(ring_ ? Fixed(ring_->Ve_cm3, 3) : QStringLiteral("—"));
  mu_->setText(identification_ ? Fixed(identification_->mu, 1) : QStringLiteral("—"));
  al_->setText(identification_ ? Fixed(identification_->AL_nH, 1) : QStringLiteral("—"));
  model_->setIdentification(identification_);
  if (identification_) {
    const ring::MaterialMatch& nearest = identification_->ranked.front();
    QString verdict = ToQString(ring::VerdictText(identification_->verdict));
    // The verdict text is capitalised because it opens the sentence.
    verdict[0] = verdict[0].toUpper();
    verdict_->setText(QStringLiteral("%1: ближайший «%2», отклонение %3")
                          .arg(verdict, ToQString(nearest.entry().name), SignedPercent(nearest.deviation)));
    // The colours of the verdict label follow the verdict: one background and text colour per
    // verdict value.
    const VerdictStyle& style = kVerdictStyles[static_cast<std::size_t>(identification_->verdict)];
    verdict_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; }")
                                .arg(QString::fromUtf8(style.background), QString::fromUtf8(style.text)));
    // The verdict as a property of the label, reset to an invalid QVariant when there is none.
    verdict_->setProperty("verdict", static_cast<int>(identification_->verdict));
  } else {
    verdict_->clear();
    verdict_->setStyleSheet({});
    verdict_->setProperty("verdict", QVariant());
  }
  notice_->setText(notice);
  notice_->setStyleSheet(warning ? QStringLiteral("QLabel { color: #b00020; }") : QString());
  // Choosing needs a material; filling the library needs only the ring's dimensions.
  choose_->setEnabled(identification_.has_value());
  fill_->setEnabled(ring_.has_value());
}

// The dimension texts for the library record: a library core's own texts, or the typed ones
// trimmed with commas turned into points; none of them is checked as a number here.
cores::CoreRecord RingWindow::ringTexts() const {
  cores::CoreRecord texts;
  if (fromLibrary_->isChecked()) {
    if (const cores::LibraryCore* core = session_.library().Find(coreBox_->currentText().toStdString())) {
      texts.OD = core->text[0];
      texts.ID = core->text[1];
      texts.H = core->text[2];
    }
    return texts;
  }
  const auto asTyped = [](const QLineEdit* edit) {
    std::string t = edit->text().trimmed().toStdString();
    for (char& c : t)
      if (c == ',') c = '.';
    return t;
  };
  texts.OD = asTyped(od_);
  texts.ID = asTyped(id_);
  texts.H = asTyped(h_);
  return texts;
}

void RingWindow::chooseInDesign() {
  if (!identification_) return;
  const QModelIndexList selected = table_->selectionModel()->selectedRows();
  // With no row selected the first row, the nearest match, is chosen.
  const std::string_view name = model_->materialName(selected.isEmpty() ? 0 : selected.front().row());
  // A false return is reported as the material missing from the main window's list.
  if (!session_.ChooseMaterial(name))
    ShowMessage(this, ToQString(present::kMessageTitle),
                QStringLiteral("Материала «%1» нет в списке материалов главного окна.").arg(ToQString(name)));
}

void RingWindow::fillForLibrary() {
  if (!ring_) return;
  cores::CoreRecord data = ringTexts();
  // The library lists one ring: its dimensions over the coating, its own Ae and le.
  data.Ae = ring::CoreDataText(ring_->RingAe_mm2());
  data.le = ring::CoreDataText(ring_->le_mm);
  // When the session refuses the data, the window and its notice stay as they were.
  if (!session_.FillNewCore(data)) return;
  // Style cleared so the confirmation is not shown in a warning's red.
  notice_->setStyleSheet({});
  notice_->setText(QStringLiteral("Данные кольца – в главном окне: введите там название сердечника "
                                  "и нажмите «Добавить в базу»."));
  // The main window is brought forward, since the next step is taken there.
  session_.home()->raise();
  session_.home()->activateWindow();
}

void RingWindow::showEvent(QShowEvent* e) {
  // The core list is rebuilt and the sizes reloaded on every show, keeping the current core when
  // it is still listed.
  refillCores();
  showSource();
  QWidget::showEvent(e);
}

void OpenRingIdentification(DesignSession& session) {
  // Only a direct child of home is looked for, so one identification window per home is reused
  // with its typed values.
  auto* window = session.home()->findChild<RingWindow*>(QString(), Qt::FindDirectChildrenOnly);
  if (window == nullptr) window = new RingWindow(session);
  PresentToolWindow(*window);
}

}  // namespace quenmar::ui
