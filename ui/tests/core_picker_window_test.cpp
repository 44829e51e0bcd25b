// The core picker window driven through the main window's menu command: it
// opens on the design, ranks as the engine does, sorts by the numbers,
// follows its filters and the main window, applies a candidate there, and
// sweeps a large library on a worker thread that "Отмена" stops.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "present/calculation.h"
#include "cores/core_library.h"
#include "picker/core_picker.h"
#include "ui/candidate_table_model.h"
#include "ui/core_picker_window.h"
#include "ui/ids/window_ids.h"
#include "ui/modal.h"
#include "ui/main_window.h"
#include "ui/tests/ui_test_support.h"

using namespace quenmar::calc;
using namespace quenmar::cores;
using namespace quenmar::picker;
using namespace quenmar::record;
using namespace quenmar::ui;
using namespace quenmar::ui::test;

namespace {

constexpr int kAutoId = 1015;     // check box "Авто"
constexpr int kAddModeId = 1032;  // check box of adding a core to the library
constexpr int kN1Column = CandidateTableModel::kFirstNumberColumn + 1;
constexpr int kSweepWaitMs = 60000;  // a large library on a busy machine

QByteArray DataFile(const char* name) {
  QFile file(QStringLiteral(QUENMAR_DATA_DIR "/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing %s", name);
  return file.readAll();
}

// The main window started on the shipped example (as its settings file),
// with the given core library.
struct PickerSession {
  explicit PickerSession(const QByteArray& library = ShippedLibrary()) {
    folder.write(QStringLiteral("BaseRingCores.txt"), library);
    folder.write(QStringLiteral("Quenmar.ini"), DataFile("Example.sav"));
    window = StartMainWindow();
    log.clear();
  }
  ~PickerSession() {
    window.reset();
    ClearModalHandlers();
  }

  ScratchFolder folder{false};
  ModalLog log;
  std::unique_ptr<MainWindow> window;
};

CorePickerWindow* OpenPicker(MainWindow& main) {
  main.findChild<QAction*>(QStringLiteral("corePickerCommand"))->trigger();
  auto* picker = main.findChild<CorePickerWindow*>();
  if (picker == nullptr) qFatal("no picker window");
  return picker;
}

template <class T>
T* Child(const CorePickerWindow* picker, const char* name) {
  T* w = picker->findChild<T*>(QString::fromLatin1(name));
  if (w == nullptr) qFatal("no %s", name);
  return w;
}

QTableView* Table(const CorePickerWindow* p) { return Child<QTableView>(p, "candidateTable"); }
auto* Proxy(const CorePickerWindow* p) { return qobject_cast<QSortFilterProxyModel*>(Table(p)->model()); }
auto* Model(const CorePickerWindow* p) { return qobject_cast<CandidateTableModel*>(Proxy(p)->sourceModel()); }

// The candidate on a row as the table shows it.
const Candidate& Shown(const CorePickerWindow* p, int row) {
  return Model(p)->candidate(Proxy(p)->mapToSource(Proxy(p)->index(row, 0)).row());
}

// The engine's ranking of the main window's design, as quenmar-cli rank makes it.
Ranking EngineRanking(MainWindow& main, const PickerSettings& settings = {}) {
  DesignRecord record = main.record();
  return RankCores(ReadDesignInputs(record, main.calcOptions()), SweepCores(main.library()), settings);
}

void ExpectSameRanking(const CorePickerWindow* p, const Ranking& expected) {
  const RankCounts& n = p->counts();
  QCOMPARE(n.evaluated, expected.counts.evaluated);
  QCOMPARE(n.feasible, expected.counts.feasible);
  QCOMPARE(n.stopped, expected.counts.stopped);
  QCOMPARE(n.fill, expected.counts.fill);
  QCOMPARE(n.rise, expected.counts.rise);
  QVERIFY(Model(p)->candidates() == expected.candidates);
}

void ClickHeader(QTableView* table, int column) {
  QHeaderView* header = table->horizontalHeader();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// A library of n rings: the shipped ones again and again, each round a little larger.
QByteArray LargeLibrary(int n) {
  CoreLibrary shipped;
  shipped.SetText(ShippedLibrary().toStdString());
  std::string text;
  for (int i = 0; i < n; ++i) {
    const LibraryCore& c = shipped.Cores()[static_cast<std::size_t>(i) % shipped.Cores().size()];
    const double s = 1 + 0.001 * (i / static_cast<int>(shipped.Cores().size()));
    const auto number = [](double v) { return QByteArray::number(v, 'f', 3).toStdString(); };
    text += "[G" + std::to_string(10000 + i) + "]\r\nOD = " + number(c.dims.OD * s) + "\r\nID = " +
            number(c.dims.ID * s) + "\r\nH  = " + number(c.dims.H * s) + "\r\nAe = " + number(c.dims.Ae * s * s) +
            "\r\nle = " + number(c.dims.le * s) + "\r\n\r\n";
  }
  return QByteArray::fromStdString(text);
}

}  // namespace

class CorePickerWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void opensOnTheDesignWithTheEnginesRanking() {
    PickerSession s;
    CorePickerWindow* picker = OpenPicker(*s.window);
    QVERIFY(picker->isVisible());
    QVERIFY(!picker->running());  // 65 cores: swept at once
    QCOMPARE(picker->windowTitle(), QStringLiteral("Подбор сердечника"));
    ExpectSameRanking(picker, EngineRanking(*s.window));

    // The example: 65 x 15 x 3 candidates; the smallest that carries it is
    // D 23,70 in 75u Kool Mu, 56.7 mm x 33.2 mm2 = 1.882 cm3 (in 60u its
    // wound core rises 44.1 K).
    const QString status = Child<QLabel>(picker, "statusLabel")->text();
    QVERIFY2(status.startsWith(QStringLiteral("Проверено 2925 вариантов, подходят %1.\nОтклонено: расчет прерван - ")
                                   .arg(picker->counts().feasible)),
             qPrintable(status));
    QCOMPARE(Shown(picker, 0).core, std::string("D 23,70"));
    QCOMPARE(Proxy(picker)->index(0, CandidateTableModel::kMaterialColumn).data().toString(),
             QStringLiteral("75u Kool Mu Magnetics"));
    const int veColumn = CandidateTableModel::kFirstNumberColumn + 8;
    QCOMPARE(Proxy(picker)->headerData(veColumn, Qt::Horizontal).toString(), QStringLiteral("Ve,\nсм³"));
    QCOMPARE(Proxy(picker)->index(0, veColumn).data().toString(), QStringLiteral("1.882"));
    QVERIFY(!Child<QPushButton>(picker, "applyButton")->isEnabled());  // nothing chosen yet
    // Six filters and the materials beside them fit a 1366 x 768 screen.
    QVERIFY(picker->minimumSizeHint().width() <= 1366 && picker->minimumSizeHint().height() <= 768);
    // The materials fill their box, no empty band above them, the fifteen
    // in columns of six from the list's top to its bottom.
    auto* materials = Child<QListWidget>(picker, "materialsList");
    QTRY_COMPARE(materials->geometry(), materials->parentWidget()->layout()->contentsRect());
    const QRect sixth = materials->visualItemRect(materials->item(5));
    QVERIFY2(sixth.bottom() >= materials->viewport()->height() * 5 / 6 &&
                 materials->visualItemRect(materials->item(6)).top() <= materials->visualItemRect(materials->item(0)).top(),
             qPrintable(QStringLiteral("sixth row ends at %1 of %2").arg(sixth.bottom()).arg(materials->viewport()->height())));

    // The command again brings up the same window.
    QCOMPARE(OpenPicker(*s.window), picker);
    QCOMPARE(s.window->findChildren<CorePickerWindow*>().size(), 1);
    QVERIFY(s.log.seen().isEmpty());
  }

  void sortingFollowsTheNumbers() {
    PickerSession s;
    CorePickerWindow* picker = OpenPicker(*s.window);
    QTableView* table = Table(picker);
    ClickHeader(table, kN1Column);
    const int rows = Proxy(picker)->rowCount();
    QCOMPARE(rows, static_cast<int>(picker->counts().feasible));
    // By the numbers: a few dozen turns come before a hundred and more, which
    // a sort of the texts would put first.
    QVERIFY(Shown(picker, 0).N1 < 100);
    QVERIFY(Shown(picker, rows - 1).N1 >= 100);
    for (int r = 1; r < rows; ++r) {
      const Candidate &a = Shown(picker, r - 1), &b = Shown(picker, r);
      QVERIFY(a.N1 <= b.N1);
      if (a.N1 == b.N1)  // equal turns keep the ranking's order
        QVERIFY(Model(picker)->rowOf(a) < Model(picker)->rowOf(b));
    }
    ClickHeader(table, kN1Column);  // again: the other way round
    QVERIFY(Shown(picker, 0).N1 >= Shown(picker, rows - 1).N1);
    // Core names as a reader orders them: the numbers by value, so that
    // D 4,19 ... D 10,29 rise through the list (text order puts D 10,29 first).
    ClickHeader(table, CandidateTableModel::kCoreColumn);
    for (int r = 1; r < rows; ++r)
      QVERIFY2(!NaturalLess(Shown(picker, r).core, Shown(picker, r - 1).core), Shown(picker, r).core.c_str());
    ClickHeader(table, CandidateTableModel::kRankColumn);
    QCOMPARE(Shown(picker, 0), Model(picker)->candidate(0));
    QCOMPARE(Proxy(picker)->index(rows - 1, 0).data().toInt(), rows);
  }

  void filtersSweepAgain() {
    PickerSession s;
    CorePickerWindow* picker = OpenPicker(*s.window);
    PickerSettings settings;
    // A candidate that every filter below keeps stays chosen through them all.
    QTableView* table = Table(picker);
    int keptRow = -1;
    for (int r = 0; r < Proxy(picker)->rowCount() && keptRow < 0; ++r) {
      const Candidate& c = Shown(picker, r);
      if (c.stack == 1 && c.material != 8 && c.woundRise <= 20 && c.Kw <= 0.2 && c.handFill <= 0.2 &&
          c.lossShare <= 0.04)
        keptRow = r;
    }
    QVERIFY(keptRow >= 0);
    const Candidate kept = Shown(picker, keptRow);
    table->selectRow(keptRow);
    const auto chosen = [&] {
      const QModelIndexList rows = table->selectionModel()->selectedRows();
      return rows.size() == 1 ? std::optional(Shown(picker, rows.front().row())) : std::nullopt;
    };

    Child<QSpinBox>(picker, "maxStackSpinBox")->setValue(1);
    settings.maxStack = 1;
    QTRY_COMPARE(picker->counts().evaluated, std::size_t{65 * 15 * 1});
    ExpectSameRanking(picker, EngineRanking(*s.window, settings));
    QCOMPARE(chosen(), std::optional(kept));

    // 60u Kool Mu, the material of the best candidate, left out.
    Child<QListWidget>(picker, "materialsList")->item(8)->setCheckState(Qt::Unchecked);
    settings.materials[8] = false;
    QTRY_COMPARE(picker->counts().evaluated, std::size_t{65 * 14 * 1});
    ExpectSameRanking(picker, EngineRanking(*s.window, settings));

    Child<QDoubleSpinBox>(picker, "maxRiseSpinBox")->setValue(20);
    Child<QDoubleSpinBox>(picker, "maxFillSpinBox")->setValue(0.2);
    settings.maxRise = 20;
    settings.maxFill = 0.2;
    const Ranking expected = EngineRanking(*s.window, settings);
    QTRY_COMPARE(picker->counts().fill, expected.counts.fill);
    ExpectSameRanking(picker, expected);
    QCOMPARE(chosen(), std::optional(kept));
    for (const Candidate& c : Model(picker)->candidates()) {
      QCOMPARE(c.stack, 1);
      QVERIFY(c.material != 8);
      QVERIFY(c.woundRise <= 20 && c.Kw <= 0.2);
    }

    // The analysis's limits: the hole's fill and the loss budget.
    Child<QDoubleSpinBox>(picker, "handFillSpinBox")->setValue(0.2);
    Child<QDoubleSpinBox>(picker, "lossBudgetSpinBox")->setValue(4);
    settings.analysis.fillLimit = 0.2;
    settings.analysis.lossBudget = 0.04;
    const Ranking tighter = EngineRanking(*s.window, settings);
    QVERIFY(tighter.counts.wind > 0 && tighter.counts.loss > 0);
    QTRY_VERIFY(!Child<QTimer>(picker, "rerunTimer")->isActive());
    ExpectSameRanking(picker, tighter);
    QCOMPARE(chosen(), std::optional(kept));
    for (const Candidate& c : Model(picker)->candidates()) QVERIFY(c.handFill <= 0.2 && c.lossShare <= 0.04);

    // The ambient moves every wound core's numbers.
    Child<QDoubleSpinBox>(picker, "ambientSpinBox")->setValue(60);
    settings.analysis.ambient = 60;
    const Ranking warmer = EngineRanking(*s.window, settings);
    QTRY_VERIFY(!Child<QTimer>(picker, "rerunTimer")->isActive());
    ExpectSameRanking(picker, warmer);
  }

  // Nothing to check says why and what to do, not "Проверено 0 вариантов".
  void nothingToCheckNamesItsCause() {
    {
      PickerSession s{QByteArray()};  // an empty library
      CorePickerWindow* picker = OpenPicker(*s.window);
      const QString status = Child<QLabel>(picker, "statusLabel")->text();
      QVERIFY2(status.contains(QStringLiteral("в базе колец нет ни одного сердечника")), qPrintable(status));
      QVERIFY(status.contains(QStringLiteral("BaseRingCores.txt")));
      QCOMPARE(Proxy(picker)->rowCount(), 0);
    }
    PickerSession s;
    CorePickerWindow* picker = OpenPicker(*s.window);
    QVERIFY(Proxy(picker)->rowCount() > 0);
    auto* materials = Child<QListWidget>(picker, "materialsList");
    for (int i = 0; i < materials->count(); ++i) materials->item(i)->setCheckState(Qt::Unchecked);
    picker->Rerun();
    const QString status = Child<QLabel>(picker, "statusLabel")->text();
    QVERIFY2(status.contains(QStringLiteral("не отмечен ни один материал")), qPrintable(status));
    QCOMPARE(Proxy(picker)->rowCount(), 0);
    QVERIFY(!Child<QPushButton>(picker, "applyButton")->isEnabled());
    // One material again: the sweep runs and counts.
    materials->item(0)->setCheckState(Qt::Checked);
    picker->Rerun();
    QVERIFY(Child<QLabel>(picker, "statusLabel")->text().startsWith(QStringLiteral("Проверено ")));
  }

  void followsTheMainWindowsDesign() {
    PickerSession s;
    CorePickerWindow* picker = OpenPicker(*s.window);
    const std::size_t before = picker->counts().feasible;

    // Another frequency, calculated in the main window: the picker follows.
    RetypeText(s.window->get<QLineEdit>(FieldControl(Field::F)), QStringLiteral("40"));
    s.window->OnCalculate();
    const Ranking at40 = EngineRanking(*s.window);
    QVERIFY(at40.counts.feasible != before);
    QTRY_COMPARE(picker->counts().feasible, at40.counts.feasible);
    ExpectSameRanking(picker, at40);

    // The check box "Авто" counts as well (its click calculates).
    QTest::mouseClick(s.window->get<QCheckBox>(kAutoId), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QVERIFY(s.window->calcOptions().autoReflectedVoltage);
    const Ranking automatic = EngineRanking(*s.window);
    QTRY_COMPARE(picker->counts().rise, automatic.counts.rise);
    ExpectSameRanking(picker, automatic);
  }

  void applyChoosesTheCandidateInTheMainWindow() {
    PickerSession s;
    CorePickerWindow* picker = OpenPicker(*s.window);
    picker->resize(1200, 500);
    QTableView* table = Table(picker);

    // A three-ring candidate down the list, scrolled into the middle of the view.
    int row = -1;
    for (int r = 40; r < Proxy(picker)->rowCount() && row < 0; ++r)
      if (Shown(picker, r).stack == 3) row = r;
    QVERIFY(row > 0);
    const Candidate chosen = Shown(picker, row);
    table->scrollTo(Proxy(picker)->index(row, 0), QAbstractItemView::PositionAtCenter);
    table->selectRow(row);
    const int scroll = table->verticalScrollBar()->value();
    QVERIFY(scroll > 0);

    QPushButton* apply = Child<QPushButton>(picker, "applyButton");
    QVERIFY(apply->isEnabled());
    QSignalSpy resets(Model(picker), &QAbstractItemModel::modelReset);
    QTest::mouseClick(apply, Qt::LeftButton);

    MainWindow& main = *s.window;
    QCOMPARE(main.get<QComboBox>(FieldControl(Field::core))->currentText(), QString::fromStdString(chosen.core));
    QCOMPARE(main.get<QComboBox>(FieldControl(Field::mater))->currentText(),
             QString::fromUtf8(chosen.materialName().data(), static_cast<int>(chosen.materialName().size())));
    QCOMPARE(main.get<QLineEdit>(FieldControl(Field::stek))->text(), QStringLiteral("3"));
    // Fresh results of that very run, the numbers the table showed.
    QVERIFY(main.lastOutcome().solution.ok());
    const DesignResult& r = main.lastOutcome().solution.result();
    QCOMPARE(Bits(r.N1), Bits(chosen.N1));
    QCOMPARE(Bits(r.L1), Bits(chosen.L1));
    QCOMPARE(Bits(r.Kw), Bits(chosen.Kw));
    QCOMPARE(main.get<QLabel>(FieldControl(Field::N1))->text(), QString::number(chosen.N1, 'f', 0));
    QVERIFY(s.log.seen().isEmpty());  // no warning: the candidate fits

    // The sweep that follows the run finds the same candidates and leaves
    // the table alone, the chosen row where it was.
    QTimer* rerun = Child<QTimer>(picker, "rerunTimer");
    QVERIFY(rerun->isActive());
    QTRY_VERIFY(!rerun->isActive());
    QCOMPARE(resets.count(), 0);
    QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(table->selectionModel()->selectedRows().front().row(), row);
    QCOMPARE(table->verticalScrollBar()->value(), scroll);

    // A double click applies as well.
    table->scrollToTop();
    const QRect first = table->visualRect(Proxy(picker)->index(0, CandidateTableModel::kCoreColumn));
    // The widget overload sends the second press alone; the first click precedes it.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QCOMPARE(main.get<QComboBox>(FieldControl(Field::core))->currentText(), QStringLiteral("D 23,70"));
    QCOMPARE(main.get<QLineEdit>(FieldControl(Field::stek))->text(), QStringLiteral("1"));
    QCOMPARE(Bits(main.lastOutcome().solution.result().N1), Bits(Shown(picker, 0).N1));

    // Enter on a chosen row applies it, as the double click does.
    table->selectRow(row);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(main.get<QLineEdit>(FieldControl(Field::stek))->text(), QStringLiteral("3"));
    QCOMPARE(main.get<QComboBox>(FieldControl(Field::core))->currentText(), QString::fromStdString(chosen.core));

    // While a core is being added the lists hold its name: nothing is applied, and the user is told.
    QTest::mouseClick(main.get<QCheckBox>(kAddModeId), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QVERIFY(main.get<QCheckBox>(kAddModeId)->isChecked());
    table->selectRow(row);
    QTest::mouseClick(apply, Qt::LeftButton);
    QCOMPARE(s.log.texts().size(), 1);
    QVERIFY(s.log.texts().front().startsWith(QStringLiteral("Не удалось выбрать в главном окне сердечник")));
  }

  void largeLibraryIsSweptOffTheGuiThread() {
    constexpr int kCores = 3000;
    PickerSession s(LargeLibrary(kCores));
    CorePickerWindow* picker = OpenPicker(*s.window);
    QProgressBar* progress = Child<QProgressBar>(picker, "progressBar");
    QPushButton* cancel = Child<QPushButton>(picker, "cancelButton");
    QVERIFY(picker->running());
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->maximum(), kCores);
    QVERIFY(cancel->isVisible() && cancel->isEnabled());

    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!picker->running(), kSweepWaitMs);
    QVERIFY(!progress->isVisible());
    QCOMPARE(Model(picker)->rowCount(), 0);
    QVERIFY(Child<QLabel>(picker, "statusLabel")->text().startsWith(QStringLiteral("Подбор отменен.")));

    // A filter changed while a sweep runs: the sweep starts over with it.
    QTest::mouseClick(Child<QPushButton>(picker, "refreshButton"), Qt::LeftButton);
    QVERIFY(picker->running());
    Child<QSpinBox>(picker, "maxStackSpinBox")->setValue(1);
    PickerSettings one;
    one.maxStack = 1;
    QTRY_COMPARE_WITH_TIMEOUT(picker->counts().evaluated, std::size_t{kCores * 15}, kSweepWaitMs);
    QVERIFY(!picker->running());
    ExpectSameRanking(picker, EngineRanking(*s.window, one));
    QCOMPARE(progress->value(), kCores);

    // The windows closed while a sweep runs: it is let end, nothing is left behind.
    picker->Rerun();
    QVERIFY(picker->running());
    s.window.reset();
  }
};

QTEST_MAIN(CorePickerWindowTest)
#include "core_picker_window_test.moc"
