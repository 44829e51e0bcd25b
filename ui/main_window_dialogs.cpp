// The menu commands that open the clamper, help and about windows.
#include "ui/about_dialog.h"
#include "ui/clamper_window.h"
#include "ui/help_dialog.h"
#include "ui/main_window.h"
#include "ui/modal.h"

namespace quenmar::ui {

void MainWindow::OnClamper() {
  if (!clamper_) clamper_ = std::make_unique<ClamperWindow>(this);
  clamper::CopyDesignIn(session_->record(), clamper_->fields());
  clamper_->Prepare();
  RunModal(*clamper_);
  // The window's fields as of its last calculation, mode switch or opening:
  // closing does not read the controls. The design is not recalculated.
  clamper::HandBackToDesign(clamper_->fields(), session_->record());
}

void MainWindow::OnHelp() {
  HelpDialog help(this);
  if (help.LoadText()) RunModal(help);
}

void MainWindow::OnAbout() {
  AboutDialog about(this);
  RunModal(about);
}

}  // namespace quenmar::ui
