// The design session on its own, without the main window: what it signals
// and when, and a tool window that follows it.
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <filesystem>

#include "ui/design_session.h"
#include "ui/tests/ui_test_support.h"
#include "ui/tool_windows.h"
#include "ui/winding_window.h"

using namespace quenmar;
using namespace quenmar::ui;
using namespace quenmar::ui::test;

namespace {

const std::filesystem::path kData(QUENMAR_DATA_DIR);

// A session whose home is a bare widget, with the shipped library loaded and
// the library's D 27,69 in the record: the record's defaults are then the
// worked example (200/290/350 V DC, 100 kHz, 24 V 2 A and 14 V 0.02 A, 60u
// Kool Mu), whose primary has 151 turns.
struct Session {
  QWidget home;
  DesignSession session{&home};

  Session() {
    session.library() = cores::CoreLibrary(kData / "BaseRingCores.txt");
    if (!session.library().Load()) qFatal("no library");
    const cores::LibraryCore* core = session.library().Find("D 27,69");
    if (!core) qFatal("no D 27,69");
    session.ApplyCore(*core);
  }
};

}  // namespace

class DesignSessionTest : public QObject {
  Q_OBJECT

 private slots:
  void theRunIsShownBeforeTheToolsHearOfIt() {
    Session s;
    QStringList order;
    connect(&s.session, &DesignSession::designCalculated, this, [&] { order << "calculated"; });
    s.session.Calculate([&](const present::CalcOutcome& outcome) {
      order << "shown";
      QVERIFY(outcome.solution.ok());
    });
    QCOMPARE(order, (QStringList{"shown", "calculated"}));
    QVERIFY(s.session.lastOutcome().solution.ok());
    QCOMPARE(s.session.lastOutcome().solution.result().N1, 151.0);
    QCOMPARE(s.session.record()[record::Field::N1], std::string("151"));
  }

  void optionsReachTheRun() {
    Session s;
    s.session.setOptions({true, false});  // "Авто": half the headroom over 350 V
    s.session.Calculate({});
    QCOMPARE(s.session.lastOutcome().inputs.options.autoReflectedVoltage, true);
    QVERIFY(s.session.lastOutcome().solution.ok());
    // (600 - 350) / 2 = 125 V asked for, the whole turns give about that.
    QVERIFY(qAbs(s.session.lastOutcome().solution.result().reflected - 125.0) < 5.0);
  }

  void aCoreAppliedCopiesItsDataAndSaysSo() {
    Session s;
    QSignalSpy applied(&s.session, &DesignSession::coreApplied);
    s.session.ApplyCore(*s.session.library().Find("D 36,71"));
    QCOMPARE(applied.count(), 1);
    QCOMPARE(s.session.record()[record::Field::core], std::string("D 36,71"));
    QCOMPARE(s.session.record()[record::Field::OD], s.session.library().Find("D 36,71")->text[0]);
  }

  void aProjectSignalsOnlyWhenItWasRead() {
    ScratchFolder folder;
    Session s;
    QSignalSpy loaded(&s.session, &DesignSession::projectLoaded);
    const record::DesignRecord before = s.session.record();
    const auto missing = s.session.LoadProject("no such project.sav");
    QVERIFY(!missing.ok());
    QCOMPARE(missing.failure().reason, project::ProjectError::Missing);
    QCOMPARE(loaded.count(), 0);
    QVERIFY(s.session.record() == before);

    folder.write(QStringLiteral("low.sav"), "[INI_DATA]\r\ncore\t= D 36,71\r\nUmin\t= 180\r\n");
    QVERIFY(s.session.LoadProject("low.sav").ok());
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(s.session.record()[record::Field::Umin], std::string("180"));
    QCOMPARE(s.session.record()[record::Field::coreToSelect], std::string("D 36,71"));
  }

  void aChoiceGoesToTheWindowThatHoldsTheLists() {
    Session s;
    QVERIFY(!s.session.ApplyDesignChoice("D 27,69", "60u Kool Mu Magnetics", 2));  // nobody holds them
    std::string chosen;
    s.session.setChooser([&](const std::string& core, std::string_view material, int stack) {
      chosen = core + " / " + std::string(material) + " / " + std::to_string(stack);
      return stack < 3;
    });
    QVERIFY(s.session.ApplyDesignChoice("D 27,69", "60u Kool Mu Magnetics", 2));
    QCOMPARE(chosen, std::string("D 27,69 / 60u Kool Mu Magnetics / 2"));
    QVERIFY(!s.session.ApplyDesignChoice("D 27,69", "60u Kool Mu Magnetics", 3));
  }

  // The winding window knows nothing of the main window: it opens beside the
  // session's home and shows each run the session makes.
  void aToolWindowFollowsTheSessionAlone() {
    ModalLog log;
    Session s;
    OpenWindingAnalysis(s.session);
    auto* window = s.home.findChild<WindingWindow*>();
    QVERIFY(window != nullptr);
    QVERIFY(!window->analysis().has_value());  // no run yet
    s.session.Calculate({});
    QVERIFY(window->analysis().has_value());
    QCOMPARE(window->analysis()->windings.front().N, 151.0);
    OpenWindingAnalysis(s.session);  // once only
    QCOMPARE(s.home.findChildren<WindingWindow*>().size(), 1);
  }
};

QTEST_MAIN(DesignSessionTest)
#include "design_session_test.moc"
