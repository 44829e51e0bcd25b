// Quenmar: the flyback coupled-inductor calculator. One modal main window;
// the program ends when it closes.
//
//   quenmar                 works in the current folder
//   quenmar --user-folder   works in ${XDG_DATA_HOME:-~/.local/share}/quenmar,
//                           creating it and copying the shipped files that are
//                           not there yet (the menu entry starts it so)
//
// QUENMAR_CLOSE_AFTER_START set in the environment closes the window as soon as
// it has opened, as "Выход" would: the package test starts the installed
// program this way without anybody at the screen. Started so, the program
// also loads its chart windows' module first, and ends with status 3 and the
// reason on stderr when it cannot.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "ui/chart_windows.h"

#include "ui/about_dialog.h"
#include "ui/main_window.h"
#include "ui/startup.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The icon is read once the window is on its way: reading its pictures
  // looks through Qt's image plugins, which the first sight of the window
  // need not wait for.
  QTimer::singleShot(0, &app, [] { QApplication::setWindowIcon(quenmar::ui::ApplicationIcon()); });
  QGuiApplication::setDesktopFileName(QStringLiteral(QUENMAR_APP_ID));
  quenmar::ui::InstallQtTranslation(app);  // without it Qt's buttons stay English
  if (QApplication::arguments().contains(QLatin1String(quenmar::ui::kUserFolderOption)) &&
      !quenmar::ui::EnterUserFolder())
    return 1;
  quenmar::ui::MainWindow window;
  if (qEnvironmentVariableIsSet("QUENMAR_CLOSE_AFTER_START")) {
    if (const auto charts = quenmar::ui::LoadChartModule(quenmar::ui::ChartModuleCandidates()); !charts) {
      std::fprintf(stderr, "%s\n", quenmar::ui::ChartModuleMessage(charts.failure()).toLocal8Bit().constData());
      return 3;
    }
    QTimer::singleShot(0, &window, &QWidget::close);
  }
  window.exec();
  return 0;
}
