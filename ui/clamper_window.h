// The RCD clamper window: the clamp and drain-parasitics calculations over
// the window's own fields, started from the values of the design.
#pragma once

#include <QDialog>
#include <memory>

#include "clamper/clamper_calc.h"
#include "ui/dialog_layout.h"

namespace quenmar::ui {

class TooltipManager;

class ClamperWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ClamperWindow(QWidget* parent = nullptr);
  ~ClamperWindow() override;

  clamper::ClamperFields& fields() { return fields_; }
  const clamper::ClamperFields& fields() const { return fields_; }
  QWidget* control(int id) const { return layout_->control(id); }
  template <class T>
  T* get(int id) const { return layout_->get<T>(id); }
  const TooltipManager& tooltips() const { return *tooltips_; }

  // The opening sequence, run before each modal run: the transfer box
  // unticked, the mode applied, the fields shown, then the parasitics and
  // the clamp calculated from what the controls show.
  void Prepare();

  void LoadFromControls();
  void ShowInControls();

  void OnCalcClamp();        // button 1 "Рассчитать" (also Enter)
  void OnCalcParasitics();   // button 3 "Рассчитать"
  void OnModeSwitch();       // radio 1020 or 1021 clicked

 private:
  void ApplyMode();
  void Report(const std::optional<std::string>& message);

  clamper::ClamperFields fields_;
  std::unique_ptr<DialogLayout> layout_;
  TooltipManager* tooltips_ = nullptr;  // owned by the window
};

}  // namespace quenmar::ui
