// The "Инструменты" menu of the main window: one table of the tool windows.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "ui/chart_windows.h"
#include "ui/main_window.h"
#include "ui/tool_windows.h"

namespace quenmar::ui {
namespace {

// Each row gives the menu entry's label, the object name its action carries, and the function that
// opens that tool on the session.
struct ToolCommand {
  const char* text;        // UTF-8
  const char* objectName;  // for tests
  void (*open)(DesignSession&);
};

// Entries appear in the menu in this order.
constexpr ToolCommand kTools[] = {
    {"Подбор сердечника...", "corePickerCommand", &OpenCorePicker},
    {"Намотка и нагрев...", "windingCommand", &OpenWindingAnalysis},
    {"Графики...", "plotsCommand", &OpenPlotsWindow},
    {"Определение кольца...", "ringCommand", &OpenRingIdentification},
    {"Моделирование...", "simulationCommand", &OpenSimulationWindow},
};

}  // namespace

void MainWindow::BuildToolsMenu() {
  menuBar_->addSeparator();
  QMenu* tools = menuBar_->addMenu(QStringLiteral("Инструменты"));
  tools->setObjectName(QStringLiteral("toolsMenu"));
  for (const ToolCommand& t : kTools) {
    QAction* action = tools->addAction(QString::fromUtf8(t.text));
    action->setObjectName(QString::fromUtf8(t.objectName));
    // The opener is captured by value, and session_ is read only when the action fires, so the
    // tool gets the session current at the click.
    connect(action, &QAction::triggered, this, [this, open = t.open] { open(*session_); });
  }
}

}  // namespace quenmar::ui
