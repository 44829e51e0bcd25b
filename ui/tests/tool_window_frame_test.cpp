// What every tool window of the "Инструменты" menu shares: it opens within
// the screen's free area, beside the main window when there is room, closes
// on Esc and on "Закрыть", and comes back where the user left it at the next
// start (in the working folder's own file, Quenmar.ini untouched).
#include <QAction>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "ui/main_window.h"
#include "ui/tests/ui_test_support.h"
#include "ui/tool_window_frame.h"

using namespace quenmar::ui;
using namespace quenmar::ui::test;

namespace {

QWidget* OpenTool(MainWindow& main, const QString& command, const QString& window) {
  main.findChild<QAction*>(command)->trigger();
  auto* tool = main.findChild<QWidget*>(window);
  if (tool == nullptr) qFatal("no %s", qPrintable(window));
  return tool;
}

void AddToolRows() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("window");
  QTest::newRow("picker") << QStringLiteral("corePickerCommand") << QStringLiteral("corePickerWindow");
  QTest::newRow("winding") << QStringLiteral("windingCommand") << QStringLiteral("windingWindow");
  QTest::newRow("plots") << QStringLiteral("plotsCommand") << QStringLiteral("plotsWindow");
}

}  // namespace

class ToolWindowFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void placesBesideWhereItHidesLeast_data() {
    QTest::addColumn<QRect>("home");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("expected");
    // A 500 px main window at the left of a 1366 px screen leaves 866 px on its right.
    QTest::newRow("room on the right") << QRect(0, 0, 500, 600) << QSize(800, 600) << QRect(500, 0, 800, 600);
    // Moved to the right edge it leaves 866 px on its left: the window ends where home begins.
    QTest::newRow("room on the left") << QRect(866, 50, 500, 600) << QSize(800, 600) << QRect(66, 50, 800, 600);
    // 1000 px fit neither side (416 px right, 200 px left): against the right edge, 1366 - 1000.
    QTest::newRow("no room, right roomier") << QRect(200, 0, 750, 600) << QSize(1000, 600)
                                            << QRect(366, 0, 1000, 600);
    // 200 px right of home's end at 1166, 400 px left of it: against the left edge.
    QTest::newRow("no room, left roomier") << QRect(400, 0, 766, 600) << QSize(1000, 600)
                                           << QRect(0, 0, 1000, 600);
    // A home low on the screen: the window rises until its bottom meets 768.
    QTest::newRow("low home") << QRect(0, 400, 500, 300) << QSize(800, 700) << QRect(500, 68, 800, 700);
  }
  void placesBesideWhereItHidesLeast() {
    QFETCH(QRect, home);
    QFETCH(QSize, frame);
    QFETCH(QRect, expected);
    QCOMPARE(PlaceBeside(home, frame, QRect(0, 0, 1366, 768)), expected);
  }

  // The main window opens at the screen's corner with its whole frame on
  // the screen, and stays so when a window manager then puts the inner
  // window where the frame was asked for (openbox: the title bar above the
  // screen's top) or the frame past the screen's far corner.
  void mainWindowKeepsItsFrameOnTheScreen_data() {
    QTest::addColumn<bool>("innerAtCorner");
    QTest::newRow("title bar above the top") << true;
    QTest::newRow("frame past the far corner") << false;
  }
  void mainWindowKeepsItsFrameOnTheScreen() {
    QFETCH(bool, innerAtCorner);
    WindowSession s;
    MainWindow& main = *s.window;
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QRect free = main.screen()->availableGeometry();
    const QSize size = main.size();
    QVERIFY2(main.frameGeometry().top() < main.geometry().top(), "the test's screen gives no frame");
    QTRY_COMPARE(main.frameGeometry().topLeft(), free.topLeft());

    if (innerAtCorner)
      main.setGeometry(QRect(free.topLeft(), size));
    else
      main.move(free.bottomRight() - QPoint(100, 100));
    const auto onScreen = [&] {
      const QRect frame = main.frameGeometry();
      // A window larger than the screen keeps its title bar and left edge on it.
      return free.contains(frame) || frame.topLeft() == free.topLeft();
    };
    QTRY_VERIFY2(onScreen(), qPrintable(QStringLiteral("frame at %1,%2").arg(main.frameGeometry().x()).arg(main.frameGeometry().y())));
    QCOMPARE(main.size(), size);  // moved, never resized
  }

  void opensWithinTheScreen_data() { AddToolRows(); }
  void opensWithinTheScreen() {
    QFETCH(QString, command);
    QFETCH(QString, window);
    WindowSession s;
    QWidget* tool = OpenTool(*s.window, command, window);
    QVERIFY(tool->isVisible());
    // The test's screen (1366 x 768, or 1280 x 720 at scale 1.5) is smaller
    // than some tool windows would like.
    const QRect free = tool->screen()->availableGeometry();
    QVERIFY2(free.width() <= 1366 && free.height() <= 768, "not on the small screen of the test");
    QVERIFY2(free.contains(tool->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(tool->x()).arg(tool->y()).arg(tool->width()).arg(tool->height())));
    // Nothing is squeezed below what its contents need.
    QVERIFY(tool->width() >= tool->minimumSizeHint().width());
    QVERIFY(tool->height() >= tool->minimumSizeHint().height());
    // Beside the main window where the screen has room, else against the
    // screen's edge on the roomier side: never centred over it.
    const QRect home = s.window->frameGeometry();
    const QRect frame = tool->frameGeometry();
    QVERIFY(frame.left() > home.right() || frame.right() < home.left() || frame.left() == free.left() ||
            frame.right() == free.right());
  }

  void escapeAndCloseButtonClose_data() { AddToolRows(); }
  void escapeAndCloseButtonClose() {
    QFETCH(QString, command);
    QFETCH(QString, window);
    WindowSession s;
    QWidget* tool = OpenTool(*s.window, command, window);
    QVERIFY(QTest::qWaitForWindowExposed(tool));
    tool->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), tool);
    QTest::keyClick(tool, Qt::Key_Escape);
    QVERIFY(!tool->isVisible());

    QCOMPARE(OpenTool(*s.window, command, window), tool);
    QVERIFY(tool->isVisible());
    auto* close = tool->findChild<QPushButton*>(QStringLiteral("closeButton"));
    QVERIFY(close != nullptr);
    QCOMPARE(close->text(), QStringLiteral("Закрыть"));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!tool->isVisible());
    QVERIFY(s.window->isVisible());  // only the tool went
  }

  // Tab walks the window's inputs from the top down and ends on "Закрыть";
  // nothing visible is left out of the walk.
  void tabWalksTheWindowDownToClose_data() { AddToolRows(); }
  void tabWalksTheWindowDownToClose() {
    QFETCH(QString, command);
    QFETCH(QString, window);
    WindowSession s;
    QWidget* tool = OpenTool(*s.window, command, window);
    QVERIFY(QTest::qWaitForWindowExposed(tool));
    QList<QWidget*> walk;
    for (QWidget* w = tool->nextInFocusChain(); w != tool; w = w->nextInFocusChain())
      if (w->isVisibleTo(tool) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) walk << w;
    QStringList names;
    for (QWidget* w : walk) names << w->objectName() + QLatin1Char(':') + w->metaObject()->className();
    QVERIFY2(!walk.isEmpty() && walk.last()->objectName() == QStringLiteral("closeButton"), qPrintable(names.join(' ')));
    // Each next stop lies below the one before it, or beside it on the same band.
    for (qsizetype i = 1; i < walk.size(); ++i) {
      const QRect a(walk[i - 1]->mapTo(tool, QPoint()), walk[i - 1]->size());
      const QRect b(walk[i]->mapTo(tool, QPoint()), walk[i]->size());
      QVERIFY2(b.bottom() >= a.top(), qPrintable(names[i - 1] + " -> " + names[i]));
    }
  }

  void placeIsRememberedBetweenStarts_data() { AddToolRows(); }
  void placeIsRememberedBetweenStarts() {
    QFETCH(QString, command);
    QFETCH(QString, window);
    ScratchFolder folder;
    ModalLog log;
    // Within the smaller test screen, 1280 x 720, and above every window's least size.
    const QRect left(20, 40, 1250, 620);
    const QRect stillOpen(25, 30, 1245, 610);
    {
      std::unique_ptr<MainWindow> main = StartMainWindow();
      QWidget* tool = OpenTool(*main, command, window);
      tool->setGeometry(left);
      tool->close();
      tool = OpenTool(*main, command, window);
      QCOMPARE(tool->geometry(), left);  // the same window, where it was left
      tool->setGeometry(stillOpen);
      main->close();  // the program ends with the tool still open
    }
    QVERIFY(folder.exists(QString::fromLatin1(kWindowPlacesFileName)));
    const QByteArray settings = folder.read(QStringLiteral("Quenmar.ini"));

    std::unique_ptr<MainWindow> main = StartMainWindow();
    QWidget* tool = OpenTool(*main, command, window);
    QCOMPARE(tool->geometry(), stillOpen);
    main->close();
    QCOMPARE(folder.read(QStringLiteral("Quenmar.ini")), settings);
  }
};

QTEST_MAIN(ToolWindowFrameTest)
#include "tool_window_frame_test.moc"
