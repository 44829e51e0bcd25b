// The clamper window driven through the main window's menu command: what it
// takes from the design, what it computes, and what it hands back.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "record/record.h"
#include "ui/clamper_window.h"
#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/tests/ui_test_support.h"
#include "ui/tooltips.h"

using namespace quenmar::record;
using namespace quenmar::ui;
using namespace quenmar::ui::test;

namespace {

QString Shown(ClamperWindow& d, int id) {
  QWidget* w = d.control(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  qFatal("no text control %d", id);
  return {};
}

QLineEdit* Edit(ClamperWindow& d, int id) { return d.get<QLineEdit>(id); }

void Click(ClamperWindow& d, int id) {
  QWidget* w = d.control(id);
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
}

// Runs the menu command; while the window is up, act() plays the user, who
// then leaves by "Выход".
ClamperWindow* OpenClamper(MainWindow& main, const std::function<void(ClamperWindow&)>& act) {
  ClamperWindow* seen = nullptr;
  QueueModalHandler([&](QDialog& dialog) {
    auto& clamper = dynamic_cast<ClamperWindow&>(dialog);
    seen = &clamper;
    act(clamper);
    if (clamper.isVisible()) Click(clamper, 2);
    return clamper.result();
  });
  main.OnClamper();
  return seen;
}

}  // namespace

class ClamperDialogTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<WindowSession> session_;

  // The worked example of the clamp and the ringing periods.
  void SetExampleDesign() {
    DesignRecord& r = session_->window->record();
    r[Field::Uref] = "110";
    r[Field::Ipk] = "0.5";
    r[Field::F] = "110";
    r[Field::L1] = "1010";
    r[Field::L1_unit] = "мкГн";
    r[Field::Uclamp] = "100";
    r[Field::Ceq] = "49";
    r[Field::Ls] = "19";
    r[Field::TL1] = "1.4";
    r[Field::TLs] = "0,2";
  }

 private slots:
  void init() {
    session_.reset();  // a failed cleanup may have left the last one
    session_ = std::make_unique<WindowSession>();
    SetExampleDesign();
  }
  void cleanup() {
    QCOMPARE(session_->finish(), 0);
    session_.reset();
  }

