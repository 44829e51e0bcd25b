/*
 * A dialog class adding nothing to QDialog beyond its constructor.
 */
#pragma once
#include <QDialog>
namespace quenmar::ui {
class CClamperDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CClamperDlg(QWidget* parent = nullptr) : QDialog(parent) {}
};
}  // namespace quenmar::ui
