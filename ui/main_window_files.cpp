#include "ui/main_window.h"

namespace quenmar::ui {
void CQuenmarDlg::OnLoad() {}
void CQuenmarDlg::OnSave() {}
void CQuenmarDlg::OnSaveAsText() {}
}  // namespace quenmar::ui
