// The picture of the simulation window in the README: the example project
// opened as the program opens its last design, simulated with the window's
// own settings, and the window written as PNG. Run by
// scripts/screenshot_simulation.sh.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/plot_image.h"
#include "ui/simulation_window.h"
#include "ui/tool_windows.h"

using namespace quenmar::ui;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: quenmar-simulation-screenshot OUT.png\n");
    return 2;
  }
  // The output path is made absolute against the starting folder before the current folder moves
  // to the temporary one.
  const QString out = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));

  QTemporaryDir folder;
  const QString data = QStringLiteral(QUENMAR_DATA_DIR);
  if (!folder.isValid() ||
      !QFile::copy(data + "/BaseRingCores.txt", folder.filePath(QStringLiteral("BaseRingCores.txt"))) ||
      !QFile::copy(data + "/Example.sav", folder.filePath(QStringLiteral("Quenmar.ini")))) {
    std::fprintf(stderr, "quenmar-simulation-screenshot: cannot prepare the working folder\n");
    return 1;
  }
  QDir::setCurrent(folder.path());
  bool interrupted = false;
  // Any dialog that would block is rejected and noted, so the run fails instead of waiting for
  // input.
  SetFallbackModalHandler([&](QDialog& dialog) {
    std::fprintf(stderr, "quenmar-simulation-screenshot: unexpected window \"%s\"\n",
                 qPrintable(dialog.windowTitle()));
    interrupted = true;
    return static_cast<int>(QDialog::Rejected);
  });

  MainWindow main;
  main.show();
  OpenSimulation(main.session());
  auto* window = main.findChild<SimulationWindow*>();
  if (window == nullptr || interrupted) return 1;
  QEventLoop loop;
  QObject::connect(window, &SimulationWindow::simulationFinished, &loop, &QEventLoop::quit);
  window->simulate();
  // The loop runs only while the simulation is still going; a run that already finished inside
  // simulate() emitted its signal before the loop existed, and waiting then would never end.
  if (window->running()) loop.exec();
  if (!window->simulation()) {
    std::fprintf(stderr, "quenmar-simulation-screenshot: %s\n", qPrintable(window->statusText()));
    return 1;
  }
  // Pending events are handled so the window shows the result before it is rendered to the image.
  QApplication::processEvents();
  const quenmar::common::Status<quenmar::common::FileError> written = SaveWidgetImage(*window, out);
  if (!written) {
    std::fprintf(stderr, "quenmar-simulation-screenshot: %s\n", quenmar::common::Message(written.failure()).c_str());
    return 1;
  }
  return 0;
}
