// The "Намотка и нагрев" window opened from the main window's menu on the
// example project: the engine's numbers, the settings, their refusal, and
// how it follows the main window's runs.
#include <QAction>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include "analysis/analysis.h"
#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/ring_view.h"
#include "ui/tests/ui_test_support.h"
#include "ui/winding_models.h"
#include "ui/winding_window.h"

using namespace quenmar::analysis;
using namespace quenmar::calc;
using namespace quenmar::common;
using namespace quenmar::present;
using namespace quenmar::record;
using namespace quenmar::ui;
using namespace quenmar::ui::test;

namespace {

QByteArray ExampleProject() {
  QFile file(QStringLiteral(QUENMAR_DATA_DIR "/Example.sav"));
  if (!file.open(QIODevice::ReadOnly)) qFatal("no Example.sav");
  return file.readAll();
}

// The engine's analysis of the main window's last run.
Analysis EngineAnalysis(const MainWindow& main, const AnalysisSettings& settings) {
  const CalcOutcome& o = main.lastOutcome();
  if (!o.solution.ok()) qFatal("the run stopped");
  const auto a = Analyze(o.inputs, o.solution.result(), settings);
  if (!a.ok()) qFatal("the analysis was refused");
  return *a;
}

double Value(const QAbstractItemModel* model, int row, int column) {
  const QVariant v = model->index(row, column).data(kValueRole);
  if (!v.isValid()) qFatal("no number at %d, %d", row, column);
  return v.toDouble();
}

QString Shown(const QAbstractItemModel* model, int row, int column) {
  return model->index(row, column).data(Qt::DisplayRole).toString();
}

}  // namespace

class WindingWindowTest : public QObject {
  Q_OBJECT

 private:
  // The main window started on the example project (as the last design it
  // keeps in Quenmar.ini), and the log of its modal windows.
  std::unique_ptr<ScratchFolder> folder_;
  std::unique_ptr<ModalLog> log_;
  std::unique_ptr<MainWindow> main_;

  WindingWindow* Open() {
    auto* command = main_->findChild<QAction*>(QStringLiteral("windingCommand"));
    if (!command) qFatal("no menu command");
    command->trigger();
    return main_->findChild<WindingWindow*>();
  }
  QDoubleSpinBox* Input(WindingWindow* w, const char* name) {
    return w->findChild<QDoubleSpinBox*>(QString::fromLatin1(name));
  }
  const QAbstractItemModel* Windings(WindingWindow* w) {
    return w->findChild<QTableView*>(QStringLiteral("windingTable"))->model();
  }
  const QAbstractItemModel* Corners(WindingWindow* w) {
    return w->findChild<QTableView*>(QStringLiteral("cornerTable"))->model();
  }
  QLabel* Label(WindingWindow* w, const char* name) { return w->findChild<QLabel*>(QString::fromLatin1(name)); }
  bool ShowsMessage(WindingWindow* w) {
    auto* pages = w->findChild<QStackedWidget*>();
    return pages->currentWidget() == Label(w, "messageLabel");
  }

 private slots:
  void init() {
    main_.reset();
    log_.reset();
    folder_ = std::make_unique<ScratchFolder>();
    folder_->write(QStringLiteral("Quenmar.ini"), ExampleProject());
    log_ = std::make_unique<ModalLog>();
    main_ = StartMainWindow();
    log_->clear();
  }
  void cleanup() {
    main_.reset();
    QCOMPARE(ClearModalHandlers(), 0);
    log_.reset();
    folder_.reset();
  }

