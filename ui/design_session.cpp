/*
 * Holds the design state the windows share and passes requests between them. Calculate runs
 * present::Calculate on the record, options and material state, stores the outcome, hands it to
 * the show callback and only then emits designCalculated. ApplyCore and LoadProject write into the
 * record and signal afterwards, LoadProject only on success. The last three methods forward to
 * callbacks another window sets, answering false when none is set.
 */
#include "ui/design_session.h"

#include <QWidget>
#include <utility>

namespace quenmar::ui {

DesignSession::DesignSession(QWidget* home) : QObject(home), home_(home) {}

void DesignSession::Calculate(const std::function<void(const present::CalcOutcome&)>& show) {
  lastOutcome_ = present::Calculate(record_, options_, material_);
  // A null show skips the display, but the outcome is still stored and the signal still sent.
  if (show) show(lastOutcome_);
  emit designCalculated();
}

void DesignSession::ApplyCore(const cores::LibraryCore& core) {
  cores::CopyCoreInto(core, record_);
  emit coreApplied();
}

common::Status<project::ProjectError> DesignSession::LoadProject(const std::filesystem::path& file) {
  common::Status<project::ProjectError> read = project::ReadProjectFile(file, record_);
  if (read) emit projectLoaded();
  return read;
}

bool DesignSession::ApplyDesignChoice(const std::string& core, std::string_view material, int stack) {
  return chooser_ && chooser_(core, material, stack);
}

bool DesignSession::ChooseMaterial(std::string_view material) {
  return materialChooser_ && materialChooser_(material);
}

bool DesignSession::FillNewCore(const cores::CoreRecord& data) {
  if (!newCoreFiller_) return false;
  newCoreFiller_(data);
  return true;
}

}  // namespace quenmar::ui
