// The simulation window opened from the main window's menu on the worked
// example: it simulates off the GUI thread and shows the comparison and
// the currents, it is cancelled, a missing simulator is told, it forgets a
// simulation when the design changes, and it saves the netlist and the
// subcircuit whole.
#include "ui/simulation_window.h"

#include <QAction>
#include <QChart>
#include <QFileDialog>
#include <QLineEdit>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "ui/ids/window_ids.h"
#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/plot_view.h"
#include "ui/tests/ui_test_support.h"

using namespace quenmar;
using namespace quenmar::ui;
using namespace quenmar::ui::test;

namespace {

constexpr int kSimulationTimeout = 60000;  // [ms] on a loaded machine

QStringList SeriesNames(QChart& chart) {
  QStringList names;
  for (QAbstractSeries* s : chart.series()) names << s->name();
  return names;
}

// Whether the legend has room for each entry's name whole, its marker
// beside it: a row under the chart needs all the names' widths together, a
// column beside it the widest one.
bool LegendHoldsEveryName(QChart& chart, QString* why) {
  QLegend& legend = *chart.legend();
  const QFontMetrics fm(legend.font());
  const int markerRoom = 2 * fm.height();  // the marker and the gaps about it [px]
  int together = 0, widest = 0;
  for (QLegendMarker* m : legend.markers()) {
    const int width = fm.horizontalAdvance(m->label()) + markerRoom;
    together += width;
    widest = std::max(widest, width);
  }
  const bool row = (legend.alignment() & (Qt::AlignBottom | Qt::AlignTop)) != 0;
  const int needed = row ? together : widest;
  *why = QStringLiteral("%1 px needed in a %2, %3 px given")
             .arg(needed)
             .arg(row ? QStringLiteral("row") : QStringLiteral("column"))
             .arg(legend.geometry().width());
  return together > 0 && needed <= legend.geometry().width();
}

void ChooseFile(const QString& path) {
  QueueModalHandler([path](QDialog& dialog) {
    dynamic_cast<QFileDialog&>(dialog).selectFile(path);
    return static_cast<int>(QDialog::Accepted);
  });
}

}  // namespace

class SimulationWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<WindowSession> session_;

  MainWindow& main() { return *session_->window; }

  SimulationWindow& Open() {
    auto* command = main().findChild<QAction*>(QStringLiteral("simulationCommand"));
    if (command == nullptr) qFatal("no simulation command");
    command->trigger();
    auto* w = main().findChild<SimulationWindow*>();
    if (w == nullptr) qFatal("no simulation window");
    return *w;
  }

  // Clicks "Моделировать" and waits for the end.
  void Simulate(SimulationWindow& w) {
    QSignalSpy finished(&w, &SimulationWindow::simulationFinished);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("simulateButton")), Qt::LeftButton);
    QVERIFY(finished.wait(kSimulationTimeout));
  }

 private slots:
  void init() { session_ = std::make_unique<WindowSession>(); }
  void cleanup() {
    QCOMPARE(session_->finish(), 0);
    session_.reset();
  }

  void menuCommandOpensOneWindowThatFitsTheScreen() {
    SimulationWindow& w = Open();
    QVERIFY(w.isVisible());
    QVERIFY(w.isWindow());
    QCOMPARE(w.windowTitle(), QStringLiteral("Моделирование"));
    QVERIFY(w.width() <= 1366 && w.height() <= 768 - 40);  // the task bar's room
    QCOMPARE(&Open(), &w);
    QCOMPARE(main().findChildren<SimulationWindow*>().size(), 1);
    QVERIFY(w.statusText().contains(QStringLiteral("Моделировать")));
  }

  // The linear core with 0.5 % leakage at minimum supply: the table holds
  // the primary's four rows and three per output, the simulated input
  // current below the run's (the run's efficiency of 0.9), the deviations
  // coloured by size, and the chart the calculated and the simulated currents.
  void simulatesTheDesignAndShowsTheComparison() {
    SimulationWindow& w = Open();
    spice::SpiceSettings s = w.settings();
    QCOMPARE(s.point, calc::SupplyPoint::Min);
    QCOMPARE(s.core, spice::CoreModel::RollOff);
    QCOMPARE(s.leakagePercent, 0.5);
    s.core = spice::CoreModel::Linear;
    w.setSettings(s);
    Simulate(w);
    QVERIFY2(w.simulation().has_value(), qPrintable(w.statusText()));
    QVERIFY(w.statusText().contains(QStringLiteral("установившийся режим")));
    QAbstractItemModel& m = *w.table()->model();
    QCOMPARE(m.rowCount(), 4 + 3 * 2);
    QCOMPARE(m.data(m.index(0, 0)).toString(), QStringLiteral("Iпик, А"));
    QCOMPARE(m.data(m.index(4, 0)).toString(), QStringLiteral("Uвых1, В"));
    const spice::Simulation& sim = *w.simulation();
    QVERIFY(sim.simulated.Iin < sim.calculated.Iin);
    // The input current lies 5-20 % below the run's (about the 0.9): amber.
    const QVariant iinColour = m.data(m.index(2, 3), Qt::BackgroundRole);
    QVERIFY(iinColour.isValid());
    // The main output's capacitor current lies within 5 %: plain.
    QVERIFY(!m.data(m.index(6, 3), Qt::BackgroundRole).isValid());

    const QStringList names = SeriesNames(*w.currentsView()->chart());
    QVERIFY(names.contains(QStringLiteral("I1 модель")));
    QVERIFY(names.contains(QStringLiteral("I21 модель")));
    QVERIFY(names.contains(QStringLiteral("I22 модель")));
    QVERIFY(std::any_of(names.begin(), names.end(), [](const QString& n) { return n.startsWith("I1: действ."); }));
    // Six traces, the rms values among their names: none is cut short in
    // the window's first size on a 1366 x 768 screen.
    QString why;
    QTRY_VERIFY2(LegendHoldsEveryName(*w.currentsView()->chart(), &why), qPrintable(why));

    // A new run of the main window makes the comparison old: it goes.
    QTest::mouseClick(main().get<QPushButton>(1), Qt::LeftButton);
    QVERIFY(!w.simulation().has_value());
    QCOMPARE(m.rowCount(), 0);
    QVERIFY(w.statusText().contains(QStringLiteral("Расчет изменился")));
  }

  void cancelStopsTheSimulation() {
    SimulationWindow& w = Open();
    QSignalSpy finished(&w, &SimulationWindow::simulationFinished);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("simulateButton")), Qt::LeftButton);
    QVERIFY(w.running());
    QVERIFY(w.findChild<QPushButton*>(QStringLiteral("cancelButton"))->isEnabled());
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    QVERIFY(finished.wait(10000));
    QVERIFY(!w.running());
    QVERIFY(!w.simulation().has_value());
    QCOMPARE(w.statusText(), QStringLiteral("Моделирование отменено."));
    QVERIFY(w.findChild<QPushButton*>(QStringLiteral("simulateButton"))->isEnabled());
  }

  void missingSimulatorIsTold() {
    SimulationWindow& w = Open();
    w.setSimulatorProgram("/nonexistent/ngspice");
    Simulate(w);
    QVERIFY(!w.simulation().has_value());
    QVERIFY(w.statusText().startsWith(QStringLiteral("Не удалось запустить симулятор «/nonexistent/ngspice»")));
  }

  void savesTheNetlistAndTheSubcircuitWhole() {
    SimulationWindow& w = Open();
    ChooseFile(session_->folder.filePath(QStringLiteral("bench.cir")));
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("saveNetlistButton")), Qt::LeftButton);
    const QByteArray bench = session_->folder.read(QStringLiteral("bench.cir"));
    QVERIFY(bench.startsWith("* Quenmar: test bench"));
    QVERIFY(bench.endsWith(".end\n"));
    ChooseFile(session_->folder.filePath(QStringLiteral("magnetic.lib")));
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("saveSubcircuitButton")), Qt::LeftButton);
    const QByteArray sub = session_->folder.read(QStringLiteral("magnetic.lib"));
    QVERIFY(sub.contains("\n.subckt QUENMAR_MAGNETIC P1 P2 S1A S1B S2A S2B\n"));
    QVERIFY(sub.endsWith(".ends QUENMAR_MAGNETIC\n"));
    // A folder in the file's place: the write is refused with a message, nothing is made.
    QDir(session_->folder.path()).mkdir(QStringLiteral("taken.lib"));
    ChooseFile(session_->folder.filePath(QStringLiteral("taken.lib")));
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("saveSubcircuitButton")), Qt::LeftButton);
    QCOMPARE(session_->log.texts().size(), 1);
    QVERIFY(QFileInfo(session_->folder.filePath(QStringLiteral("taken.lib"))).isDir());
  }
};

QTEST_MAIN(SimulationWindowTest)
#include "simulation_window_test.moc"
