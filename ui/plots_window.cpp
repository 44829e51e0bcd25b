// Placeholder until the plots window is built.
#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/tool_windows.h"

namespace quenmar::ui {

void OpenPlots(CQuenmarDlg& main) {
  ShowMessage(&main, QStringLiteral("Внимание!"), QStringLiteral("Графики пока не готовы."));
}

}  // namespace quenmar::ui
