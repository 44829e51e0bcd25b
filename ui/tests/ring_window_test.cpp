// "Определение кольца" driven through its real edits, radios, table and
// buttons on a main window started in a scratch folder, and the offer to
// compute Ae and le when a core is added to the library without them.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <array>
#include <memory>

#include "common/text_file.h"
#include "ui/design_session.h"
#include "ui/main_window.h"
#include "ui/ring_window.h"
#include "ui/tests/ui_test_support.h"

namespace quenmar::ui::test {
namespace {

// Opens the ring window through the main window's ringCommand action in a fresh WindowSession and
// checks it through child widgets found by object name. Typed dimensions and coil give le, Ae, Ve,
// permeability and a ranked material table, with notices for bad input. Two buttons hand results
// over: one picks a material in the design, the other fills the core fields and turns on add mode.
// The main window's own add-core path is also tested for the Ae and le question, answered through
// the session log. kTypedEdits holds the five core edits in OD, ID, H, Ae, le order, which Texts
// and the add tests rely on.
constexpr int kAddCore = 6, kAddMode = 1032, kCoreList = 1034, kMaterialList = 1153;
constexpr std::array<int, 5> kTypedEdits = {1120, 1021, 1022, 1028, 1030};  // OD ID H Ae le
const QString kLibrary = "BaseRingCores.txt";
const QString kQuestionStart = "Площадь сечения Ae и длина средней линии le не заданы.";

QStringList Texts(const MainWindow& w) {
  QStringList texts;
  // In kTypedEdits order, so comparisons read OD, ID, H, Ae, le.
  for (int id : kTypedEdits) texts << w.get<QLineEdit>(id)->text();
  return texts;
}

QByteArray Cp1251(const QString& text) { return QByteArray::fromStdString(common::Utf8ToCp1251(text.toStdString())); }

}  // namespace

class RingWindowTest : public QObject {
  Q_OBJECT

 private:
  MainWindow& main() { return *session_->window; }
  template <class T>
  T* child(const char* name) {
    // qFatal aborts the whole run on a missing name, unlike QVERIFY, which only ends the current
    // function, so no caller ever gets null.
    T* w = window_->findChild<T*>(QString::fromUtf8(name));
    if (w == nullptr) qFatal("no %s", name);
    return w;
  }
  QString shown(const char* name) { return child<QLabel>(name)->text(); }
  QString cell(int row, int column) {
    // The display text of that cell. A row past the end gives an invalid index, whose data
    // converts to an empty string.
    return child<QTableView>("materialTable")->model()->index(row, column).data().toString();
  }
  // Types the ring and the coil (an empty text leaves a field empty).
  void enter(const QString& od, const QString& id, const QString& h, const QString& coating,
             const QString& turns = {}, const QString& inductance = {}) {
    // Fields are entered in this order. Each is cleared first, so an empty argument really leaves
    // it empty.
    const std::pair<const char*, QString> fields[] = {{"odEdit", od},         {"idEdit", id},
                                                      {"hEdit", h},           {"coatingEdit", coating},
                                                      {"turnsEdit", turns},   {"inductanceEdit", inductance}};
    for (const auto& [name, text] : fields) {
      auto* edit = child<QLineEdit>(name);
      edit->clear();
      if (!text.isEmpty()) RetypeText(edit, text);
    }
  }

 private slots:
  void init() {
    session_.reset();
    session_ = std::make_unique<WindowSession>();
    // The window is looked up after the action runs, so it must be a child of the main window.
    // Waiting for exposure makes the size and visibility checks meaningful.
    main().findChild<QAction*>(QStringLiteral("ringCommand"))->trigger();
    window_ = main().findChild<RingWindow*>();
    QVERIFY(window_ != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window_));
  }

  void cleanup() {
    QCOMPARE(session_->finish(), 0);
    session_.reset();
  }

  void opensFromTheToolsMenuAndFitsTheScreen() {
    QCOMPARE(window_->windowTitle(), "Определение кольца");
    QVERIFY(window_->isVisible());
    // The larger of the size hint and the current size must fit in 1366 by 728 pixels; the failure
    // message gives the height.
    const QSize hint = window_->sizeHint().expandedTo(window_->size());
    QVERIFY2(hint.width() <= 1366 && hint.height() <= 768 - 40, qPrintable(QString::number(hint.height())));
    // The command brings the same window back.
    main().findChild<QAction*>(QStringLiteral("ringCommand"))->trigger();
    // Triggering the action again reuses the existing window instead of making a second one.
    QCOMPARE(main().findChildren<RingWindow*>().size(), 1);
    // Nothing typed yet: a hint, no result, nothing to hand over.
    QCOMPARE(shown("leValue"), "—");
    QVERIFY(!child<QPushButton>("fillForLibraryButton")->isEnabled());
    QVERIFY(!child<QPushButton>("chooseInDesignButton")->isEnabled());
  }