  void opensOnTheExampleWithTheEnginesNumbers() {
    QCOMPARE(main_->lastOutcome().solution.result().N1, 151.0);  // the example's primary
    WindingWindow* w = Open();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Намотка и нагрев"));
    QVERIFY(!ShowsMessage(w));
    const Analysis a = EngineAnalysis(*main_, {});

    // Windings: the primary and two secondaries, each number the engine's own.
    const auto* windings = Windings(w);
    QCOMPARE(windings->rowCount(), 3);
    QCOMPARE(Shown(windings, 0, 0), QStringLiteral("Первичная"));
    QCOMPARE(Shown(windings, 0, 4), QStringLiteral("112+39"));  // turns per layer
    for (int row = 0; row < 3; ++row) {
      const WindingAnalysis& e = a.windings[static_cast<std::size_t>(row)];
      QCOMPARE(Value(windings, row, 1), e.N);
      QCOMPARE(Value(windings, row, 5), e.build.length / 1000);
      QCOMPARE(Value(windings, row, 6), e.copper->Rdc);
      QCOMPARE(Value(windings, row, 7), e.copper->FR);
      QCOMPARE(Value(windings, row, 10), e.copper->Pcu);
    }
    // Corners: the columns 1 - t, 1, 1 + t.
    const auto* corners = Corners(w);
    QCOMPARE(corners->columnCount(), 3);
    QCOMPARE(corners->headerData(0, Qt::Horizontal).toString(), QStringLiteral("AL −8 %"));
    for (int c = 0; c < 3; ++c) {
      const ToleranceCorner& e = a.corners[static_cast<std::size_t>(c)];
      QCOMPARE(Value(corners, 0, c), e.L1);
      QCOMPARE(Value(corners, 7, c), e.At(SupplyPoint::Min).Ipk);
      QCOMPARE(Value(corners, 11, c), e.Hpk);
      QCOMPARE(Value(corners, 12, c), *e.muRetained);
    }
    // Totals and the verdict.
    QCOMPARE(Label(w, "temperatureValue")->property("value").toDouble(), a.thermal->temperature);
    QCOMPARE(Label(w, "temperatureValue")->text(), QStringLiteral("64.9"));
    QCOMPARE(Label(w, "holeValue")->property("value").toDouble(), a.hole);
    QCOMPARE(Label(w, "copperLossValue")->property("value").toDouble(), a.thermal->copperLoss);
    // The two fills by their names, and the loss against the output: the
    // example loses (0.4452 + 1.1678) W of its 48.28 W, 3.3 %, over 0.6 of the
    // 5 % budget: amber.
    QCOMPARE(Label(w, "kwValue")->property("value").toDouble(), a.Kw);
    QCOMPARE(Label(w, "kwValue")->text(), QStringLiteral("0.195 (предел 0.305)"));
    QCOMPARE(Label(w, "fillValue")->text(), QStringLiteral("0.233 (предел 0.40)"));
    QCOMPARE(Label(w, "outputPowerValue")->property("value").toDouble(), a.outputPower);
    QCOMPARE(Label(w, "totalLossValue")->property("value").toDouble(), a.loss->total);
    QCOMPARE(Label(w, "lossShareValue")->text(), QStringLiteral("3.3 (бюджет 5 %)"));
    QCOMPARE(Label(w, "verdictLabel")->text(), QString::fromStdString(VerdictMessage(a)));
    QVERIFY(Label(w, "verdictLabel")->text().startsWith(QStringLiteral("Потери в магнитном элементе 3.3 % выходной мощности")));
    QCOMPARE(Label(w, "verdictLabel")->property("verdict").toInt(), static_cast<int>(Verdict::Caution));
    // A 10 % budget leaves nothing to look at.
    Input(w, "lossBudgetSpinBox")->setValue(10);
    QCOMPARE(Label(w, "verdictLabel")->property("verdict").toInt(), static_cast<int>(Verdict::Good));
    QCOMPARE(Label(w, "verdictLabel")->text(),
             QString::fromStdString(VerdictMessage(EngineAnalysis(*main_, {40, 0.08, 0.4, 0.1}))));
    QVERIFY(w->findChild<RingView*>());

    // The command again raises the same window.
    QCOMPARE(Open(), w);
    QCOMPARE(main_->findChildren<WindingWindow*>().size(), 1);
    QVERIFY(log_->seen().isEmpty());
  }

  // With an empty library the window says so and what to do, not "press
  // Рассчитать!" that only leads to a complaint about the ring's size.
  void emptyLibraryIsNamedAsTheCause() {
    main_.reset();
    folder_->write(QStringLiteral("BaseRingCores.txt"), QByteArray());
    main_ = StartMainWindow();
    log_->clear();
    WindingWindow* w = Open();
    QVERIFY(ShowsMessage(w));
    const QString text = Label(w, "messageLabel")->text();
    QVERIFY2(text.contains(QStringLiteral("В базе колец нет ни одного сердечника")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("BaseRingCores.txt")));
    main_->OnCalculate();  // the run's own complaint goes to the main window's box; the cause stays here
    QVERIFY(Label(w, "messageLabel")->text().contains(QStringLiteral("В базе колец нет ни одного сердечника")));
    log_->clear();
  }

