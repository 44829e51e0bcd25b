#include "ui/main_window.h"

#include <QCloseEvent>

#include "ui/clamper_dialog.h"

namespace quenmar::ui {

CQuenmarDlg::CQuenmarDlg(QWidget* parent) : QDialog(parent) {
  static constexpr DialogSpec kEmpty{"", 0, 0, {}};
  layout_ = std::make_unique<DialogLayout>(this, kEmpty);
}
CQuenmarDlg::~CQuenmarDlg() = default;
QString CQuenmarDlg::regionTip(int) const { return {}; }
QRect CQuenmarDlg::regionRect(int) const { return {}; }
void CQuenmarDlg::LoadFromControls() {}
void CQuenmarDlg::ShowInControls() {}
void CQuenmarDlg::OnCalculate() {}
void CQuenmarDlg::OnExit() {}
void CQuenmarDlg::OnDc() {}
void CQuenmarDlg::OnAc() {}
void CQuenmarDlg::OnSwitchByUnas() {}
void CQuenmarDlg::OnSwitchByRds() {}
void CQuenmarDlg::OnIccmTyped() {}
void CQuenmarDlg::OnStekTyped() {}
void CQuenmarDlg::OnAuto() {}
void CQuenmarDlg::OnUseDiameters() {}
void CQuenmarDlg::ApplySelectedCore() {}
void CQuenmarDlg::SelectSavedCore() {}
void CQuenmarDlg::OnCoreTextTyped() {}
void CQuenmarDlg::OnMaterialSelected() {}
void CQuenmarDlg::FillCoreList() {}
void CQuenmarDlg::reject() {}
void CQuenmarDlg::closeEvent(QCloseEvent* e) { e->accept(); }
bool CQuenmarDlg::event(QEvent* e) { return QDialog::event(e); }

}  // namespace quenmar::ui