  void measuredRingAndCoilNameTheMaterial() {
    // D 27,69 over its coating, c = 0: le 60.91 mm, Ae 78.45 mm2, Ve 4.779 cm3 (hand-worked).
    enter("27,69", "14.10", "11.99", "0");
    QCOMPARE(shown("leValue"), "60.91");
    QCOMPARE(shown("aeValue"), "78.45");
    QCOMPARE(shown("veValue"), "4.779");
    QCOMPARE(shown("muValue"), "—");
    QVERIFY(child<QPushButton>("fillForLibraryButton")->isEnabled());
    QVERIFY(!child<QPushButton>("chooseInDesignButton")->isEnabled());

    // Less 0.35 mm a face: 61.85 mm and 66.78 mm2; 20 turns of 40 uH:
    // mu = 40 x 61.854 x 1000 / (1.25664 x 400 x 66.779) = 73.7, AL 100 nH.
    enter("27,69", "14.10", "11.99", "0,35", "20", "40");
    QCOMPARE(shown("leValue"), "61.85");
    QCOMPARE(shown("aeValue"), "66.78");
    QCOMPARE(shown("muValue"), "73.7");
    // AL is L over turns squared: 40 uH / 20² = 0.1 uH = 100 nH.
    QCOMPARE(shown("alValue"), "100.0");
    QCOMPARE(cell(0, 0), "-26 Yellow-White MicroMetals");
    QCOMPARE(cell(0, 1), "Yellow-White");
    QCOMPARE(cell(0, 2), "75");
    // The measured value against the catalogue value: (73.7 − 75) / 75 = −1.7 %.
    QCOMPARE(cell(0, 3), "-1.7 %");
    QCOMPARE(cell(1, 0), "-52 Green-Blue MicroMetals");
    QCOMPARE(cell(2, 0), "75u Kool Mu Magnetics");
    // Kool Mu has no colour, so the column is empty.
    QCOMPARE(cell(2, 1), "");
    QCOMPARE(child<QTableView>("materialTable")->model()->rowCount(), 3);
    // The verdict is also stored as an int property, so the test need not parse the label text.
    QCOMPARE(child<QLabel>("verdictLabel")->property("verdict").toInt(), static_cast<int>(ring::MaterialVerdict::Match));
    QVERIFY(child<QLabel>("verdictLabel")->text().startsWith("Совпадает: ближайший «-26 Yellow-White MicroMetals»"));
    QCOMPARE(shown("noticeLabel"), "");

    // Two rings: twice the area, half the permeability, 36.9; ln(36.9/35) = 0.053 beats
    // ln(40/36.9) = 0.081, so -8 (mu_i 35) is nearest, +5.3 %.
    child<QSpinBox>("stackSpinBox")->setValue(2);
    QCOMPARE(shown("aeValue"), "133.56");
    QCOMPARE(shown("muValue"), "36.9");
    QCOMPARE(cell(0, 0), "-8 Yellow-Red MicroMetals");
    QCOMPARE(cell(0, 3), "+5.3 %");
    QCOMPARE(child<QLabel>("verdictLabel")->property("verdict").toInt(), static_cast<int>(ring::MaterialVerdict::Match));
  }