  // A primary of 151 turns of which five layers hold 93 (the crowded example
  // of quenmar-cli analyze), and two secondaries not wound: no length for
  // any of them, and the misfit says how many of its turns were placed.
  void windingThatDoesNotFitShowsNoLengthAndItsPlacedTurns() {
    Analysis a;
    a.windings.resize(3);
    a.windings[0].N = 151;
    for (double turns : {24.0, 21.0, 18.0, 16.0, 14.0}) a.windings[0].build.layers.push_back({turns, 0, 0});
    a.windings[0].build.length = 1234;  // [mm] of the turns placed only
    a.windings[1] = {1, 30, {}, 0, 0, {}, std::nullopt};
    a.windings[2] = {2, 18, {}, 0, 0, {}, std::nullopt};
    a.misfit = 0;
    WindingTableModel model;
    model.SetAnalysis(&a);
    constexpr int kLayers = 4, kLength = 5;
    QCOMPARE(model.index(0, kLayers).data().toString(), QStringLiteral("24+21+18+16+14 … (уложено 93 из 151)"));
    for (int row = 0; row < 3; ++row) {
      QCOMPARE(model.index(row, kLength).data().toString(), QStringLiteral("—"));
      QVERIFY(!model.index(row, kLength).data(kValueRole).isValid());
    }
    // Wound whole, the length is there again.
    a.misfit.reset();
    model.SetAnalysis(&a);
    QCOMPARE(model.index(0, kLength).data(kValueRole).toDouble(), 1.234);
    QCOMPARE(model.index(0, kLength).data().toString(), QStringLiteral("1.234"));
  }

  void settingsChangeTheResults() {
    WindingWindow* w = Open();
    Input(w, "ambientSpinBox")->setValue(85);
    Input(w, "toleranceSpinBox")->setValue(15);
    Input(w, "fillLimitSpinBox")->setValue(0.2);
    const AnalysisSettings settings{85, 0.15, 0.2};
    QCOMPARE(w->settings().tolerance, 0.15);
    const Analysis a = EngineAnalysis(*main_, settings);
    QCOMPARE(Label(w, "temperatureValue")->property("value").toDouble(), a.thermal->temperature);
    QVERIFY(a.thermal->temperature > 105);  // 85 °C plus about 25 K
    QCOMPARE(Corners(w)->headerData(2, Qt::Horizontal).toString(), QStringLiteral("AL +15 %"));
    QCOMPARE(Value(Corners(w), 0, 0), a.corners[0].L1);
    // Warm windings and a fill over 0.2: amber.
    QCOMPARE(Label(w, "verdictLabel")->property("verdict").toInt(), static_cast<int>(Verdict::Caution));
    QCOMPARE(Label(w, "verdictLabel")->text(), QString::fromStdString(VerdictMessage(a)));
    QVERIFY(Label(w, "fillValue")->text().endsWith(QStringLiteral("(предел 0.20)")));
  }

