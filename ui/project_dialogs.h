// The project chooser ("Открыть файл...") and the save-as window
// ("Сохранить как..."), both laid out from their control tables and run
// through RunModal by the main window's file commands.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

#include "ui/dialog_layout.h"

namespace quenmar::ui {

// Control ids of the two windows.
inline constexpr int kProjectListId = 1009;   // list of *.sav files
inline constexpr int kChosenFileId = 1011;    // static under the list
inline constexpr int kFileNameEditId = 1012;  // the name to save under

// Plain *.sav files (regular files, no folders) of folder, sorted as the
// chooser shows them: ignoring letter case, Cyrillic included.
QStringList ListProjectFiles(const QString& folder);

class OpenProjectDialog : public QDialog {
  Q_OBJECT

 public:
  // Lists the projects of the current folder.
  explicit OpenProjectDialog(QWidget* parent = nullptr);
  ~OpenProjectDialog() override;

  QString chosenFile;  // the chosen bare file name; empty until one is picked

  QWidget* control(int id) const { return layout_->control(id); }

 private:
  void OnSelectionChanged();
  // "Открыть" and a double-click: ends with OK only when an entry is selected.
  void OnOpen();
  QString SelectedName() const;

  std::unique_ptr<DialogLayout> layout_;
};

class SaveProjectDialog : public QDialog {
  Q_OBJECT

 public:
  // name is the proposed file name shown in the edit when the window opens.
  explicit SaveProjectDialog(const QString& name, QWidget* parent = nullptr);
  ~SaveProjectDialog() override;

  QString enteredName;  // the edit's text once the window closed with OK

  QWidget* control(int id) const { return layout_->control(id); }

  void accept() override;

 private:
  std::unique_ptr<DialogLayout> layout_;
};

}  // namespace quenmar::ui