  void wrongInputIsToldAndKept_data() {
    QTest::addColumn<QStringList>("typed");  // OD ID H coating turns L
    QTest::addColumn<QString>("notice");
    // ring means le is shown and the library fill is possible; material means μ, three table rows
    // and the design hand-over.
    QTest::addColumn<bool>("ring");  // the ring's values are shown
    QTest::addColumn<bool>("material");
    QTest::newRow("not a number") << QStringList{"27,6x", "14.1", "12", "0", "", ""}
                                  << "«27,6x» в поле «OD, мм» – не число." << false << false;
    QTest::newRow("OD below ID") << QStringList{"14", "27", "12", "0", "", ""}
                                 << "Наружный диаметр OD должен быть больше внутреннего диаметра ID." << false
                                 << false;
    // 4 mm a face: OD 27.69 − 8 = 19.69 against ID 14.10 + 8 = 22.10, so no ring is left.
    QTest::newRow("coating too thick") << QStringList{"27.69", "14.10", "11.99", "4", "", ""}
                                       << "Покрытие такой толщины не оставляет кольца" << false << false;
    QTest::newRow("ID missing") << QStringList{"27.69", "", "11.99", "0", "", ""}
                                << "Введите размеры кольца OD, ID и H в миллиметрах." << false << false;
    // A bad coil still leaves the ring's own values shown.
    QTest::newRow("half a turn") << QStringList{"27.69", "14.10", "11.99", "0", "20.5", "40"}
                                 << "Число витков должно быть целым числом не меньше 1." << true << false;
    QTest::newRow("no turns") << QStringList{"27.69", "14.10", "11.99", "0", "0", "40"}
                              << "Число витков должно быть целым числом не меньше 1." << true << false;
    QTest::newRow("negative L") << QStringList{"27.69", "14.10", "11.99", "0", "20", "-4"}
                                << "Измеренная индуктивность L должна быть конечным числом больше нуля." << true
                                << false;
    QTest::newRow("only turns") << QStringList{"27.69", "14.10", "11.99", "0", "20", ""}
                                << "Намотайте на кольцо не меньше 10 витков" << true << false;
    // Few turns: the material is named all the same, with the warning.
    QTest::newRow("few turns") << QStringList{"27.69", "14.10", "11.99", "0", "5", "2.5"}
                               << "Меньше 10 витков" << true << true;
  }

  void wrongInputIsToldAndKept() {
    QFETCH(QStringList, typed);
    QFETCH(QString, notice);
    QFETCH(bool, ring);
    QFETCH(bool, material);
    enter(typed[0], typed[1], typed[2], typed[3], typed[4], typed[5]);
    // The notice only has to begin with the expected text.
    QVERIFY2(shown("noticeLabel").startsWith(notice), qPrintable(shown("noticeLabel")));
    QCOMPARE(shown("leValue") != "—", ring);
    QCOMPARE(shown("muValue") != "—", material);
    QCOMPARE(child<QTableView>("materialTable")->model()->rowCount(), material ? 3 : 0);
    QCOMPARE(child<QPushButton>("fillForLibraryButton")->isEnabled(), ring);
    QCOMPARE(child<QPushButton>("chooseInDesignButton")->isEnabled(), material);
    QCOMPARE(child<QLineEdit>("odEdit")->text(), typed[0]);  // nothing typed is lost
    QCOMPARE(session_->log.seen().size(), 0);                // and no box pops up while typing
  }

  void aLibraryCoreBringsItsCatalogueFigures() {
    child<QRadioButton>("fromLibraryRadio")->click();
    auto* cores = child<QComboBox>("coreComboBox");
    // Set programmatically, so the window must react to the index change itself, not only to a
    // user's activation.
    cores->setCurrentIndex(cores->findText("D 27,69"));
    // The catalogue's 65.4 mm2 and 63.5 mm win over the dimensions' 78.45 and 60.91.
    QCOMPARE(child<QLineEdit>("odEdit")->text(), "27.69");
    QVERIFY(child<QLineEdit>("odEdit")->isReadOnly());
    QCOMPARE(shown("leValue"), "63.50");
    QCOMPARE(shown("aeValue"), "65.40");
    RetypeText(child<QLineEdit>("turnsEdit"), "20");
    RetypeText(child<QLineEdit>("inductanceEdit"), "38.8");  // 20 turns of mu 75 give 38.83 uH
    // 38.8 against the 38.83 that μ 75 would give: 75 × 38.8 / 38.83 ≈ 74.9.
    QCOMPARE(shown("muValue"), "74.9");
    QCOMPARE(cell(0, 0), "-26 Yellow-White MicroMetals");

    child<QRadioButton>("byDimensionsRadio")->click();
    QVERIFY(!child<QLineEdit>("odEdit")->isReadOnly());
    QCOMPARE(shown("aeValue"), "78.45");  // the same dimensions, now by the formulas
  }