  void refusesSettingsOutOfRange_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("reason");
    QTest::newRow("too hot") << "ambientSpinBox" << 250.0 << static_cast<int>(AnalysisReason::Ambient);
    QTest::newRow("too cold") << "ambientSpinBox" << -70.0 << static_cast<int>(AnalysisReason::Ambient);
    QTest::newRow("tolerance of 100 %") << "toleranceSpinBox" << 100.0 << static_cast<int>(AnalysisReason::Tolerance);
    QTest::newRow("no fill") << "fillLimitSpinBox" << 0.0 << static_cast<int>(AnalysisReason::FillLimit);
    QTest::newRow("fill over 1") << "fillLimitSpinBox" << 1.5 << static_cast<int>(AnalysisReason::FillLimit);
    QTest::newRow("no budget") << "lossBudgetSpinBox" << 0.0 << static_cast<int>(AnalysisReason::LossBudget);
    QTest::newRow("budget over 50 %") << "lossBudgetSpinBox" << 50.5 << static_cast<int>(AnalysisReason::LossBudget);
  }
  void refusesSettingsOutOfRange() {
    QFETCH(QString, input);
    QFETCH(double, value);
    QFETCH(int, reason);
    WindingWindow* w = Open();
    QDoubleSpinBox* box = w->findChild<QDoubleSpinBox*>(input);
    const double before = box->value();
    box->setValue(value);
    QCOMPARE(box->value(), value);  // kept as typed, not clipped
    QVERIFY(ShowsMessage(w));
    QVERIFY(!w->analysis().has_value());
    const Failure<AnalysisReason> refusal{static_cast<AnalysisReason>(reason), 0, {}, {}};
    QCOMPARE(Label(w, "messageLabel")->text(), QString::fromStdString(Message(refusal)));
    QCOMPARE(Windings(w)->rowCount(), 0);  // no stale numbers behind it
    box->setValue(before);
    QVERIFY(!ShowsMessage(w));
    QVERIFY(w->analysis().has_value());
  }

  // Four settings in a row and the longer totals still leave the window
  // within a 1366 x 768 screen.
  void fitsASmallScreen() {
    WindingWindow* w = Open();
    const QSize least = w->minimumSizeHint();
    QVERIFY2(least.width() <= 1366 && least.height() <= 768,
             qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
  }

  void followsTheMainWindow() {
    WindingWindow* w = Open();
    // Two rings of D 36,71: other turns, another build.
    QVERIFY(main_->ApplyDesignChoice("D 36,71", "60u Kool Mu Magnetics", 2));
    const Analysis a = EngineAnalysis(*main_, {});
    QCOMPARE(main_->lastOutcome().inputs.stack, 2);
    QCOMPARE(Value(Windings(w), 0, 1), a.windings[0].N);
    QCOMPARE(Value(Windings(w), 0, 5), a.windings[0].build.length / 1000);
    QCOMPARE(Label(w, "temperatureValue")->property("value").toDouble(), a.thermal->temperature);

    // A run that stops: its message in place of the last numbers.
    main_->record()[Field::I21] = "6";
    main_->ShowInControls();
    QVERIFY(main_->ApplyDesignChoice("D 17,27", "125u Kool Mu Magnetics", 1));
    QVERIFY(!main_->lastOutcome().solution.ok());
    QVERIFY(ShowsMessage(w));
    QVERIFY(!w->analysis().has_value());
    QVERIFY(Label(w, "messageLabel")->text().contains(
        QStringLiteral("Напряженность магнитного поля получается слишком велика.")));
    QCOMPARE(Windings(w)->rowCount(), 0);
    QCOMPARE(log_->titles(), QStringList{QStringLiteral("Внимание!")});  // the main window's own box

    // And the next completed run is shown again.
    main_->record()[Field::I21] = "2";
    main_->ShowInControls();
    QVERIFY(main_->ApplyDesignChoice("D 27,69", "60u Kool Mu Magnetics", 1));
    QVERIFY(!ShowsMessage(w));
    QCOMPARE(Value(Windings(w), 0, 1), 151.0);
  }

  // A library entry typed without its height: the design solves (the run does
  // not use it), the window names the missing value instead of numbers.
  void namesTheDimensionACoreLacks() {
    main_.reset();
    QByteArray library = ShippedLibrary();
    library += "[P 27]\r\nOD = 27.69\r\nID = 14.10\r\nH = \r\nAe = 65.4\r\nle = 63.5\r\n\r\n";
    folder_->write(QStringLiteral("BaseRingCores.txt"), library);
    QByteArray project = ExampleProject();
    project.replace("core\t= D 27,69", "core\t= P 27");
    folder_->write(QStringLiteral("Quenmar.ini"), project);
    main_ = StartMainWindow();
    QVERIFY(main_->lastOutcome().solution.ok());
    QCOMPARE(main_->lastOutcome().inputs.core.H, 0.0);
    WindingWindow* w = Open();
    QVERIFY(ShowsMessage(w));
    const Failure<AnalysisReason> refusal{AnalysisReason::NotARing, 0, "H", {}};
    QCOMPARE(Label(w, "messageLabel")->text(), QString::fromStdString(Message(refusal)));
  }
};

QTEST_MAIN(WindingWindowTest)
#include "winding_window_test.moc"
