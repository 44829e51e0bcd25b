// The main window: every input and result of the design, the core and
// material lists, and the commands. It shows the design session it owns:
// handlers load the session's record from the controls, ask the session or
// the engine for the change and show the record again.
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "present/calculation.h"
#include "record/record.h"
#include "cores/core_library.h"
#include "ui/design_session.h"
#include "ui/dialog_layout.h"

class QMenuBar;

namespace quenmar::ui {

class ClamperWindow;
class TooltipManager;

// The main window's controls, menu and tooltip tools (data, laid out by
// DialogLayout).
const DialogSpec& MainDialogSpec();

struct MenuCommandSpec {
  int id;
  const char* text;  // UTF-8
};
std::span<const MenuCommandSpec> MainMenuSpec();

struct ControlTipSpec {
  int controlId;
  const char* text;  // UTF-8, "\n" breaks lines
};
std::span<const ControlTipSpec> MainControlTips();

// A tooltip region: the rectangle of control, widened or stretched as the
// offsets say [px of a window whose font has the base units 6 x 13].
struct RegionTipSpec {
  int id;
  int control;
  int leftFromRight;  // > 0: left edge this far left of the right edge
  int leftExtra;      // left edge moved this much further left
  int topAbove;       // top edge moved this much higher
  int bottomControl;  // 0: own bottom; else the bottom of this control
  const char* text;   // initial text
};
std::span<const RegionTipSpec> MainRegionTips();

class MainWindow : public QDialog {
  Q_OBJECT

 public:
  // Runs the whole start-up in the current folder (settings, library, first run).
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The design the window shows, shared with the tool windows.
  DesignSession& session() { return *session_; }
  record::DesignRecord& record() { return session_->record(); }
  const cores::CoreLibrary& library() const { return session_->library(); }
  QWidget* control(int id) const { return layout_->control(id); }
  const DialogLayout& layout() const { return *layout_; }
  // The area below the menu bar that holds the controls.
  QWidget* client() const { return client_; }
  QMenuBar* menuBar() const { return menuBar_; }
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

  // The numbers of the last run.
  const present::CalcOutcome& lastOutcome() const { return session_->lastOutcome(); }
  // The states of "Авто" and "Использовать диаметры проводов".
  calc::CalcOptions calcOptions() const;
  // Selects the library core named core, the catalogue material and the
  // stack count as a user would, and calculates. False (nothing changed)
  // when the core or material is not in its list or a core is being added.
  bool ApplyDesignChoice(const std::string& core, std::string_view material, int stack);
  // Selects the catalogue material named material as a user would and
  // calculates; while a core is being added it is only selected, as the new
  // core has no data to calculate with yet. False (nothing changed) when the
  // material is not in its list.
  bool SelectMaterial(std::string_view material);
  // Turns on adding a core (if it is off) and fills its OD, ID, H, Ae and le
  // with the texts of data; the name stays the user's to type.
  void FillNewCoreData(const cores::CoreRecord& data);

 protected:
  void reject() override;                   // Esc and "Выход" end in OnExit
  void closeEvent(QCloseEvent* e) override;  // the close box too
  // F1 in any window of the program asks for the help.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildWindow();
  void BuildToolsMenu();
  void ConnectHandlers();
  void SetUpTooltips();
  void FillMaterialList();
  void SelectSavedMaterial();
  void ShowMessages(const present::CalcOutcome& outcome);
  void SetRegionTip(int regionId, const QString& text);
  void EnableSwitchEdits();
  void FocusCalculate();
  // A core to add with neither Ae nor le: asks whether to compute them from
  // OD, ID and H, and if so puts them into the record and core. False when
  // the user declines or the dimensions make no ring (told).
  bool OfferComputedSection(cores::CoreRecord& core);
  // Writes the library after an addition or removal; false (told) when not written.
  bool SaveLibrary();

  DesignSession* session_ = nullptr;  // owned by the window
  int rememberedCoreIndex_ = -1;
  bool closing_ = false;
  QMenuBar* menuBar_ = nullptr;
  QWidget* client_ = nullptr;
  std::unique_ptr<DialogLayout> layout_;
  TooltipManager* tips_ = nullptr;  // owned by client_
  std::unique_ptr<ClamperWindow> clamper_;
};

}  // namespace quenmar::ui
