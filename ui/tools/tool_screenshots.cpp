// Pictures of the tool windows as a user meets them: the example project
// opened as the program opens its last design, the main window shown, then
// each tool window opened from the "Инструменты" menu in turn and the whole
// screen taken (with the window manager's frames), and the charts saved as
// PNG and as SVG side by side. Run by scripts/screenshot_tools.sh on a real
// X display.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "ui/chart_windows.h"
#include "ui/about_dialog.h"
#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/plot_image.h"
#include "ui/plots_window.h"
#include "ui/tool_windows.h"

using namespace quenmar::ui;

namespace {

constexpr int kSettleMs = 1500;  // the window manager places and draws the window

void Settle() {
  QEventLoop loop;
  QTimer::singleShot(kSettleMs, &loop, &QEventLoop::quit);
  loop.exec();
}

// The screen in 256 colours: a window picture stays sharp and takes a
// fraction of the full-colour file.
bool SaveScreen(const QString& path) {
  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  return shot.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither).save(path, "PNG", 9);
}

struct Tool {
  const char* command;  // the menu command's object name
  const char* window;   // the tool window's object name
  const char* file;     // the picture's name after the prefix
};
constexpr Tool kTools[] = {
    {"corePickerCommand", "corePickerWindow", "picker"},
    {"windingCommand", "windingWindow", "winding"},
    {"plotsCommand", "plotsWindow", "plots"},
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setWindowIcon(ApplicationIcon());  // in the title bars, as the program shows it
  quenmar::ui::LinkChartWindows({"linked", &quenmar::ui::OpenPlots, &quenmar::ui::OpenSimulation});
  if (argc != 2) {
    std::fprintf(stderr, "usage: quenmar-tool-screenshots OUT_PREFIX\n");
    return 2;
  }
  const QString prefix = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));

  QTemporaryDir folder;
  const QString data = QStringLiteral(QUENMAR_DATA_DIR);
  if (!folder.isValid() ||
      !QFile::copy(data + "/BaseRingCores.txt", folder.filePath(QStringLiteral("BaseRingCores.txt"))) ||
      !QFile::copy(data + "/Example.sav", folder.filePath(QStringLiteral("Quenmar.ini")))) {
    std::fprintf(stderr, "quenmar-tool-screenshots: cannot prepare the working folder\n");
    return 1;
  }
  QDir::setCurrent(folder.path());
  SetFallbackModalHandler([](QDialog& dialog) {
    std::fprintf(stderr, "quenmar-tool-screenshots: unexpected window \"%s\"\n", qPrintable(dialog.windowTitle()));
    return static_cast<int>(QDialog::Rejected);
  });

  MainWindow main;
  main.show();
  Settle();
  int failed = 0;
  for (const Tool& t : kTools) {
    main.findChild<QAction*>(QString::fromLatin1(t.command))->trigger();
    auto* window = main.findChild<QWidget*>(QString::fromLatin1(t.window));
    Settle();
    const QString path = prefix + "-" + QString::fromLatin1(t.file) + ".png";
    if (window == nullptr || !SaveScreen(path)) {
      std::fprintf(stderr, "quenmar-tool-screenshots: no picture of %s\n", t.window);
      ++failed;
      continue;
    }
    const QRect f = window->frameGeometry(), g = window->geometry(), h = main.frameGeometry();
    std::printf("%s: frame %d,%d %dx%d, inner %d,%d %dx%d; main window frame %d,%d %dx%d\n", qPrintable(path), f.x(),
                f.y(), f.width(), f.height(), g.x(), g.y(), g.width(), g.height(), h.x(), h.y(), h.width(),
                h.height());
    if (auto* plots = qobject_cast<PlotsWindow*>(window)) {
      for (const char* ext : {".charts.png", ".charts.svg"}) {
        const QString out = prefix + ext;
        if (!SaveWidgetImage(*plots->chartsArea(), out)) ++failed;
        else std::printf("%s\n", qPrintable(out));
      }
    }
    window->close();
  }
  return failed == 0 ? 0 : 1;
}