  void chooseInDesignSetsTheMainWindowsMaterial() {
    enter("27.69", "14.10", "11.99", "0.35", "20", "40");
    auto* materials = main().get<QComboBox>(kMaterialList);
    QCOMPARE(materials->currentText(), "60u Kool Mu Magnetics");
    int runs = 0;
    // Counts designCalculated emissions, to tell a choice that recalculates from one that only
    // selects.
    connect(&main().session(), &DesignSession::designCalculated, this, [&runs] { ++runs; });

    // Nothing selected: the nearest.
    child<QPushButton>("chooseInDesignButton")->click();
    // With no row selected, the first row (the nearest material) is used.
    QCOMPARE(materials->currentText(), "-26 Yellow-White MicroMetals");
    QCOMPARE(main().record()[record::Field::mater], "-26 Yellow-White MicroMetals");
    QCOMPARE(runs, 1);

    auto* table = child<QTableView>("materialTable");
    // Row 2 is the third material, 75u Kool Mu Magnetics.
    table->selectRow(2);
    child<QPushButton>("chooseInDesignButton")->click();
    QCOMPARE(materials->currentText(), "75u Kool Mu Magnetics");
    QCOMPARE(runs, 2);

    // While a core is being added there is nothing to calculate with: the
    // material is only chosen, and what is typed for the core stays.
    child<QPushButton>("fillForLibraryButton")->click();
    table->selectRow(1);
    child<QPushButton>("chooseInDesignButton")->click();
    QCOMPARE(materials->currentText(), "-52 Green-Blue MicroMetals");
    QCOMPARE(main().record()[record::Field::mater], "-52 Green-Blue MicroMetals");
    // The count stays at 2: no calculation ran in add mode.
    QCOMPARE(runs, 2);
    QVERIFY(main().get<QCheckBox>(kAddMode)->isChecked());
    // The core edits keep what the fill put there.
    QCOMPARE(Texts(main()), QStringList({"27.69", "14.10", "11.99", "66.78", "61.85"}));
    QCOMPARE(session_->log.texts(), QStringList());
  }

  void fillForLibraryLeavesOnlyTheNameToType() {
    enter("27,69", "14.10", "11.99", "0.35", "20", "40");
    child<QSpinBox>("stackSpinBox")->setValue(2);  // the library holds one ring all the same
    child<QPushButton>("fillForLibraryButton")->click();
    QVERIFY(main().get<QCheckBox>(kAddMode)->isChecked());
    // Ae and le are those of one ring (66.78, not 133.56), although the stack is set to 2.
    QCOMPARE(Texts(main()), QStringList({"27.69", "14.10", "11.99", "66.78", "61.85"}));
    // The core name is left empty for the user to type.
    QCOMPARE(main().get<QComboBox>(kCoreList)->currentText(), "");
    QVERIFY(shown("noticeLabel").contains("«Добавить в базу»"));

    TypeText(main().get<QComboBox>(kCoreList)->lineEdit(), "Без метки");
    QTest::mouseClick(main().get<QPushButton>(kAddCore), Qt::LeftButton);
    QCOMPARE(session_->log.texts(), QStringList());
    QVERIFY(session_->folder.read(kLibrary).endsWith(
        Cp1251("[Без метки]\r\nOD = 27.69\r\nID = 14.10\r\nH  = 11.99\r\nAe = 66.78\r\nle = 61.85\r\n\r\n")));
    // A successful add turns add mode off and selects the new core by name.
    QVERIFY(!main().get<QCheckBox>(kAddMode)->isChecked());
    QCOMPARE(main().get<QComboBox>(kCoreList)->currentText(), "Без метки");

    // Filling again while adding another keeps the name being typed.
    QTest::mouseClick(main().get<QCheckBox>(kAddMode), Qt::LeftButton);
    TypeText(main().get<QComboBox>(kCoreList)->lineEdit(), "K2");
    child<QPushButton>("fillForLibraryButton")->click();
    QCOMPARE(main().get<QComboBox>(kCoreList)->currentText(), "K2");
    QCOMPARE(Texts(main()), QStringList({"27.69", "14.10", "11.99", "66.78", "61.85"}));
  }