  void openingShowsTheDesignAndRunsBothCalculations() {
    OpenClamper(*session_->window, [](ClamperWindow& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("Расчеты RCD клампера"));
      const struct {
        int id;
        const char* text;
      } shown[] = {
          // copied in from the design; the period typed with a comma shows a point
          {1001, "110"}, {1004, "100"}, {1005, "0.5"}, {1009, "110"}, {1006, "19"},
          {1017, "49"}, {1011, "1010"}, {1000, "мкГн"}, {1012, "1.4"}, {1014, "0.2"},
          // both calculations ran on opening
          {1022, "Емкость конденсатора"}, {1007, "0.426"}, {1023, "нФ"}, {1019, "0.426"},
          {1008, "114.566"}, {1016, "0.188"}, {1010, "FR107"}, {1025, "29.598"},
          {1026, "0.836"}, {1013, "49.16"}, {1015, "20.61"},
      };
      for (const auto& s : shown) QCOMPARE(Shown(d, s.id), QString::fromUtf8(s.text));
      QVERIFY(d.get<QRadioButton>(1020)->isChecked());
      QVERIFY(d.control(1004)->isEnabled());
      QVERIFY(!d.control(1019)->isEnabled());
      QVERIFY(!d.get<QCheckBox>(1018)->isChecked());
      QVERIFY(d.get<QPushButton>(1)->isDefault());
    });
    QVERIFY(session_->log.texts().isEmpty());
  }

  void closingHandsBackOnlyWhatWasCalculated() {
    // Edited, then "Выход" without calculating: the design keeps its value.
    OpenClamper(*session_->window, [](ClamperWindow& d) { RetypeText(Edit(d, 1004), "150"); });
    QCOMPARE(session_->window->record()[Field::Uclamp], std::string("100"));

    // Edited and calculated with Enter, then an edit that is not calculated,
    // then Esc: the calculated value goes back, the later edit does not.
    OpenClamper(*session_->window, [](ClamperWindow& d) {
      RetypeText(Edit(d, 1004), "150");
      QTest::keyClick(Edit(d, 1004), Qt::Key_Return);
      QCOMPARE(Shown(d, 1007), QStringLiteral("0.162"));  // 19 · 0.25 / 150² µF less 49 pF
      RetypeText(Edit(d, 1012), "3");
      QTest::keyClick(&d, Qt::Key_Escape);
      QVERIFY(!d.isVisible());
    });
    const DesignRecord& r = session_->window->record();
    QCOMPARE(r[Field::Uclamp], std::string("150"));
    QCOMPARE(r[Field::TL1], std::string("1.4"));
    QCOMPARE(r[Field::TLs], std::string("0.2"));  // as the opening calculation left it
    // The design's own results are neither recalculated nor touched.
    QCOMPARE(r[Field::Uref], std::string("110"));
    QCOMPARE(r[Field::L1], std::string("1010"));
  }

  void transferPutsTheParasiticsIntoTheClampInputs() {
    ClamperWindow* first = OpenClamper(*session_->window, [](ClamperWindow& d) {
      RetypeText(Edit(d, 1012), "2.8");
      Click(d, 3);  // without the box the clamp inputs stay
      QCOMPARE(Shown(d, 1013), QStringLiteral("196.62"));  // four times 49.16 at twice the period
      QCOMPARE(Shown(d, 1017), QStringLiteral("49"));
      QCOMPARE(Shown(d, 1006), QStringLiteral("19"));

      RetypeText(Edit(d, 1012), "1.4");
      Click(d, 1018);
      QVERIFY(d.get<QCheckBox>(1018)->isChecked());
      Click(d, 3);
      QCOMPARE(Shown(d, 1017), QStringLiteral("49.16"));
      QCOMPARE(Shown(d, 1006), QStringLiteral("20.61"));
    });
    QCOMPARE(session_->window->record()[Field::Ceq], std::string("49.16"));
    QCOMPARE(session_->window->record()[Field::Ls], std::string("20.61"));

    // The same window object comes back, with the box unticked again.
    ClamperWindow* second = OpenClamper(*session_->window, [](ClamperWindow& d) {
      QVERIFY(!d.get<QCheckBox>(1018)->isChecked());
      QCOMPARE(Shown(d, 1017), QStringLiteral("49.16"));
    });
    QCOMPARE(second, first);
  }

  void reverseModeRoundTripAndItsStateSurvivesReopening() {
    OpenClamper(*session_->window, [](ClamperWindow& d) {
      Click(d, 1021);
      QVERIFY(d.get<QRadioButton>(1021)->isChecked());
      QCOMPARE(Shown(d, 1022), QStringLiteral("Амплитуда выброса"));
      QCOMPARE(Shown(d, 1023), QStringLiteral("В"));
      QVERIFY(!d.control(1004)->isEnabled());
      QVERIFY(d.control(1019)->isEnabled());
      // The capacitor of the direct run gives back the wanted spike.
      QCOMPARE(Shown(d, 1007), QStringLiteral("100.0"));
      // The fast-diode rows belong to the direct mode and keep its figures.
      QCOMPARE(Shown(d, 1025), QStringLiteral("29.598"));
      QCOMPARE(Shown(d, 1026), QStringLiteral("0.836"));
    });

    session_->window->record()[Field::Uclamp] = "120";
    OpenClamper(*session_->window, [](ClamperWindow& d) {
      // Mode and capacitor are the window's own: still reverse, still 0.426 nF.
      QVERIFY(d.get<QRadioButton>(1021)->isChecked());
      QCOMPARE(Shown(d, 1019), QStringLiteral("0.426"));
      QCOMPARE(Shown(d, 1007), QStringLiteral("100.0"));
      QCOMPARE(Shown(d, 1004), QStringLiteral("120"));

      Click(d, 1020);
      QCOMPARE(Shown(d, 1022), QStringLiteral("Емкость конденсатора"));
      QVERIFY(d.control(1004)->isEnabled());
      QVERIFY(!d.control(1019)->isEnabled());
      QCOMPARE(Shown(d, 1007), Shown(d, 1019));
      QCOMPARE(Shown(d, 1007), QStringLiteral("0.281"));  // 19 · 0.25 / 120² µF less 49 pF
    });
    QVERIFY(session_->log.texts().isEmpty());
  }

  void undefinedInputWarnsAndLeavesNoFigure() {
    // Before any design calculation the design's results are empty. The
    // warning comes while the window opens, before it is shown.
    session_->window->record()[Field::Uref] = "";
    QString title, message;
    QueueModalHandler([&](QDialog& dialog) {
      auto* box = qobject_cast<QMessageBox*>(&dialog);
      title = dialog.windowTitle();
      message = box ? box->text() : QString();
      return static_cast<int>(QMessageBox::Ok);
    });
    OpenClamper(*session_->window, [](ClamperWindow& d) {
      for (int id : {1007, 1008, 1016, 1010, 1025, 1026}) QCOMPARE(Shown(d, id), QString());
      QCOMPARE(Shown(d, 1013), QStringLiteral("49.16"));  // the other calculation stands
    });
    QCOMPARE(title, QStringLiteral("Внимание!"));
    QVERIFY2(message.contains(QStringLiteral("Расчет прерван.\n")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("\"Отраженное напряжение\"")), qPrintable(message));
    QVERIFY(session_->log.seen().isEmpty());
  }

  void tooltipsOfTheInputsAndRadios() {
    OpenClamper(*session_->window, [](ClamperWindow& d) {
      auto tipOver = [&d](int id) {
        QWidget* w = d.control(id);
        return d.tooltips().textAt(w->mapTo(&d, QPoint(2, w->height() / 2)));
      };
      QCOMPARE(tipOver(1009),
               QStringLiteral("Лучше сюда вводить реальную частоту преобразования, а не расчетную."));
      QVERIFY(tipOver(1017).contains(QStringLiteral("расчетов. \nПоскольку")));
      QCOMPARE(tipOver(1021),
               QStringLiteral("Обратный расчет амплитуды выброса по заданной емкости клампера."));
      for (int id : {1001, 1004, 1005, 1006, 1011, 1012, 1014, 1020})
        QVERIFY2(!tipOver(id).isEmpty(), qPrintable(QString::number(id)));
      QVERIFY(tipOver(1007).isEmpty());  // results have no tips
    });
  }
};

QTEST_MAIN(ClamperDialogTest)
#include "clamper_window_test.moc"
