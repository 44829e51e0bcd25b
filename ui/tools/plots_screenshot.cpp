// The picture of the plots window in the README: the example project opened
// as the program opens its last design, the plots window drawn offscreen and
// written as PNG. Run by scripts/screenshot_plots.sh.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/plot_image.h"
#include "ui/plots_window.h"
#include "ui/tool_windows.h"

using namespace quenmar::ui;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: quenmar-plots-screenshot OUT.png\n");
    return 2;
  }
  const QString out = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));

  // A working folder holding the shipped library, with the example project
  // as the last design.
  QTemporaryDir folder;
  const QString data = QStringLiteral(QUENMAR_DATA_DIR);
  if (!folder.isValid() ||
      !QFile::copy(data + "/BaseRingCores.txt",
                   folder.filePath(QStringLiteral("BaseRingCores.txt"))) ||
      !QFile::copy(data + "/Example.sav", folder.filePath(QStringLiteral("Quenmar.ini")))) {
    std::fprintf(stderr, "quenmar-plots-screenshot: cannot prepare the working folder\n");
    return 1;
  }
  QDir::setCurrent(folder.path());
  bool interrupted = false;
  SetFallbackModalHandler([&](QDialog& dialog) {
    std::fprintf(stderr, "quenmar-plots-screenshot: unexpected window \"%s\"\n",
                 qPrintable(dialog.windowTitle()));
    interrupted = true;
    return static_cast<int>(QDialog::Rejected);
  });

  MainWindow main;
  main.show();
  OpenPlots(main.session());
  auto* plots = main.findChild<PlotsWindow*>();
  if (plots == nullptr || plots->showsStop() || interrupted) {
    std::fprintf(stderr, "quenmar-plots-screenshot: the example draws no plots\n");
    return 1;
  }
  QApplication::processEvents();
  const quenmar::common::Status<quenmar::common::FileError> written = SaveWidgetImage(*plots, out);
  if (!written) {
    std::fprintf(stderr, "quenmar-plots-screenshot: %s\n", quenmar::common::Message(written.failure()).c_str());
    return 1;
  }
  return 0;
}
