// The design the windows share: the record, the core library, the material
// data of the last run that found its material, the last outcome and the
// core added to the library but not yet written. The main window edits it
// through its controls; the tool windows read it, follow its signals and
// ask it for a change, and never reach into another window.
#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "calc/design.h"
#include "cores/core_library.h"
#include "present/calculation.h"
#include "project/project_file.h"
#include "record/record.h"

class QWidget;

namespace quenmar::ui {

class DesignSession : public QObject {
  Q_OBJECT

 public:
  // home: the window the tool windows open beside and close with.
  explicit DesignSession(QWidget* home);

  QWidget* home() const { return home_; }

  record::DesignRecord& record() { return record_; }
  const record::DesignRecord& record() const { return record_; }
  cores::CoreLibrary& library() { return library_; }
  const cores::CoreLibrary& library() const { return library_; }
  // A core added to the library in memory whose file could not be written.
  std::optional<cores::CoreRecord>& unsavedCore() { return unsavedCore_; }

  // How the run chooses what the designer may leave to it (the main window's
  // check boxes "Авто" and "Использовать диаметры проводов").
  const calc::CalcOptions& options() const { return options_; }
  void setOptions(const calc::CalcOptions& options) { options_ = options; }

  // The numbers and texts of the last run.
  const present::CalcOutcome& lastOutcome() const { return lastOutcome_; }

  // Runs the calculation on the record with the options, lets show put the
  // outcome before the user, then emits designCalculated.
  void Calculate(const std::function<void(const present::CalcOutcome&)>& show);

  // Copies a library core's name and data into the record; emits coreApplied.
  void ApplyCore(const cores::LibraryCore& core);

  // Reads a project file into the record; emits projectLoaded when it was
  // read. On a failure the record is untouched.
  common::Status<project::ProjectError> LoadProject(const std::filesystem::path& file);

  // Chooses the library core named core, the catalogue material and the
  // stack count as a user would, and calculates. False (nothing changed)
  // when the window that holds the lists cannot take them now.
  using Chooser = std::function<bool(const std::string& core, std::string_view material, int stack)>;
  void setChooser(Chooser chooser) { chooser_ = std::move(chooser); }
  bool ApplyDesignChoice(const std::string& core, std::string_view material, int stack);

  // Chooses the catalogue material named material in the window that holds
  // the list, as a user would: it calculates, or while a core is being added
  // only selects it. False (nothing changed) when it cannot take it.
  using MaterialChooser = std::function<bool(std::string_view material)>;
  void setMaterialChooser(MaterialChooser chooser) { materialChooser_ = std::move(chooser); }
  bool ChooseMaterial(std::string_view material);

  // Hands a new core's OD, ID, H, Ae and le to the window that adds cores to
  // the library, which turns adding on; the name stays the user's to type.
  // False when no window takes them.
  using NewCoreFiller = std::function<void(const cores::CoreRecord& data)>;
  void setNewCoreFiller(NewCoreFiller filler) { newCoreFiller_ = std::move(filler); }
  bool FillNewCore(const cores::CoreRecord& data);

 signals:
  // After every run of the calculation; lastOutcome() holds its numbers.
  void designCalculated();
  // A library core's data went into the record (the calculation follows).
  void coreApplied();
  // A project file was read into the record (its core and run follow).
  void projectLoaded();

 private:
  QWidget* home_;
  record::DesignRecord record_;
  cores::CoreLibrary library_;
  present::MaterialState material_;
  present::CalcOutcome lastOutcome_;
  calc::CalcOptions options_;
  std::optional<cores::CoreRecord> unsavedCore_;
  Chooser chooser_;
  MaterialChooser materialChooser_;
  NewCoreFiller newCoreFiller_;
};

}  // namespace quenmar::ui
