#include "ui/main_window.h"

namespace quenmar::ui {
void CQuenmarDlg::OnAddModeToggled() {}
void CQuenmarDlg::OnAddCore() {}
void CQuenmarDlg::OnRemoveCore() {}
}  // namespace quenmar::ui
