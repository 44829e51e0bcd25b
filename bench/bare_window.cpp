// Start-up reference for the main window: the same controls, menu and font
// built by the same layout builder, with no engine, no files and no first
// calculation. bench/window_startup.sh compares the two programs.
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QVBoxLayout>

#include "ui/dialog_layout.h"
#include "ui/main_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const quenmar::ui::DialogSpec& dialog = quenmar::ui::MainDialogSpec();
  QDialog window;
  window.setWindowTitle(QString::fromUtf8(dialog.caption));
  auto* frame = new QVBoxLayout(&window);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->setSizeConstraint(QLayout::SetFixedSize);
  auto* menu = new QMenuBar(&window);
  for (const auto& command : quenmar::ui::MainMenuSpec()) menu->addAction(QString::fromUtf8(command.text));
  frame->setMenuBar(menu);
  auto* client = new QWidget(&window);
  quenmar::ui::DialogLayout layout(client, dialog);
  frame->addWidget(client);
  window.move(0, 0);
  window.exec();
  return 0;
}
