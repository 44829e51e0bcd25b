// The main window driven through its real widgets: start-up, the record's
// way to and from the controls, the small handlers, messages, exit and tips.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolTip>

#include "record/number_rule.h"
#include "record/record.h"
#include "common/text_file.h"
#include "cores/core_library.h"
#include "project/project_file.h"
#include "ui/ids/window_ids.h"
#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/tests/ui_test_support.h"
#include "ui/tooltips.h"

using namespace quenmar::common;
using namespace quenmar::cores;
using namespace quenmar::project;
using namespace quenmar::record;
using namespace quenmar::ui;
using namespace quenmar::ui::test;

namespace {

// Title expected on every warning box; tests compare it against the titles that ModalLog recorded.
const QString kWarningTitle = QStringLiteral("Внимание!");

// Reads the text a control shows, whatever its widget type: the contents of a line edit, the text
// of a label, or the current text of a combo box. Any other kind, such as a button, stops the
// whole run through qFatal, so a wrong id fails loudly instead of comparing as empty.
QString Text(const MainWindow& w, int id) {
  QWidget* c = w.control(id);
  if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text();
  if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
  if (auto* b = qobject_cast<QComboBox*>(c)) return b->currentText();
  qFatal("control %d has no text", id);
}

// Replaces an edit's contents through the support helper. It fails at get<QLineEdit> if the id is
// not an edit.
void Retype(MainWindow& w, int id, const QString& text) { RetypeText(w.get<QLineEdit>(id), text); }

// Works for radio buttons and check boxes alike, because both derive from QAbstractButton.
bool Checked(const MainWindow& w, int id) { return w.get<QAbstractButton>(id)->isChecked(); }

// Settings file holding the defaults with some keys changed.
QByteArray SettingsWith(std::initializer_list<std::pair<const char*, const char*>> changes) {
  // The core is set first so that a settings file built here names the same core a fresh start
  // shows; each change then overrides one key.
  DesignRecord record;
  record[Field::core] = "D 27,69";
  for (const auto& [key, value] : changes) {
    const Field f = FieldByKey(key);
    // Selector fields hold an integer and take the parsed value; every other field keeps the text
    // exactly as given. For example, {"rds", "0"} sets a selector, while {"Unas", "1.5"} stores
    // the string "1.5".
    if (Info(f).kind == FieldKind::Selector)
      record.Selector(f) = ParseInt(value);
    else
      record[f] = value;
  }
  // The bytes are what a test writes as Quenmar.ini before StartMainWindow reads it.
  return QByteArray::fromStdString(ComposeProjectFile(record));
}

// Only labels without an object name are searched. Controls from the table are named "id<number>",
// so this finds the unnamed captions, and only an exact text match counts.
QLabel* LabelWithText(const MainWindow& w, const QString& text) {
  for (QLabel* l : w.client()->findChildren<QLabel*>())
    if (l->text() == text && l->objectName().isEmpty()) return l;
  qFatal("no label %s", qPrintable(text));
}

// The centre is in the parent's coordinates, which for each control is the client. That lets the
// point go straight to client()->childAt and to mouse events sent to the client.
QPoint Centre(const QWidget* w) { return w->geometry().center(); }

// QToolTip shows its text in a top-level widget of Qt's internal class QTipLabel. This returns the
// visible one, or null while no tip is up.
QWidget* TipWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QTipLabel") && w->isVisible()) return w;
  return nullptr;
}

}  // namespace

