// Placeholder until the core picker window is built.
#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/tool_windows.h"

namespace quenmar::ui {

void OpenCorePicker(CQuenmarDlg& main) {
  ShowMessage(&main, QStringLiteral("Внимание!"), QStringLiteral("Подбор сердечника пока не готов."));
}

}  // namespace quenmar::ui
