// Placeholder until the winding analysis window is built.
#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/tool_windows.h"

namespace quenmar::ui {

void OpenWindingAnalysis(CQuenmarDlg& main) {
  ShowMessage(&main, QStringLiteral("Внимание!"), QStringLiteral("Расчет намотки пока не готов."));
}

}  // namespace quenmar::ui
