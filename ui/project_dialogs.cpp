/*
 * Builds the project chooser and the save-as dialog from constant control tables that DialogLayout
 * lays out, and lists the *.sav files of a folder in case-insensitive order. The chooser fills its
 * list from the current folder, mirrors each selection into chosenFile and the label under the
 * list, and accepts only while an entry is selected. The save dialog shows the proposed name in
 * its edit and copies the edit's text into enteredName only when it ends with OK.
 */
#include "ui/project_dialogs.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "common/text_file.h"

namespace quenmar::ui {
namespace {

// Ids of the two buttons, shared by both tables and used by ConnectClicked to find them.
constexpr int kOk = 1;
constexpr int kCancel = 2;

constexpr std::array<ControlSpec, 5> kOpenControls{{
    // Sorted by ListProjectFiles, ignoring case as the platform's list box
    // did; the widget's own sorting would put capitals first.
    {Kind::ListBox, kProjectListId, "", 7, 7, 385, 145, kVScroll},
    {Kind::Label, 0, "Открыть файл:", 20, 160, 60, 8, kLeft},
    {Kind::Value, kChosenFileId, "Статический", 7, 170, 385, 10, kLeft},
    {Kind::DefPushButton, kOk, "Открыть", 100, 187, 50, 16, 0},
    {Kind::PushButton, kCancel, "Отмена", 250, 187, 50, 16, 0},
}};
constexpr DialogSpec kOpenDialog{"Открыть файл...", 400, 210, kOpenControls};

constexpr std::array<ControlSpec, 4> kSaveControls{{
    {Kind::Label, 0, "Имя файла для сохранения:", 15, 10, 100, 8, kLeft},
    {Kind::Edit, kFileNameEditId, "", 7, 20, 386, 12, kLeft | kAutoHScroll},
    {Kind::DefPushButton, kOk, "Сохранить", 100, 42, 50, 16, 0},
    {Kind::PushButton, kCancel, "Отмена", 250, 42, 50, 16, 0},
}};
constexpr DialogSpec kSaveDialog{"Сохранить как...", 400, 65, kSaveControls};

// An id that gives no button leaves nothing connected.
void ConnectClicked(const DialogLayout& layout, int id, QObject* receiver,
                    std::function<void()> slot) {
  if (auto* button = layout.get<QAbstractButton>(id))
    QObject::connect(button, &QAbstractButton::clicked, receiver, std::move(slot));
}

}  // namespace

QStringList ListProjectFiles(const QString& folder) {
  // QDir::Files leaves out folders, and without QDir::System also devices,
  // sockets and dangling links; the name filter ignores case, as the
  // directory listing of the original platform did.
  QStringList names = QDir(folder).entryList({QStringLiteral("*.sav")}, QDir::Files);
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    // Both names go through std::string so the shared comparison of common can order them.
    return common::LessIgnoringCase(a.toStdString(), b.toStdString());
  });
  return names;
}

OpenProjectDialog::OpenProjectDialog(QWidget* parent)
    : QDialog(parent), layout_(std::make_unique<DialogLayout>(this, kOpenDialog)) {
  setWindowTitle(QString::fromUtf8(kOpenDialog.caption));
  // chosenFile is still empty here, so the label starts empty.
  layout_->get<QLabel>(kChosenFileId)->setText(chosenFile);

  auto* list = layout_->get<QListWidget>(kProjectListId);
  list->addItems(ListProjectFiles(QDir::currentPath()));
  connect(list, &QListWidget::itemSelectionChanged, this, &OpenProjectDialog::OnSelectionChanged);
  connect(list, &QListWidget::itemDoubleClicked, this, &OpenProjectDialog::OnOpen);
  ConnectClicked(*layout_, kOk, this, [this] { OnOpen(); });
  ConnectClicked(*layout_, kCancel, this, [this] { reject(); });
}

OpenProjectDialog::~OpenProjectDialog() = default;

QString OpenProjectDialog::SelectedName() const {
  const auto selected = layout_->get<QListWidget>(kProjectListId)->selectedItems();
  return selected.isEmpty() ? QString() : selected.front()->text();
}

void OpenProjectDialog::OnSelectionChanged() {
  // Losing the selection keeps the last chosen name in chosenFile and the label instead of
  // clearing them.
  if (const QString name = SelectedName(); !name.isEmpty()) chosenFile = name;
  layout_->get<QLabel>(kChosenFileId)->setText(chosenFile);
}

void OpenProjectDialog::OnOpen() {
  const QString name = SelectedName();
  if (name.isEmpty()) return;  // no selection: the chooser stays open
  chosenFile = name;
  layout_->get<QLabel>(kChosenFileId)->setText(chosenFile);
  // Accepts only after chosenFile holds the selected name.
  accept();
}

SaveProjectDialog::SaveProjectDialog(const QString& name, QWidget* parent)
    : QDialog(parent), enteredName(name),
      layout_(std::make_unique<DialogLayout>(this, kSaveDialog)) {
  setWindowTitle(QString::fromUtf8(kSaveDialog.caption));
  // The edit starts with the proposed name passed in.
  layout_->get<QLineEdit>(kFileNameEditId)->setText(enteredName);
  ConnectClicked(*layout_, kOk, this, [this] { accept(); });
  ConnectClicked(*layout_, kCancel, this, [this] { reject(); });
}

SaveProjectDialog::~SaveProjectDialog() = default;

void SaveProjectDialog::accept() {
  // Read only on OK, so a cancelled dialog leaves enteredName as the proposed name.
  enteredName = layout_->get<QLineEdit>(kFileNameEditId)->text();
  QDialog::accept();
}

}  // namespace quenmar::ui
