// Quenmar: the flyback coupled-inductor calculator. One modal main window;
// the program ends when it closes.
#include <QApplication>

#include "ui/about_dialog.h"
#include "ui/main_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setWindowIcon(quenmar::ui::ApplicationIcon());
  quenmar::ui::CQuenmarDlg window;
  window.exec();
  return 0;
}
