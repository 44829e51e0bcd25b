// Extending and pruning the core library from the main window: the add mode
// of check box 1032 and the buttons "Добавить в базу" and "Удалить из базы".
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QSignalBlocker>
#include <string>
#include <string_view>

#include "cores/library_messages.h"
#include "ui/main_window.h"
#include "ui/ids/window_ids.h"
#include "ui/modal.h"
#include "ui/qt_text.h"

namespace quenmar::ui {
namespace {

constexpr int kCoreListId = 1034;
constexpr int kAddModeBoxId = 1032;

constexpr std::string_view kNoNameMessage =
    " Вы забыли перед добавлением ввести название сердечника";
constexpr std::string_view kNoDataMessage =
    " Вы забыли перед добавлением ввести все размеры и данные";
constexpr std::string_view kRemoveQuestion = "Вы уверены в удалении этого сердечника из базы?";

int Warn(QWidget* parent, std::string_view text, bool okCancel = false) {
  return ShowMessage(parent, ToQString(present::kMessageTitle), ToQString(text), okCancel);
}

// An, Ve are computed by the calculation and never typed.
bool TypedInAddMode(record::Field f) { return f != record::Field::An && f != record::Field::Ve; }

// Selection set by the program, not by the user: no handler runs for it.
void SelectQuietly(QComboBox* list, int index) {
  const QSignalBlocker quiet(list);
  list->setCurrentIndex(index);
}

int FirstEntryBeginningWith(const QComboBox* list, const std::string& name) {
  for (int i = 0; i < list->count(); ++i)
    if (common::StartsWithIgnoringCase(list->itemText(i).toStdString(), name)) return i;
  return -1;
}

}  // namespace

void MainWindow::OnAddModeToggled() {
  LoadFromControls();
  auto* list = get<QComboBox>(kCoreListId);
  const bool addMode = get<QCheckBox>(kAddModeBoxId)->isChecked();
  for (const record::FieldInfo& info : record::CoreDataFields())
    control(FieldControl(info.field))->setEnabled(addMode && TypedInAddMode(info.field));
  if (addMode) {
    for (const record::FieldInfo& info : record::CoreDataFields()) session_->record()[info.field].clear();
    SelectQuietly(list, -1);  // frees the list's text field for the new name
  } else {
    SelectQuietly(list, rememberedCoreIndex_);
    ApplySelectedCore();  // the previous core comes back and is calculated
  }
  ShowInControls();
  update();
}

void MainWindow::OnAddCore() {
  auto* addModeBox = get<QCheckBox>(kAddModeBoxId);
  if (!addModeBox->isChecked()) return;
  LoadFromControls();
  auto* list = get<QComboBox>(kCoreListId);
  cores::CoreRecord core{list->currentText().toStdString(), session_->record()[record::Field::OD], session_->record()[record::Field::ID],
                        session_->record()[record::Field::H],                 session_->record()[record::Field::Ae], session_->record()[record::Field::le]};
  if (core.name.empty()) {
    Warn(this, kNoNameMessage);
    return;
  }
  if (core.Ae.empty() && core.le.empty() && !core.OD.empty() && !core.ID.empty() && !core.H.empty() &&
      !OfferComputedSection(core))
    return;
  if (core.OD.empty() || core.ID.empty() || core.H.empty() || core.Ae.empty() || core.le.empty()) {
    Warn(this, kNoDataMessage);
    return;
  }
  // A name or value that would split differently when the file is read
  // again is refused before anything is written. The same core pressed again
  // after a failed save is in memory already: only the save is retried.
  if (session_->unsavedCore() != core) {
    // A ring's sizes must make a ring: the winding analysis and the core
    // picker need OD and H as much as the calculation needs ID, Ae and le.
    if (const auto check = cores::CheckNewCoreData(core); !check) {
      Warn(this, Message(check.failure()));
      return;
    }
    if (const auto added = session_->library().AddCore(core); !added) {
      Warn(this, Message(added.failure()));
      return;
    }
  }
  session_->record()[record::Field::coreToSelect] = core.name;
  // The addition stays in memory when the file cannot be written; the next
  // successful save carries it. Add mode stays on so nothing typed is lost.
  if (!SaveLibrary()) {
    session_->unsavedCore() = core;
    return;
  }
  session_->unsavedCore().reset();
  for (const record::FieldInfo& info : record::CoreDataFields()) control(FieldControl(info.field))->setEnabled(false);
  FillCoreList();
  rememberedCoreIndex_ = FirstEntryBeginningWith(list, core.name);
  SelectQuietly(list, rememberedCoreIndex_);
  {
    const QSignalBlocker quiet(addModeBox);  // leaving add mode without its toggle steps
    addModeBox->setChecked(false);
  }
  ShowInControls();
  ApplySelectedCore();  // the fields show the record as the library gives it back
}

void MainWindow::OnRemoveCore() {
  if (Warn(this, kRemoveQuestion, true) != QMessageBox::Ok) return;
  auto* list = get<QComboBox>(kCoreListId);
  rememberedCoreIndex_ = list->currentIndex();
  if (rememberedCoreIndex_ < 0) return;
  session_->library().RemoveCore(list->itemText(rememberedCoreIndex_).toStdString());
  // A failed write is told; the removal stays in memory and the list is
  // rebuilt from it all the same, so it never offers a core whose data are gone.
  SaveLibrary();
  FillCoreList();
  SelectQuietly(list, -1);  // the fields keep the removed core's texts
  // The index that was remembered now holds the next core; undoing typing
  // or leaving add mode must not bring that one up in the removed one's place.
  rememberedCoreIndex_ = -1;
}

bool MainWindow::SaveLibrary() {
  // Never over a file the library was not read from, nor over one changed
  // since: that would replace cores the program has never seen.
  const common::Result<bool, common::FileError> changed = session_->library().FileChangedOnDisk();
  if (!changed) {
    Warn(this, cores::LibraryNotWrittenMessage(changed.failure()));
    return false;
  }
  if (*changed) {
    if (AskMessage(this, ToQString(present::kMessageTitle), ToQString(cores::LibraryChangedQuestion(session_->library().File())),
                   ToQString(cores::kReloadAndApplyAnswer), ToQString(cores::kCancelAnswer)) != QMessageBox::Ok)
      return false;
    if (const common::Status<common::FileError> reloaded = session_->library().ReloadKeepingChanges(); !reloaded) {
      Warn(this, cores::LibraryNotWrittenMessage(reloaded.failure()));
      return false;
    }
  }
  if (const common::Status<common::FileError> status = session_->library().Save(); !status) {
    Warn(this, Message(status.failure()));
    return false;
  }
  return true;
}

}  // namespace quenmar::ui