// QTEST_MAIN runs each private slot as a test. The _data slots supply rows for the test of the
// same name, and cleanup runs after every test.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    // Hides any tip left up so that it cannot show in the next test's checks.
    QToolTip::hideText();
    QCOMPARE(ClearModalHandlers(), 0);  // every queued answer was used
  }

  // ------------------------------------------------------------- start-up

  void freshStartShowsTheWorkedExample() {
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    QCOMPARE(log.seen().size(), 0);
    // The core combo shows the default core.
    QCOMPARE(Text(*w, 1034), QStringLiteral("D 27,69"));
    QCOMPARE(Text(*w, 1153), QStringLiteral("60u Kool Mu Magnetics"));
    // Results of the worked example as the window shows them.
    const std::pair<int, const char*> shown[] = {
        {1078, "151"},     {1077, "1.591"},   {1084, "мГн"},   {1075, "витков, провод 0.35 x 1"},
        {1079, "69.8"},    {1081, "53.9"},    {1080, "0.155"}, {1102, "0.445"},
        {1071, "0.195"},   {1125, "4.747"},   {1092, "124.8"}, {1086, "0.964"},
        {1074, "0.385"},   {1008, "49.95"},   {1090, "30"},    {1091, "0.41 x 4"},
        {1083, "24.00 В"}, {1114, "94 В"},    {1087, "1.658 A"}, {1119, "4.919"},
        {1093, "18"},      {1104, "14.08 В"}, {1089, ""},      {1098, ""},
        // core data from the library, the computed ones from the run
        {1120, "27.69"},   {1021, "14.10"},   {1022, "11.99"}, {1029, "156.1"},
        {1031, "4.15"},
        // inputs converted by the run, the switch drop computed from Rds(on)
        {1037, "0.02"},    {1012, "0.8"},     {1017, "0.38"},  {1003, "0.867"},
    };
    // Each listed control must show its text exactly as formatted; an empty string means the
    // control is blank.
    for (const auto& [id, text] : shown) QCOMPARE(Text(*w, id), QString::fromUtf8(text));
    // Core data come from the library, so their controls are read-only.
    for (const FieldInfo& info : CoreDataFields()) QVERIFY(!w->control(FieldControl(info.field))->isEnabled());
    QVERIFY(Checked(*w, 1050));
    QVERIFY(Checked(*w, 1129));
    // With radio 1129 checked, edit 1003 is disabled and 1128 is enabled; the settings test below
    // shows the reverse for 1130.
    QVERIFY(!w->control(1003)->isEnabled());
    QVERIFY(w->control(1128)->isEnabled());
    QVERIFY(w->control(1007)->isEnabled());
    QCOMPARE(w->regionTip(1075), QStringLiteral("Диаметр провода по скин-эффекту 0.417"));
  }

  void settingsWithUnasSelectedEnableTheSaturationVoltage() {
    ScratchFolder folder;
    // rds = 0 selects the other switch radio. The Unas value is given so the test can see it is
    // shown unchanged.
    folder.write("Quenmar.ini", SettingsWith({{"rds", "0"}, {"Unas", "1.5"}}));
    ModalLog log;
    auto w = StartMainWindow();
    QVERIFY(Checked(*w, 1130));
    QVERIFY(!Checked(*w, 1129));
    QVERIFY(w->control(1003)->isEnabled());
    QVERIFY(!w->control(1128)->isEnabled());
    QCOMPARE(Text(*w, 1003), QStringLiteral("1.5"));  // not rewritten in this mode
  }

  void settingsPickMaterialByPrefixIgnoringCaseAndCoreByName() {
    ScratchFolder folder;
    // Both names are given in lower case: "мп100" must still find a material beginning with
    // "МП100", and "d 3" must find a core.
    folder.write("Quenmar.ini", SettingsWith({{"mater", "мп100"}, {"core", "d 3"}}));
    ModalLog log;
    auto w = StartMainWindow();
    QCOMPARE(Text(*w, 1153), QStringLiteral("МП100 Россия"));
    // The record keeps the spelling from the file, not the list entry it matched.
    QCOMPARE(w->record()[Field::mater], std::string("мп100"));  // kept as read
    // The first entry of the sorted list that begins with the name.
    QCOMPARE(Text(*w, 1034), QStringLiteral("D 33,66"));
    QCOMPARE(Text(*w, 1120), QStringLiteral("33.66"));
  }

  void unknownSavedCoreTakesTheSeventhEntry() {
    ScratchFolder folder;
    folder.write("Quenmar.ini", SettingsWith({{"core", "No such core"}}));
    ModalLog log;
    auto w = StartMainWindow();
    // The library's names are sorted the same way the list shows them, so index 6 can be compared
    // with the seventh sorted name.
    const auto sorted = SortedNames(w->library().GetNames());
    // Guards the index below: with six names or fewer there is no seventh entry to fall back on.
    QVERIFY(sorted.size() > 6);
    QCOMPARE(w->get<QComboBox>(1034)->currentIndex(), 6);
    QCOMPARE(Text(*w, 1034).toStdString(), sorted[6]);
    // A calculation ran with the fallback core.
    QVERIFY(!Text(*w, 1078).isEmpty());
  }

  // A library that gives no core is told, naming the file or its folder and
  // what to do; the list stays empty, nothing is calculated, and the core
  // the settings named is still named in them after exit.
  void libraryWithoutCoresIsToldAndTheSavedCoreKept_data() {
    QTest::addColumn<QByteArray>("library");  // "-": no file, "loop": unreadable
    QTest::addColumn<QStringList>("parts");
    const QString advice = "файл BaseRingCores.txt из поставки программы или запустите программу командой "
                           "«quenmar --user-folder»";
    // The missing-file text is the library message plus a newline, followed by the common advice.
    QTest::newRow("missing") << QByteArray("-")
                             << QStringList{QString::fromUtf8(kMissingLibraryMessage.data()) + "\n", advice};
    QTest::newRow("unreadable") << QByteArray("loop")
                                << QStringList{"» не удалось прочитать: символическая ссылка ведёт по кругу",
                                               "не записывают его"};
    QTest::newRow("0 bytes") << QByteArray() << QStringList{"» нет ни одного сердечника!", advice};
    QTest::newRow("no record") << QByteArray("OD = 5\r\n") << QStringList{"» нет ни одного сердечника!", advice};
  }

  void libraryWithoutCoresIsToldAndTheSavedCoreKept() {
    QFETCH(QByteArray, library);
    QFETCH(QStringList, parts);
    ScratchFolder folder(false);
    // "loop" makes the file unreadable, "-" leaves it absent, and every other row writes its
    // bytes. The "0 bytes" row writes an empty file.
    if (library == "loop")
      folder.makeUnreadable("BaseRingCores.txt");
    else if (library != "-")
      folder.write("BaseRingCores.txt", library);
    // The saved core is a name the library lacks, so the test can check that it survives to exit.
    folder.write("Quenmar.ini", SettingsWith({{"core", "T50"}}));
    ModalLog log;
    auto w = StartMainWindow();
    // Exactly one box is shown, a warning with only an OK button.
    QCOMPARE(log.titles(), QStringList{kWarningTitle});
    QVERIFY(!log.seen().front().okCancel);
    const QString told = log.texts().front();
    // A missing file is reported by its folder, while a file that exists is named by its own path.
    // Both follow an opening «.
    const QString named = library == "-" ? folder.path() : folder.filePath("BaseRingCores.txt");
    QVERIFY2(told.contains("«" + named), qPrintable(told));
    for (const QString& part : parts) QVERIFY2(told.contains(part), qPrintable(told + "\n-- " + part));
    QCOMPARE(w->get<QComboBox>(1034)->count(), 0);
    // The key is printed when a result is not blank, to name the field that failed.
    for (const FieldInfo& info : ResultFields()) QVERIFY2(Text(*w, FieldControl(info.field)).isEmpty(), info.key.data());
    for (const FieldInfo& info : CoreDataFields()) QVERIFY(Text(*w, FieldControl(info.field)).isEmpty());

    // Closing writes the settings. The core line sits between CRLF line ends and still names T50
    // although the list never held it.
    w->close();
    QVERIFY(folder.read("Quenmar.ini").contains("\r\ncore\t= T50\r\n"));
  }

  // The box wraps the long advice, but never inside the command the user is
  // to type: its spaces and hyphens are shown as non-breaking ones.
  void missingLibraryKeepsTheCommandWhole() {
    ScratchFolder folder(false);
    QString shown;
    // Queued before start-up, this handler answers the library box and keeps its text for the
    // checks below.
    QueueModalHandler([&shown](QDialog& dialog) {
      shown = qobject_cast<QMessageBox*>(&dialog)->text();
      return static_cast<int>(QMessageBox::Ok);
    });
    auto w = StartMainWindow();
    // U+00A0 is a no-break space and U+2011 a non-breaking hyphen, so "--user-folder" becomes two
    // U+2011 followed by "user", a U+2011 and "folder".
    QVERIFY2(shown.contains(QStringLiteral("«quenmar\u00A0\u2011\u2011user\u2011folder»")), qPrintable(shown));
    // The folder's path is no command: it may wrap where it must.
    QVERIFY(shown.contains(QStringLiteral("«") + folder.path() + QStringLiteral("»")));
    ClearModalHandlers();
  }

  // A damaged settings file: the defaults come up, the file is kept aside
  // under a name of its own, it is said once, and exit writes the defaults.
  void damagedSettingsStartFromTheDefaults_data() {
    QTest::addColumn<QByteArray>("settings");  // "loop": unreadable
    QTest::addColumn<QString>("keptAs");
    QTest::addColumn<QString>("reason");
    const QString noSection = "повреждён: в нём нет раздела [INI_DATA] с данными расчета.";
    QTest::newRow("no section") << QByteArray("Umin\t= 5\r\nUnom\t= 7\r\n") << "Quenmar.ini.bad" << noSection;
    QTest::newRow("0 bytes") << QByteArray() << "Quenmar.ini.bad" << noSection;
    // The length is passed explicitly because the literal contains a NUL. Counting x, NUL,
    // [INI_DATA], CRLF, "Umin\t= 5" and CRLF gives 1+1+10+2+8+2 = 24 bytes. The section after the
    // NUL must not count as found.
    QTest::newRow("section after a NUL") << QByteArray("x\0[INI_DATA]\r\nUmin\t= 5\r\n", 24)
                                         << "Quenmar.ini.bad" << noSection;
    // An earlier Quenmar.ini.bad already exists here, so the new copy takes the next name, .bad.1.
    QTest::newRow("kept before") << QByteArray("junk") << "Quenmar.ini.bad.1" << noSection;
    QTest::newRow("unreadable") << QByteArray("loop") << "Quenmar.ini.bad"
                                << "не удалось прочитать: символическая ссылка ведёт по кругу.";
  }

  void damagedSettingsStartFromTheDefaults() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, keptAs);
    QFETCH(QString, reason);
    ScratchFolder folder;
    if (keptAs.endsWith(".1")) folder.write("Quenmar.ini.bad", "earlier");
    if (settings == "loop")
      folder.makeUnreadable("Quenmar.ini");
    else
      folder.write("Quenmar.ini", settings);
    ModalLog log;
    auto w = StartMainWindow();
    QCOMPARE(log.titles(), QStringList{kWarningTitle});
    // The reason is set inside a fixed sentence that ends with the name the file was kept under.
    QCOMPARE(log.texts().front(), "Файл настроек «Quenmar.ini» " + reason +
                                      "\nРасчет начат с исходных данных по умолчанию. Файл сохранён под именем «" +
                                      keptAs + "».");
    // The worked example, as a fresh start shows it.
    QCOMPARE(Text(*w, 1034), QStringLiteral("D 27,69"));
    QCOMPARE(Text(*w, 1002), QStringLiteral("200"));
    QCOMPARE(Text(*w, 1078), QStringLiteral("151"));
    // The copy is byte-for-byte the damaged file. The unreadable row has no content to compare.
    if (settings != "loop") QCOMPARE(folder.read(keptAs), settings);
    if (keptAs.endsWith(".1")) QCOMPARE(folder.read("Quenmar.ini.bad"), QByteArray("earlier"));

    // Escape exits and writes the settings. No second box appears.
    QTest::keyClick(w->control(1002), Qt::Key_Escape);
    QCOMPARE(log.seen().size(), 1);
    const QByteArray written = folder.read("Quenmar.ini");

    // Said once: the next start reads the settings written at exit.
    log.clear();
    w = StartMainWindow();
    QCOMPARE(log.seen().size(), 0);
    // The window is destroyed before the next folder is created, so exit from this one cannot
    // write into it.
    w.reset();

    // What was written is what a first start in an empty folder writes.
    ScratchFolder fresh;
    w = StartMainWindow();
    QTest::keyClick(w->control(1002), Qt::Key_Escape);
    // Settings written after a damaged file must match those written from an empty folder byte for
    // byte.
    QCOMPARE(written, fresh.read("Quenmar.ini"));
  }

  // ---------------------------------------------------------- the window

  void layoutBuildsEveryControlWithTheMenu() {
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    QVERIFY(w->windowTitle().startsWith("Quenmar - Программа расчета"));
    QVERIFY(w->windowTitle().endsWith("(Версия 2300)"));
    // Equal minimum and maximum sizes fix the window's size.
    QCOMPARE(w->minimumSize(), w->maximumSize());  // not resizable
    // The table has 187 entries. Entries with id 0 get no "id" name and are skipped in the lookup
    // below.
    QCOMPARE(static_cast<int>(MainDialogSpec().controls.size()), 187);
    for (const ControlSpec& c : MainDialogSpec().controls)
      if (c.id != 0)
        QVERIFY2(w->client()->findChild<QWidget*>(QStringLiteral("id%1").arg(c.id)), c.text);
    QStringList menu;
    // Separators are recorded as "|" so their positions between the menu entries are compared too.
    for (QAction* a : w->menuBar()->actions()) menu << (a->isSeparator() ? "|" : a->text());
    QCOMPARE(menu, (QStringList{"Расчеты RCD клампера", "|", "Помощь", "|", "О программе...", "|",
                                "Инструменты"}));
    // Control 1 is the default button and control 2 is not, so Enter presses control 1.
    QVERIFY(w->get<QPushButton>(1)->isDefault());
    QVERIFY(!w->get<QPushButton>(2)->isDefault());
  }

  // Every control can be reached by the mouse at its centre: group boxes and
  // later controls do not cover it.
  void controlsAreNotCoveredByOthers() {
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    for (QWidget* c : w->layout().controls()) {
      // Group boxes are skipped; the controls placed on them are checked on their own.
      if (qobject_cast<QGroupBox*>(c)) continue;
      // childAt returns the deepest widget, such as the line edit inside a combo box. Walking up
      // to the client's direct child maps it back to the control that owns it.
      QWidget* hit = w->client()->childAt(Centre(c));
      while (hit && hit->parentWidget() != w->client()) hit = hit->parentWidget();
      QVERIFY2(hit == c, qPrintable(c->objectName() + " " + c->property("text").toString()));
    }
  }

  // The captions are readable in the font of this platform: none runs past
  // its control (labels of two lines wrap inside their height).
  void captionsFitTheirControls() {
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    // The layout's widgets are in table order, so entry i of the table describes widget i.
    const auto specs = MainDialogSpec().controls;
    const auto& widgets = w->layout().controls();
    QCOMPARE(widgets.size(), specs.size());
    for (std::size_t i = 0; i < specs.size(); ++i) {
      const ControlSpec& c = specs[i];
      const QString text = QString::fromUtf8(c.text);
      if (text.isEmpty() || c.kind == Kind::Value) continue;  // values show results
      QWidget* widget = widgets[i];
      const QFontMetrics fm(widget->font());
      if (auto* label = qobject_cast<QLabel*>(widget); label && label->wordWrap()) {
        // A height of 1000 leaves room to measure the wrapped text freely; it must then fit both
        // the label's width and its height.
        const QRect need = fm.boundingRect(QRect(0, 0, label->width(), 1000), Qt::TextWordWrap, text);
        QVERIFY2(need.height() <= label->height() && need.width() <= label->width(), c.text);
      } else if (qobject_cast<QLabel*>(widget) || qobject_cast<QGroupBox*>(widget)) {
        // Labels that do not wrap and group box titles must fit on one line.
        QVERIFY2(fm.horizontalAdvance(text) <= widget->width(), c.text);
      } else {
        // Check boxes and radios: the box, the gap and the text; buttons: the
        // text inside the frame.
        const QStyle* style = widget->style();
        // Push buttons allow the button margin metric; check boxes and radios allow the indicator
        // width plus the spacing before the label.
        const int box = qobject_cast<QPushButton*>(widget)
                            ? 2 * style->pixelMetric(QStyle::PM_ButtonMargin) / 2
                            : style->pixelMetric(QStyle::PM_IndicatorWidth) +
                                  style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        // On failure, the message shows the caption, the allowance, the text width and the widget
        // width.
        QVERIFY2(box + fm.horizontalAdvance(text) <= widget->width(),
                 qPrintable(QStringLiteral("%1: %2 + %3 > %4").arg(text).arg(box).arg(fm.horizontalAdvance(text)).arg(widget->width())));
      }
    }
  }

  void tabOrderFollowsTheTable() {
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    QList<QWidget*> expected;
    // Expected order: every layout widget that takes Tab focus, in table order.
    for (QWidget* c : w->layout().controls())
      if (c->focusPolicy() & Qt::TabFocus) expected << c;
    // Edits, lists, push buttons and check boxes are the tab stops; radios,
    // statics and group boxes are not.
    const auto isTabStop = [](Kind k) {
      return k == Kind::Edit || k == Kind::ComboEdit || k == Kind::PushButton ||
             k == Kind::DefPushButton || k == Kind::CheckBox;
    };
    // The number of such widgets must equal the number of table entries whose kind is a tab stop.
    QCOMPARE(expected.size(), std::ranges::count_if(MainDialogSpec().controls,
                                                    [&](const ControlSpec& c) { return isTabStop(c.kind); }));
    QList<QWidget*> chain;
    QWidget* x = expected.front();
    // The 1000-step cap ends the walk if the focus chain loops without reaching every expected
    // widget.
    for (int steps = 0; steps < 1000 && chain.size() < expected.size(); ++steps) {
      QWidget* top = x;
      while (top && top->parentWidget() != w->client()) top = top->parentWidget();
      // Inner widgets map to their top-level control, and repeats in a row are dropped, so a combo
      // and its line edit count once.
      if (top && (top->focusPolicy() & Qt::TabFocus) && (chain.isEmpty() || chain.back() != top))
        chain << top;
      x = x->nextInFocusChain();
    }
    QCOMPARE(chain, expected);
  }

  // ------------------------------------------------------------ handlers

  void supplyRadiosConvertTheVoltages() {
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    // Minimum, nominal and maximum supply voltage, read together.
    const auto supply = [&] { return QStringList{Text(*w, 1002), Text(*w, 1103), Text(*w, 1004)}; };
    QTest::mouseClick(w->control(1051), Qt::LeftButton);
    // Choosing AC replaces the three values with 198, 220 and 242.
    QCOMPARE(supply(), (QStringList{"198", "220", "242"}));
    QTest::mouseClick(w->control(1050), Qt::LeftButton);
    QCOMPARE(supply(), (QStringList{"266", "295", "325"}));
    QTest::mouseClick(w->control(1050), Qt::LeftButton);  // already DC: nothing
    QCOMPARE(supply(), (QStringList{"266", "295", "325"}));
    // "AC" overwrites whatever was typed, every time; "DC" reads up to a comma.
    Retype(*w, 1002, "100");
    QTest::mouseClick(w->control(1051), Qt::LeftButton);
    QCOMPARE(supply(), (QStringList{"198", "220", "242"}));
    // "198,5" is read only up to the comma as 198, so the DC values come out the same as from 198
    // (266, 295 and 325).
    Retype(*w, 1002, "198,5");
    QTest::mouseClick(w->control(1050), Qt::LeftButton);
    QCOMPARE(supply(), (QStringList{"266", "295", "325"}));
    QVERIFY(Checked(*w, 1129));  // the other radio pair is left alone
  }

  void switchRadiosEnableTheirEditWithoutCalculating() {
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    // An input changes so that any calculation would show in 1083. Its staying at "24.00 В" proves
    // no calculation ran.
    Retype(*w, 1010, "12");
    QTest::mouseClick(w->control(1130), Qt::LeftButton);
    QVERIFY(w->control(1003)->isEnabled());
    QVERIFY(!w->control(1128)->isEnabled());
    QVERIFY(Checked(*w, 1050));
    QCOMPARE(Text(*w, 1083), QStringLiteral("24.00 В"));  // no calculation
    QTest::mouseClick(w->control(1129), Qt::LeftButton);
    QVERIFY(!w->control(1003)->isEnabled());
    QVERIFY(w->control(1128)->isEnabled());
    QCOMPARE(Text(*w, 1083), QStringLiteral("24.00 В"));
  }

  void typingLimits_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("continuity above 70") << 1016 << "80" << "70";
    QTest::newRow("continuity of 70") << 1016 << "70" << "70";
    QTest::newRow("continuity with a comma") << 1016 << "12,5" << "12.5";
    // Even "70,5" shows as "70", the same as typing over 70.
    QTest::newRow("continuity 70,5") << 1016 << "70,5" << "70";
    QTest::newRow("ring count above 3") << 1126 << "7" << "3";
    QTest::newRow("ring count of 3") << 1126 << "3" << "3";
    // Only digits are kept: "a2-" leaves "2".
    QTest::newRow("ring count takes digits only") << 1126 << "a2-" << "2";
  }

  void typingLimits() {
    QFETCH(int, id);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    Retype(*w, id, typed);
    QCOMPARE(Text(*w, id), shown);
  }

  void autoDisablesReflectedVoltageAndRecalculates() {
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    auto* tips = w->client()->findChild<TooltipManager*>();
    // While 1007 is enabled, a tip is found at its centre.
    QVERIFY(!tips->textAt(Centre(w->control(1007))).isEmpty());
    Retype(*w, 1010, "12");
    QTest::mouseClick(w->control(1015), Qt::LeftButton);
    QVERIFY(!w->control(1007)->isEnabled());
    QVERIFY(tips->textAt(Centre(w->control(1007))).isEmpty());  // no tip while disabled
    // The results follow the typed 12, not the earlier 24.
    QVERIFY(Text(*w, 1083).startsWith("12."));
    Retype(*w, 1010, "5");
    QTest::mouseClick(w->control(1015), Qt::LeftButton);
    QVERIFY(w->control(1007)->isEnabled());
    QVERIFY(Text(*w, 1083).startsWith("5."));
  }

  void useDiametersRecalculatesWithTheTypedWire() {
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    Retype(*w, 1017, "0,5");
    QTest::mouseClick(w->control(1000), Qt::LeftButton);
    // The comma becomes a point on recalculation, and the wire label shows the diameter with two
    // decimals.
    QCOMPARE(Text(*w, 1017), QStringLiteral("0.5"));
    QVERIFY(Text(*w, 1075).startsWith("витков, провод 0.50 x "));
  }

  void enterInAnEditCalculates_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("the edited field") << 1010;
    QTest::newRow("another edit") << 1126;
    QTest::newRow("core list") << 1034;
    QTest::newRow("material list") << 1153;
  }

  void enterInAnEditCalculates() {
    QFETCH(int, id);
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    // Waits until the window is shown, so setFocus and the key press reach the target.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    Retype(*w, 1010, "12");
    QWidget* target = w->control(id);
    // A combo box takes keys through its line edit, so Return goes there.
    if (auto* list = qobject_cast<QComboBox*>(target)) target = list->lineEdit();
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Return);
    QVERIFY(Text(*w, 1083).startsWith("12."));
    // Although control 1 is the default button, Return calculates and the dialog stays open.
    QVERIFY(w->isVisible());
  }

  void coreListTypingIsUndoneOutsideAddMode() {
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    auto* list = w->get<QComboBox>(1034);
    // Typing in the list outside add mode puts back the current entry.
    TypeText(list->lineEdit(), "Ж1");
    QCOMPARE(list->currentText(), QStringLiteral("D 27,69"));
    // Choosing the next core applies it, and typing then brings that one back.
    QTest::keyClick(list, Qt::Key_Down);
    const QString next = list->currentText();
    QVERIFY(next != "D 27,69");
    QCOMPARE(QString::fromStdString(w->record()[Field::core]), next);
    QVERIFY(Text(*w, 1120) != "27.69");
    TypeText(list->lineEdit(), "x");
    QCOMPARE(list->currentText(), next);
  }

  void materialSelectionStoresTheNameAndRecalculates() {
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    auto* materials = w->get<QComboBox>(1153);
    // The record starts with the name as saved, which the list shows in full as "60u Kool Mu
    // Magnetics".
    QCOMPARE(w->record()[Field::mater], std::string("60u Kool Mu"));
    QTest::keyClick(materials, Qt::Key_Down);
    QCOMPARE(materials->currentText(), QStringLiteral("75u Kool Mu Magnetics"));
    QCOMPARE(w->record()[Field::mater], std::string("75u Kool Mu Magnetics"));
    QVERIFY(Text(*w, 1081) != "53.9");  // another permeability under bias
    QVERIFY(!Text(*w, 1078).isEmpty());
  }

  void coreSelectionIsIgnoredInAddMode() {
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    auto* list = w->get<QComboBox>(1034);
    // The test name calls this add mode; in it the typed name stays in the list.
    QTest::mouseClick(w->control(1032), Qt::LeftButton);
    TypeText(list->lineEdit(), "Новое");
    QCOMPARE(list->currentText(), QStringLiteral("Новое"));
    const std::string before = w->record()[Field::core];
    // Applying the selection directly still leaves the record's core unchanged.
    w->ApplySelectedCore();
    QCOMPARE(w->record()[Field::core], before);
  }

  // ------------------------------------------------------------- messages

  void fieldStrengthStopShowsMessageThenTheEmptiedResults() {
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    auto* cores = w->get<QComboBox>(1034);
    {
      // Signals are blocked so that this jump in the list applies no core and runs no calculation.
      const QSignalBlocker quiet(cores);
      cores->setCurrentIndex(cores->findText("D 36,71"));
    }
    QString turnsWhileAsked, title, text;
    QueueModalHandler([&](QDialog& box) {
      // Runs while the box is open: the turns still show the old result, which proves the box
      // comes before the record is updated.
      turnsWhileAsked = Text(*w, 1078);
      title = box.windowTitle();
      text = static_cast<QMessageBox&>(box).text();
      return int(QMessageBox::Ok);
    });
    QTest::keyClick(cores, Qt::Key_Down);  // the user picks the small "D 4,19"
    QCOMPARE(Text(*w, 1034), QStringLiteral("D 4,19"));
    QCOMPARE(turnsWhileAsked, QStringLiteral("151"));  // the box came before the record
    QCOMPARE(title, kWarningTitle);
    QCOMPARE(text, QStringLiteral("Напряженность магнитного поля получается слишком велика.\n"
                                  "Расчеты прерваны.\nВыберите сердечник с меньшей "
                                  "проницаемостью\nили выберите сердечник большего размера."));
    QCOMPARE(Text(*w, 1120), QStringLiteral("4.19"));  // the new core's data are shown
    // These results are blank after the calculation stopped.
    for (int id : {1078, 1077, 1075, 1090, 1091, 1083, 1114, 1087, 1119, 1086, 1092, 1071})
      QVERIFY2(Text(*w, id).isEmpty(), qPrintable(QString::number(id)));
    // These values come from the earlier run and stay as they were.
    const std::pair<int, const char*> kept[] = {{1079, "69.8"}, {1081, "53.9"}, {1084, "мГн"},
                                                {1125, "4.747"}, {1008, "49.95"}};
    for (const auto& [id, text] : kept) QCOMPARE(Text(*w, id), QString::fromUtf8(text));
    QCOMPARE(log.seen().size(), 0);  // the queued handler answered the only box
  }

  void windowFillWarningKeepsTheResults() {
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    // With this input the window fill comes out at 0.486, above 0.3, so a warning is shown but the
    // results are kept.
    Retype(*w, 1009, "2");
    QTest::mouseClick(w->control(1), Qt::LeftButton);
    QCOMPARE(log.texts(),
             QStringList{"Коэффициент заполнения окна больше 0,3.\nПросчитайте размещаемость "
                         "обмотки или выберите сердечник большего размера."});
    QCOMPARE(log.titles(), QStringList{kWarningTitle});
    QCOMPARE(Text(*w, 1071), QStringLiteral("0.486"));
    QCOMPARE(Text(*w, 1078), QStringLiteral("151"));
  }

  // F1 without Shift, Ctrl or Alt asks for the help from every window of the
  // program; the scratch folder has no ReadMe.txt, so the help says so.
  void f1AsksForHelpFromEveryWindow() {
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    const QString helpMissing = QStringLiteral("Ошибка!");
    // F1 with Shift or Ctrl shows no box.
    QTest::keyClick(w->control(1002), Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(w->control(1002), Qt::Key_F1, Qt::ControlModifier);
    QCOMPARE(log.titles(), QStringList{});
    QTest::keyClick(w->control(1002), Qt::Key_F1);
    QCOMPARE(log.titles(), QStringList{helpMissing});
    // From inside another modal window: the about window here.
    QueueModalHandler([](QDialog& about) {
      QTest::keyClick(&about, Qt::Key_F1);
      return int(QDialog::Accepted);
    });
    // The menu action is found by its caption and triggered directly.
    for (QAction* a : w->menuBar()->actions())
      if (a->text() == QStringLiteral("О программе...")) a->trigger();
    QCOMPARE(log.titles(), (QStringList{helpMissing, helpMissing}));
  }

  // ----------------------------------------------------------------- exit

  void exitWritesTheSettingsFile_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("button Выход") << "button";
    QTest::newRow("close box") << "close";
  }

  void exitWritesTheSettingsFile() {
    QFETCH(QString, way);
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    // Counts finished signals; each way of leaving must close the dialog exactly once.
    QSignalSpy finished(w.get(), &QDialog::finished);
    // Selects AC and the other switch radio, then changes Umin, so the written file differs from
    // the defaults in known places.
    QTest::mouseClick(w->control(1051), Qt::LeftButton);
    QTest::mouseClick(w->control(1130), Qt::LeftButton);
    Retype(*w, 1002, "210");
    if (way == "esc")
      QTest::keyClick(w->control(1002), Qt::Key_Escape);
    else if (way == "button")
      QTest::mouseClick(w->control(2), Qt::LeftButton);
    else
      w->close();
    QCOMPARE(finished.count(), 1);
    QVERIFY(!w->isVisible());
    QCOMPARE(log.seen().size(), 0);
    // Expected file: Umin is the typed 210, Unom and Umax are the AC values, setevoe and rds
    // follow the clicked radios, and mater keeps the short saved name. TLs keeps its comma.
    const char* lines[] = {
        "[INI_DATA]",      "core\t= D 27,69", "mater\t= 60u Kool Mu", "stek\t= 1",
        "Umin\t= 210",     "Unom\t= 220",     "Umax\t= 242",          "setevoe\t= 1",
        "F\t= 100",        "Umirror\t= 125",  "Utrmax\t= 600",        "j\t= 5",
        "Rds\t= 1.2",      "Unas\t= 0.867",   "rds\t= 0",             "Iccm\t= 50",
        "U21\t= 24",       "U22\t= 14",       "U23\t= ",              "U24\t= ",
        "U25\t= ",         "I21\t= 2",        "I22\t= 0.02",          "I23\t= ",
        "I24\t= ",         "I25\t= ",         "Ud1\t= 0.8",           "Ud2\t= 0.8",
        "Ud3\t= ",         "Ud4\t= ",         "Ud5\t= ",              "d11\t= 0.38",
        "d21\t= 0.6",      "d22\t= 0.2",      "d23\t= ",              "d24\t= ",
        "d25\t= ",         "Uclamp\t= 100",   "Ceq\t= 64",            "Ls\t= 31",
        "TL1\t= 2",        "TLs\t= 0,28",
    };
    std::string expected;
    for (const char* line : lines) expected += std::string(line) + "\r\n";
    // The file is compared after converting to Windows-1251, with CRLF after every line including
    // the last.
    QCOMPARE(folder.read("Quenmar.ini"), QByteArray::fromStdString(Utf8ToCp1251(expected)));
  }

  void exitTellsWhenTheSettingsCannotBeWritten() {
    ScratchFolder folder;
    // A folder named Quenmar.ini can be neither read nor replaced by a file.
    QVERIFY(QDir(folder.path()).mkdir("Quenmar.ini"));  // a folder stands in the way
    ModalLog log;
    auto w = StartMainWindow();
    // Start-up says it cannot be read, and leaves the folder where it is.
    QCOMPARE(log.texts(), QStringList{"Файл настроек «Quenmar.ini» не удалось прочитать: под этим именем находится "
                                      "папка.\nРасчет начат с исходных данных по умолчанию."});
    // Unlike a damaged file, the folder is not renamed aside.
    QVERIFY(QFileInfo(folder.filePath("Quenmar.ini")).isDir());
    log.clear();
    QSignalSpy finished(w.get(), &QDialog::finished);
    QTest::keyClick(w->control(1002), Qt::Key_Escape);
    QCOMPARE(log.titles(), QStringList{kWarningTitle});
    // The exit warning names the file that could not be written.
    QVERIFY(log.texts().front().contains("Quenmar.ini"));
    QCOMPARE(finished.count(), 1);  // the program ends all the same
    QVERIFY(!w->isVisible());
  }

  // ------------------------------------------------------------- tooltips

  void tipsOverControlsAndRegions_data() {
    QTest::addColumn<int>("anchorId");        // control under the mouse, or 0
    QTest::addColumn<QString>("anchorLabel");  // else the caption under the mouse
    QTest::addColumn<QString>("tip");          // beginning of the text
    QTest::newRow("caption left of the inductance")
        << 0 << "Индуктивность первичной обмотки"
        << "Для полностью разрывного тока индуктивность первичной обмотки должна быть не более "
           "1.597 мГн";
    QTest::newRow("output voltage heading") << 0 << "U вых." << "Выходное напряжение";
    QTest::newRow("reverse voltage heading") << 0 << "Ud обрат."
                                             << "Обратное напряжение на выходном диоде";
    QTest::newRow("capacitor current heading")
        << 0 << "Ic(rms)" << "Действующий ток в выходном конденсаторе.\nКонденсаторы следует";
    QTest::newRow("empty wire row") << 1099 << "" << "Диаметр провода по скин-эффекту 0.417";
    QTest::newRow("secondary current density") << 1119 << "" << "Действующий ток ";
    QTest::newRow("control tool") << 1006 << ""
                                  << "Сюда вводится максимальное допустимое напряжение на ключе";
    // An edit with no tip: nothing is found at its centre.
    QTest::newRow("edit without a tool") << 1005 << "" << "";
  }

  void tipsOverControlsAndRegions() {
    QFETCH(int, anchorId);
    QFETCH(QString, anchorLabel);
    QFETCH(QString, tip);
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QWidget* anchor = anchorId ? w->control(anchorId) : LabelWithText(*w, anchorLabel);
    const QPoint at = Centre(anchor);
    auto* tips = w->client()->findChild<TooltipManager*>();
    QVERIFY(tips);
    // Rows with no tip end here; the remaining checks need text.
    if (tip.isEmpty()) {
      QVERIFY(tips->textAt(at).isEmpty());
      return;
    }
    // Only the beginning is compared, since many tips continue past it.
    QVERIFY(tips->textAt(at).startsWith(tip));
    // The mouse resting there brings the tip up.
    QTest::mouseMove(w->client(), at);
    // QTRY_VERIFY keeps processing events until the tip appears or the wait runs out.
    QTRY_VERIFY(QToolTip::isVisible());
    // The tip is shown as rich text, so the expected beginning is HTML-escaped and its newlines
    // become <br>.
    QVERIFY(QToolTip::text().contains(tip.toHtmlEscaped().replace("\n", "<br>")));
  }

  void longTipsWrapAtTheirWidth() {
    ScratchFolder folder;
    ModalLog log;
    auto w = StartMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTest::mouseMove(w->client(), Centre(w->control(1007)));
    QTRY_VERIFY(TipWindow() != nullptr);
    QWidget* tip = TipWindow();
    // The width may be at most 300 pixels plus a 20-pixel allowance.
    QVERIFY2(tip->width() <= 300 + 20, qPrintable(QString::number(tip->width())));
    // More than five font lines high, so the long tip was wrapped.
    QVERIFY(tip->height() > 5 * tip->fontMetrics().height());  // wrapped over many lines
    // The tip background colour is checked through QToolTip's palette.
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(255, 240, 160));
  }
};

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
