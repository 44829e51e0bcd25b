// The file commands of the main window: load a project, save it, write the
// text report.
#include <QFile>
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "project/project_file.h"
#include "project/text_report.h"
#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/project_dialogs.h"
#include "ui/qt_text.h"

namespace quenmar::ui {
namespace {

std::filesystem::path ToPath(const QString& name) {
  return std::filesystem::path(QFile::encodeName(name).toStdString());
}

// Asks for the file name, proposing the design's name; appends ext when the
// typed name does not hold it (case-sensitive, so "x.SAV" becomes
// "x.SAV.sav") and writes through write. A write that fails is told to the
// user: the file is left as it was and nothing pretends to be saved.
template <class Writer>
void SaveUnderAskedName(QWidget* parent, const record::DesignRecord& record, std::string_view ext,
                        Writer write) {
  SaveProjectDialog dialog(QString::fromStdString(project::MakeDesignFileName(record, ext)), parent);
  if (RunModal(dialog) != QDialog::Accepted) return;
  QString name = dialog.enteredName;
  const QString extension = ToQString(ext);
  if (!name.contains(extension, Qt::CaseSensitive)) name += extension;
  if (const common::Status<common::FileError> status = write(ToPath(name)); !status)
    ShowMessage(parent, ToQString(present::kMessageTitle), ToQString(Message(status.failure())));
}

}  // namespace

void MainWindow::OnLoad() {
  OpenProjectDialog dialog(this);
  if (RunModal(dialog) != QDialog::Accepted) {
    FocusCalculate();
    return;
  }
  // A project gone since the listing is silently not loaded; a file that
  // cannot be read or holds no design is refused with the reason. Either
  // way the design stays as it was.
  if (const common::Status<project::ProjectError> read = session_->LoadProject(ToPath(dialog.chosenFile)); !read) {
    if (read.failure().reason != project::ProjectError::Missing)
      ShowMessage(this, ToQString(present::kMessageTitle), ToQString(Message(read.failure())));
    return;
  }
  SelectSavedMaterial();
  EnableSwitchEdits();
  ShowInControls();
  FillCoreList();
  SelectSavedCore();  // fills the core data and recalculates
  FocusCalculate();
}

void MainWindow::OnSave() {
  OnCalculate();  // with its messages; saving goes on whatever the outcome
  LoadFromControls();
  // The project carries decimal commas in these three; the window keeps
  // showing points and the next load from the controls takes them back.
  for (record::Field f : {record::Field::F, record::Field::Umin, record::Field::Umirror}) std::ranges::replace(session_->record()[f], '.', ',');
  SaveUnderAskedName(this, session_->record(), ".sav",
                     [this](const std::filesystem::path& file) { return project::WriteProjectFile(file, session_->record()); });
  FocusCalculate();
}

void MainWindow::OnSaveAsText() {
  OnCalculate();  // with its messages; the report goes on whatever the outcome
  LoadFromControls();
  SaveUnderAskedName(this, session_->record(), ".txt",
                     [this](const std::filesystem::path& file) { return project::WriteTextReport(file, session_->record()); });
  FocusCalculate();
}

}  // namespace quenmar::ui
