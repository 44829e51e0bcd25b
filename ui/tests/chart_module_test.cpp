// The chart windows as the program meets them: loaded from their module at
// the first opening. This test is linked as the program is (every library
// whole, its symbols exported) and holds no chart window of its own, so the
// module must find in it every symbol it needs, or the load fails here.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "ui/chart_windows.h"
#include "ui/main_window.h"

using namespace quenmar::ui;

class ChartModuleTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    QVERIFY(QFile::copy(QStringLiteral(QUENMAR_DATA_DIR "/BaseRingCores.txt"), folder_.filePath("BaseRingCores.txt")));
    QVERIFY(QDir::setCurrent(folder_.path()));
  }

  // The built module beside the program loads, all its symbols found, and is
  // of the program's version.
  void theModuleBesideTheProgramLoads() {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quenmar-charts.so"));
    QCOMPARE(ChartModuleCandidates().last(), beside);
    const auto loaded = LoadChartModule({QStringLiteral("/nonexistent/quenmar-charts.so"), beside});
    if (!loaded.ok()) QFAIL(qPrintable(ChartModuleMessage(loaded.failure())));
    QVERIFY(loaded->openPlots != nullptr && loaded->openSimulation != nullptr);
  }

  // "Графики" and "Моделирование" from the menu open their windows from the
  // module, with their charts.
  void theMenuOpensTheWindowsFromTheModule_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::newRow("plots") << QStringLiteral("plotsCommand") << QStringLiteral("plotsWindow");
    QTest::newRow("simulation") << QStringLiteral("simulationCommand") << QStringLiteral("simulationWindow");
  }
  void theMenuOpensTheWindowsFromTheModule() {
    QFETCH(QString, command);
    QFETCH(QString, window);
    MainWindow main;
    auto* action = main.findChild<QAction*>(command);
    QVERIFY(action != nullptr);
    action->trigger();
    auto* opened = main.findChild<QWidget*>(window);
    QVERIFY(opened != nullptr);
    QVERIFY(opened->isVisible());
    // The charts library came with the module: this test does not link it.
    const auto children = opened->findChildren<QWidget*>();
    QVERIFY(std::any_of(children.cbegin(), children.cend(), [](const QWidget* w) { return w->inherits("QChartView"); }));
  }

  // What cannot be the module is refused with its reason and a message that
  // names the file and says what to do.
  void whatIsNotTheModuleIsRefused() {
    const QString missing = folder_.filePath(QStringLiteral("missing/quenmar-charts.so"));
    auto loaded = LoadChartModule({missing});
    QVERIFY(!loaded.ok());
    QCOMPARE(loaded.failure().reason, ChartModuleReason::NotFound);
    QVERIFY(ChartModuleMessage(loaded.failure()).contains(missing));

    const QString text = folder_.filePath(QStringLiteral("text.so"));  // a file, but no library
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a library\n");
    file.close();
    loaded = LoadChartModule({text});
    QVERIFY(!loaded.ok());
    QCOMPARE(loaded.failure().reason, ChartModuleReason::NotLoaded);
    QVERIFY(!loaded.failure().detail.empty());  // the system's words

    // A library, but another one: Qt's own.
    const QString other = QDir(QLibraryInfo::path(QLibraryInfo::LibrariesPath)).filePath(QStringLiteral("libQt6Concurrent.so.6"));
    loaded = LoadChartModule({other});
    QVERIFY(!loaded.ok());
    QCOMPARE(loaded.failure().reason, ChartModuleReason::NoEntries);
    const QString message = ChartModuleMessage(loaded.failure());
    QVERIFY(message.startsWith(QStringLiteral("Окна \"Графики\" и \"Моделирование\" недоступны.")));
    QVERIFY(message.contains(QStringLiteral("Переустановите программу")));
  }

 private:
  QTemporaryDir folder_;
};

QTEST_MAIN(ChartModuleTest)
#include "chart_module_test.moc"
