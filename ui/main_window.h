// The main window: every input and result of the design, the core and
// material lists, and the commands. Handlers load the record from the
// controls, call the engine and show the record again.
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "calc/calculation.h"
#include "calc/record.h"
#include "cores/core_library.h"
#include "ui/dialog_layout.h"

namespace quenmar::ui {

class CClamperDlg;

class CQuenmarDlg : public QDialog {
  Q_OBJECT

 public:
  // Runs the whole start-up in the current folder (settings, library, first run).
  explicit CQuenmarDlg(QWidget* parent = nullptr);
  ~CQuenmarDlg() override;

  DesignRecord& record() { return record_; }
  const CCoreLibrary& library() const { return library_; }
  QWidget* control(int id) const { return layout_->control(id); }
  template <class T>
  T* get(int id) const { return layout_->get<T>(id); }
  // Current text and rectangle (client pixels) of a tooltip region.
  QString regionTip(int regionId) const;
  QRect regionRect(int regionId) const;

  // Record exchange.
  void LoadFromControls();
  void ShowInControls();

  // Calculation and the window's own handlers.
  void OnCalculate();
  void OnExit();
  void OnDc();
  void OnAc();
  void OnSwitchByUnas();
  void OnSwitchByRds();
  void OnIccmTyped();
  void OnStekTyped();
  void OnAuto();
  void OnUseDiameters();

  // Core and material selection.
  void ApplySelectedCore();
  void SelectSavedCore();
  void OnCoreTextTyped();
  void OnMaterialSelected();
  void FillCoreList();

  // Projects and report.
  void OnLoad();
  void OnSave();
  void OnSaveAsText();

  // Adding and removing cores.
  void OnAddModeToggled();
  void OnAddCore();
  void OnRemoveCore();

  // Clamper, help, about.
  void OnClamper();
  void OnHelp();
  void OnAbout();

 protected:
  void reject() override;                   // Esc and "Выход" end in OnExit
  void closeEvent(QCloseEvent* e) override;  // the close box too
  bool event(QEvent* e) override;           // tooltips of the regions

 private:
  void BuildWindow();
  void SetUpTooltips();
  void ShowMessages(const CalcOutcome& outcome);
  void SetRegionTip(int regionId, const QString& text);
  void EnableSwitchEdits();
  void FocusCalculate();

  DesignRecord record_;
  CCoreLibrary library_;
  MaterialState material_;
  int rememberedCoreIndex_ = -1;
  bool closing_ = false;
  std::unique_ptr<DialogLayout> layout_;
  std::vector<std::pair<int, QRect>> regions_;
  std::vector<std::pair<int, QString>> regionTips_;
  std::unique_ptr<CClamperDlg> clamper_;
};

}  // namespace quenmar::ui
