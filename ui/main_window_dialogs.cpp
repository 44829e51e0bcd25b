// The menu commands that open the clamper, help and about windows.
#include "ui/about_dialog.h"
#include "ui/clamper_dialog.h"
#include "ui/help_dialog.h"
#include "ui/main_window.h"
#include "ui/modal.h"

namespace quenmar::ui {

void CQuenmarDlg::OnClamper() {
  if (!clamper_) clamper_ = std::make_unique<CClamperDlg>(this);
  CopyDesignIn(record_, clamper_->fields());
  clamper_->Prepare();
  RunModal(*clamper_);
  // The window's fields as of its last calculation, mode switch or opening:
  // closing does not read the controls. The design is not recalculated.
  HandBackToDesign(clamper_->fields(), record_);
}

void CQuenmarDlg::OnHelp() {
  CHelpDlg help(this);
  if (help.LoadText()) RunModal(help);
}

void CQuenmarDlg::OnAbout() {
  CAboutDlg about(this);
  RunModal(about);
}

}  // namespace quenmar::ui
