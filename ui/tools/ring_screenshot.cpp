// The picture of "Определение кольца" in the README: the README's worked
// example typed into the window, which opens where the program puts it
// beside the main window, on a 1366 x 768 screen with the window manager's
// frames, written as PNG. Run under Xvfb and openbox by scripts/screenshot_ring.sh.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "ui/about_dialog.h"
#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/ring_window.h"
#include "ui/tool_windows.h"

using namespace quenmar::ui;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setWindowIcon(ApplicationIcon());  // in the title bars, as the program shows it
  if (argc != 2) {
    std::fprintf(stderr, "usage: quenmar-ring-screenshot OUT.png\n");
    return 2;
  }
  const QString out = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));

  QTemporaryDir folder;
  const QString data = QStringLiteral(QUENMAR_DATA_DIR);
  if (!folder.isValid() ||
      !QFile::copy(data + "/BaseRingCores.txt", folder.filePath(QStringLiteral("BaseRingCores.txt")))) {
    std::fprintf(stderr, "quenmar-ring-screenshot: cannot prepare the working folder\n");
    return 1;
  }
  QDir::setCurrent(folder.path());
  bool interrupted = false;
  SetFallbackModalHandler([&](QDialog& dialog) {
    std::fprintf(stderr, "quenmar-ring-screenshot: unexpected window \"%s\"\n", qPrintable(dialog.windowTitle()));
    interrupted = true;
    return static_cast<int>(QDialog::Rejected);
  });

  MainWindow main;
  main.show();
  OpenRingIdentification(main.session());
  auto* ring = main.findChild<RingWindow*>();
  if (ring == nullptr || interrupted) return 1;
  const std::pair<const char*, const char*> typed[] = {{"odEdit", "27,69"}, {"idEdit", "14,10"},
                                                       {"hEdit", "11,99"},  {"coatingEdit", "0,35"},
                                                       {"turnsEdit", "20"}, {"inductanceEdit", "40"}};
  for (const auto& [name, text] : typed) ring->findChild<QLineEdit*>(QString::fromUtf8(name))->setText(text);
  ring->raise();
  QTest::qWait(2500);  // the window manager frames and places both windows, the X server draws them
  if (!QApplication::primaryScreen()->grabWindow(0).save(out, "PNG")) {
    std::fprintf(stderr, "quenmar-ring-screenshot: cannot write %s\n", qPrintable(out));
    return 1;
  }
  return 0;
}
