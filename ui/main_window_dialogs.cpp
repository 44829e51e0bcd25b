#include "ui/main_window.h"

namespace quenmar::ui {
void CQuenmarDlg::OnClamper() {}
void CQuenmarDlg::OnHelp() {}
void CQuenmarDlg::OnAbout() {}
}  // namespace quenmar::ui