  // The main window's own add path: Ae and le left empty.
  void addingWithoutAeAndLeOffersToComputeThem_data() {
    QTest::addColumn<QStringList>("typed");  // OD ID H Ae le
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("messages");  // after the question, if one
    QTest::addColumn<QByteArray>("added");      // the record at the file's end; empty: nothing written
    // The Ae and le fields are left empty, which is what brings up the question.
    const QStringList d2769 = {"27,69", "14.10", "11.99", "", ""};
    // By hand: D 27,69 over its coating gives Ae 78.45 mm2 and le 60.91 mm.
    QTest::newRow("computed") << d2769 << int(QMessageBox::Ok) << QStringList()
                              << QByteArray("[K]\r\nOD = 27,69\r\nID = 14.10\r\nH  = 11.99\r\nAe = 78.45\r\nle = 60.91\r\n\r\n");
    QTest::newRow("declined") << d2769 << int(QMessageBox::Cancel) << QStringList() << QByteArray();
    // The question is answered Ok, but the ring cannot be computed, so a message follows and
    // nothing is written.
    QTest::newRow("no ring") << QStringList{"14", "27", "11.99", "", ""} << int(QMessageBox::Ok)
                             << QStringList{"Наружный диаметр OD должен быть больше внутреннего диаметра ID."}
                             << QByteArray();
  }

  void addingWithoutAeAndLeOffersToComputeThem() {
    QFETCH(QStringList, typed);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(QByteArray, added);
    // The ring window is closed so that only the main window's own path is exercised.
    window_->close();
    QTest::mouseClick(main().get<QCheckBox>(kAddMode), Qt::LeftButton);
    TypeText(main().get<QComboBox>(kCoreList)->lineEdit(), "K");
    for (std::size_t i = 0; i < kTypedEdits.size(); ++i)
      if (!typed[int(i)].isEmpty()) RetypeText(main().get<QLineEdit>(kTypedEdits[i]), typed[int(i)]);
    // Sets the reply to the next message box, here the question.
    session_->log.answerNext(static_cast<QMessageBox::StandardButton>(answer));

    QTest::mouseClick(main().get<QPushButton>(kAddCore), Qt::LeftButton);

    const QList<ModalSeen>& seen = session_->log.seen();
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen[0].title, "Внимание!");
    QVERIFY2(seen[0].text.startsWith(kQuestionStart), qPrintable(seen[0].text));
    QVERIFY(seen[0].okCancel);
    QCOMPARE(seen[0].okText, "Рассчитать");
    QCOMPARE(seen[0].cancelText, "Отмена");
    // Everything after the question, in order.
    QCOMPARE(session_->log.texts().mid(1), messages);
    if (added.isEmpty()) {
      // The library stays byte for byte as shipped.
      QCOMPARE(session_->folder.read(kLibrary), ShippedLibrary());
      QVERIFY(main().get<QCheckBox>(kAddMode)->isChecked());  // everything typed stays
      QCOMPARE(main().get<QComboBox>(kCoreList)->currentText(), "K");
      QCOMPARE(main().get<QLineEdit>(1120)->text(), typed[0]);
      // Ae is not filled in when nothing was added.
      QCOMPARE(main().get<QLineEdit>(1028)->text(), "");
    } else {
      QCOMPARE(session_->folder.read(kLibrary), ShippedLibrary() + added);
    }
  }

  void oneOfAeAndLeTypedIsNoQuestion() {
    window_->close();
    QTest::mouseClick(main().get<QCheckBox>(kAddMode), Qt::LeftButton);
    TypeText(main().get<QComboBox>(kCoreList)->lineEdit(), "K");
    // Only le is given, so no question is asked. The shortage message comes instead, and nothing
    // is written.
    const QStringList typed = {"27.69", "14.10", "11.99", "", "63.5"};
    for (std::size_t i = 0; i < kTypedEdits.size(); ++i)
      if (!typed[int(i)].isEmpty()) RetypeText(main().get<QLineEdit>(kTypedEdits[i]), typed[int(i)]);
    QTest::mouseClick(main().get<QPushButton>(kAddCore), Qt::LeftButton);
    // The expected text keeps its leading space.
    QCOMPARE(session_->log.texts(), QStringList({" Вы забыли перед добавлением ввести все размеры и данные"}));
    QCOMPARE(session_->folder.read(kLibrary), ShippedLibrary());
  }

 private:
  std::unique_ptr<WindowSession> session_;
  // The ring window opened in init; it is not owned by the test.
  RingWindow* window_ = nullptr;
};

}  // namespace quenmar::ui::test

// Each test slot runs between init and cleanup, with rows from its _data slot.
QTEST_MAIN(quenmar::ui::test::RingWindowTest)
#include "ring_window_test.moc"
