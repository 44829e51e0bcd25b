// The file commands of the main window driven through real widgets: saving
// and loading projects through the chooser and the save-as window, and the
// text report.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <map>
#include <memory>

#include "record/number_rule.h"
#include "record/record.h"
#include "common/text_file.h"
#include "project/project_file.h"
#include "ui/ids/window_ids.h"
#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/project_dialogs.h"
#include "ui/tests/ui_test_support.h"

namespace quenmar::ui::test {
namespace {

// Drives the main window's save, load and text-report commands by clicking real buttons, and
// answers each modal window a command opens with a handler queued before the click. Each test gets
// a fresh WindowSession in init, and cleanup requires finish() to return 0, so every queued answer
// must be used by the command it was queued for. Results are checked in three places: the files in
// the session's scratch folder, the fields on the main window, and the message log. The constants
// are ids of the main window's command buttons, and 1 and 2 also serve as the chooser's and the
// save-as window's own buttons.
constexpr int kCalculate = 1, kCancel = 2, kSave = 3, kLoad = 4, kSaveAsText = 5;

template <class T>
T* Control(const QWidget& window, int id) {
  // The object name is "id" followed by the number, so id 1005 looks for "id1005". findChild
  // searches all descendants by default and returns null when nothing matches.
  return window.findChild<T*>(QStringLiteral("id%1").arg(id));
}

void Click(QWidget* button) {
  // A null button fails here, and QVERIFY returns only from this helper, so the calling test goes
  // on after the failure is recorded.
  QVERIFY(button);
  QTest::mouseClick(button, Qt::LeftButton);
}

QByteArray Cp1251(const QString& text) {
  // Expected text is turned into the byte encoding of the written files, so comparisons are made
  // on raw file bytes. The text passes through std::string, so it must be valid UTF-8.
  return QByteArray::fromStdString(common::Utf8ToCp1251(text.toStdString()));
}

// False, with a failure that names the window, when dialog is not a T (a
// message box that came first, say).
template <class T>
bool Expect(QDialog& dialog) {
  // Only a successful cast counts as the expected window. For a message box, the failure text adds
  // its message; for any other window, it gives only the title. qFail records the failure, and the
  // false return lets the handler reject the window.
  if (qobject_cast<T*>(&dialog)) return true;
  const auto* box = qobject_cast<QMessageBox*>(&dialog);
  const QString what = dialog.windowTitle() + ": " + (box ? box->text() : QString());
  QTest::qFail(qPrintable("unexpected window " + what), __FILE__, __LINE__);
  return false;
}

// What a save-as window showed when it came up.
struct SaveAsSeen {
  // Stays false when the handler never ran or met a window of the wrong type.
  bool shown = false;
  QString title;
  // The file name as the window first filled it in, read before anything is typed over it.
  QString proposed;
};

// Answers the next save-as window: types typed over the proposed name when
// given, then presses the button with id button ("Сохранить" or "Отмена").
std::shared_ptr<SaveAsSeen> AnswerSaveAs(std::optional<QString> typed, int button = 1) {
  // Shared so that the handler, which runs later inside the command's click, and the test both see
  // the same record.
  auto seen = std::make_shared<SaveAsSeen>();
  QueueModalHandler([seen, typed, button](QDialog& dialog) {
    // A window of the wrong type is rejected, so the command behaves as if cancelled.
    if (!Expect<SaveProjectDialog>(dialog)) return int(QDialog::Rejected);
    seen->shown = true;
    seen->title = dialog.windowTitle();
    auto* edit = Control<QLineEdit>(dialog, kFileNameEditId);
    seen->proposed = edit->text();
    // nullopt keeps the proposed name; an empty string is still retyped, which the "name cleared"
    // row depends on.
    if (typed) RetypeText(edit, *typed);
    QTest::mouseClick(Control<QPushButton>(dialog, button), Qt::LeftButton);
    // The result is whatever the button click set, so the command gets Accepted or Rejected
    // according to the button pressed.
    return dialog.result();
  });
  return seen;
}

// Answers the next chooser with act, which works the real window's controls.
void AnswerChooser(std::function<void(QDialog&, QListWidget*)> act) {
  QueueModalHandler([act](QDialog& dialog) {
    if (!Expect<OpenProjectDialog>(dialog)) return int(QDialog::Rejected);
    // act receives the project list so tests can click its entries by name.
    act(dialog, Control<QListWidget>(dialog, kProjectListId));
    return dialog.result();
  });
}

QListWidgetItem* Entry(QListWidget* list, const QString& name) {
  // Exact, case-sensitive match. Among duplicates the first is taken, and null is returned when
  // the name is absent.
  const auto items = list->findItems(name, Qt::MatchExactly);
  return items.isEmpty() ? nullptr : items.front();
}

void ClickEntry(QListWidget* list, const QString& name) {
  QListWidgetItem* item = Entry(list, name);
  QVERIFY2(item, qPrintable(name));
  // Item views take mouse input on their viewport, so the click goes to the centre of the item's
  // rectangle there. A missing name fails with the name as the message.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

void DoubleClickEntry(QListWidget* list, const QString& name) {
  QListWidgetItem* item = Entry(list, name);
  QVERIFY2(item, qPrintable(name));
  const QPoint at = list->visualItemRect(item).center();
  // One click first makes the entry current and selected before the double click reaches the list,
  // as with a real user.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

QStringList ListTexts(const QListWidget* list) {
  QStringList texts;
  // Kept in list order, so comparisons also check how the chooser sorts its entries.
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

// Every file below folder (hidden ones too), as relative paths.
QStringList FilesIn(const QString& folder) {
  // Hidden and system files are included, so nothing a command writes escapes the check. Only
  // files are listed, so a new empty folder adds no entry. Sorting makes comparisons independent
  // of iteration order.
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

// The persisted inputs, results and core data as the main window shows
// them, plus the selections and radio states that stand for the rest.
std::map<QString, QString> DesignOnScreen(const MainWindow& window) {
  // Keyed by each field's key. Fields of other forms are skipped. A selector gives the checked
  // states of both its radios joined by a slash. Other fields are tried as combo box, then line
  // edit, then label, and a field that is none of these is left out.
  std::map<QString, QString> shown;
  for (const record::FieldInfo& info : record::Fields()) {
    if (info.form != record::Form::Main) continue;
    // Built with an explicit length, so the key need not be null-terminated.
    const QString key = QString::fromUtf8(info.key.data(), static_cast<qsizetype>(info.key.size()));
    if (info.kind == record::FieldKind::Selector) {
      shown[key] = QStringLiteral("%1/%2")
                       .arg(window.get<QRadioButton>(FieldControl(info.field))->isChecked())
                       .arg(window.get<QRadioButton>(FieldAltControl(info.field))->isChecked());
    } else if (auto* list = window.get<QComboBox>(FieldControl(info.field))) {
      shown[key] = list->currentText();
    } else if (auto* edit = window.get<QLineEdit>(FieldControl(info.field))) {
      shown[key] = edit->text();
    } else if (auto* value = window.get<QLabel>(FieldControl(info.field))) {
      shown[key] = value->text();
    }
  }
  return shown;
}

void SelectAsUser(QComboBox* list, const QString& entry) {
  const int index = list->findText(entry);
  QVERIFY2(index >= 0, qPrintable(entry));
  list->setCurrentIndex(index);
  // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice.
  // Emitting it by hand takes the same path a user's pick would take. A missing entry fails, and
  // the selection is skipped.
  emit list->activated(index);
}

// A project file with the default design but for the given fields.
QByteArray ProjectBytes(std::initializer_list<std::pair<record::Field, const char*>> changes) {
  // The core is set explicitly so every written project names one. Selector fields take the parsed
  // integer and other fields take the text as given. The bytes are what ComposeProjectFile makes
  // of the record.
  record::DesignRecord record;
  record[record::Field::core] = "D 27,69";
  for (const auto& [field, text] : changes) {
    if (record::Info(field).kind == record::FieldKind::Selector)
      record.Selector(field) = record::ParseInt(text);
    else
      record[field] = text;
  }
  return QByteArray::fromStdString(project::ComposeProjectFile(record));
}

}  // namespace

class ProjectsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Destroying the old session before make_unique keeps two sessions from existing at once.
    session_.reset();  // a failed cleanup may have left the last one
    session_ = std::make_unique<WindowSession>();
  }

  void cleanup() {
    // A failed comparison returns before the reset below, which is why init resets first.
    QCOMPARE(session_->finish(), 0);  // every queued answer was used
    session_.reset();
  }

  // Types a design, saves it under the proposed name, changes the screen, loads the file back, and
  // requires the screen to match what it showed right after the save.
  void saveThenLoadRestoresTheDesign() {
    MainWindow& w = *session_->window;
    RetypeText(w.get<QLineEdit>(1005), "65.5");  // F
    RetypeText(w.get<QLineEdit>(1002), "180.5");  // Umin
    RetypeText(w.get<QLineEdit>(1007), "110.2");  // Umirror
    RetypeText(w.get<QLineEdit>(1035), "5");      // U23
    RetypeText(w.get<QLineEdit>(1038), "1");      // I23
    RetypeText(w.get<QLineEdit>(1046), "0,7");    // Ud3
    Click(w.get<QRadioButton>(1130));             // switch given by Unas
    SelectAsUser(w.get<QComboBox>(1153), "МП60 Россия");
    SelectAsUser(w.get<QComboBox>(1034), "D 40,77");
    // Messages from the typing above must not count against the save.
    session_->log.clear();

    // The focus starts on an edit, so the check below proves the command moves it to Calculate.
    w.control(1005)->setFocus();
    auto saveAs = AnswerSaveAs(std::nullopt);
    Click(w.control(kSave));
    QVERIFY(saveAs->shown);
    QCOMPARE(saveAs->title, "Сохранить как...");
    // Built from core, material, F, Umin, (Umirror) and the secondaries, with decimal commas. 65.5
    // becomes 65,5кГц, and 5Вх1А comes from the typed U23 and I23, while 24Вх2А and 14Вх0,02А are
    // the secondaries not retyped here.
    const QString name = "D 40,77 МП60 65,5кГц, 180,5В, (110,2В), 24Вх2А, 14Вх0,02А, 5Вх1А.sav";
    QCOMPARE(saveAs->proposed, name);
    // The library file was already in the folder; only the project is added.
    QCOMPARE(FilesIn(session_->folder.path()), QStringList({"BaseRingCores.txt", name}));
    QCOMPARE(w.focusWidget(), w.control(kCalculate));

    // The project carries decimal commas in F, Umin and Umirror only; the
    // window goes on showing points.
    const QByteArray bytes = session_->folder.read(name);
    // Ud3 was typed with a comma and is stored with a point, so the comma depends on the field,
    // not on what was typed. rds 0 comes from the switch radio clicked above.
    for (const char* line : {"F\t= 65,5\r\n", "Umin\t= 180,5\r\n", "Umirror\t= 110,2\r\n",
                             "Rds\t= 1.2\r\n", "Ud3\t= 0.7\r\n", "core\t= D 40,77\r\n", "rds\t= 0\r\n"})
      QVERIFY2(bytes.contains(Cp1251(line)), line);
    QVERIFY(bytes.contains(Cp1251("mater\t= МП60 Россия\r\n")));
    QCOMPARE(w.get<QLineEdit>(1005)->text(), "65.5");
    // Taken after the save, which calculates, so the snapshot includes recomputed results.
    const std::map<QString, QString> saved = DesignOnScreen(w);

    // Another design on screen, then the project back.
    Click(w.get<QRadioButton>(1051));  // AC
    Click(w.get<QRadioButton>(1129));  // switch given by Rds(on)
    RetypeText(w.get<QLineEdit>(1005), "50");
    SelectAsUser(w.get<QComboBox>(1153), "-26 Yellow-White MicroMetals");
    SelectAsUser(w.get<QComboBox>(1034), "D 10,29");
    // Guards the test itself: if nothing differed, the restore check would prove nothing.
    QVERIFY(DesignOnScreen(w) != saved);
    session_->log.clear();

    AnswerChooser([&](QDialog&, QListWidget* list) { DoubleClickEntry(list, name); });
    Click(w.control(kLoad));
    // Loading must not raise any message box.
    QCOMPARE(session_->log.texts(), QStringList());
    QCOMPARE(DesignOnScreen(w), saved);  // inputs, selections and recomputed results
    // These enabled states follow the restored switch radio, not only its checked state.
    QVERIFY(w.control(1003)->isEnabled());
    QVERIFY(!w.control(1128)->isEnabled());
    QCOMPARE(w.focusWidget(), w.control(kCalculate));
  }

  void cancelWritesNothingAndFocusesCalculate_data() {
    // Each command is cancelled in its own row.
    QTest::addColumn<int>("command");
    QTest::newRow("save") << kSave;
    QTest::newRow("text report") << kSaveAsText;
    QTest::newRow("load") << kLoad;
  }

  void cancelWritesNothingAndFocusesCalculate() {
    QFETCH(int, command);
    MainWindow& w = *session_->window;
    // An existing project gives the chooser something to select before cancelling.
    session_->folder.write("other.sav", ProjectBytes({{record::Field::F, "42"}}));
    const QStringList before = FilesIn(session_->folder.path());
    // A value typed but not saved, to show that nothing is reverted or reloaded.
    RetypeText(w.get<QLineEdit>(1005), "77");
    w.control(1005)->setFocus();

    bool chooserShown = false;
    if (command == kLoad) {
      AnswerChooser([&](QDialog& dialog, QListWidget* list) {
        chooserShown = true;
        ClickEntry(list, "other.sav");
        Click(Control<QPushButton>(dialog, kCancel));
      });
    }
    // Load opens only the chooser, so no save-as answer is queued for it; an unused handler would
    // fail cleanup.
    auto saveAs = command == kLoad ? nullptr : AnswerSaveAs(std::nullopt, kCancel);
    Click(w.control(command));

    // Requires that the window actually appeared, so the row tests a cancel rather than a command
    // that opened nothing.
    QVERIFY(command == kLoad ? chooserShown : saveAs->shown);
    QCOMPARE(FilesIn(session_->folder.path()), before);
    QCOMPARE(w.focusWidget(), w.control(kCalculate));
    // Saving calculates first (the point stays); a cancelled load touches nothing.
    QCOMPARE(w.get<QLineEdit>(1005)->text(), "77");
    QCOMPARE(session_->log.texts(), QStringList());
  }

  void typedNameGetsItsExtension_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // The rows fix the rule by example. ".sav" is added case-sensitively, so "design.SAV" still
    // gets it. "a.sav.bak", which has ".sav" before another extension, is kept as typed. An empty
    // name becomes just ".sav", and a folder in the name is kept. Reports follow the same rule
    // with ".txt".
    QTest::newRow("no extension") << kSave << "design" << "design.sav";
    QTest::newRow("extension in capitals") << kSave << "design.SAV" << "design.SAV.sav";
    QTest::newRow(".sav before another extension") << kSave << "a.sav.bak" << "a.sav.bak";
    QTest::newRow("name cleared") << kSave << "" << ".sav";
    QTest::newRow("into a folder") << kSave << "sub/design" << "sub/design.sav";
    QTest::newRow("report without extension") << kSaveAsText << "report" << "report.txt";
    QTest::newRow("report in capitals") << kSaveAsText << "report.TXT" << "report.TXT.txt";
  }

  void typedNameGetsItsExtension() {
    QFETCH(int, command);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // "sub" gives the folder row somewhere to write. It is made before the listing and, being a
    // folder, adds no entry to it.
    QDir(session_->folder.path()).mkdir("sub");
    QStringList expected = FilesIn(session_->folder.path());
    expected << written;
    expected.sort();

    AnswerSaveAs(typed);
    Click(session_->window->control(command));

    QCOMPARE(FilesIn(session_->folder.path()), expected);
    // 12 bytes is the length of "[INI_DATA]\r\n" (10 + 2). It is also the length of the 12
    // single-byte characters of the report's first words.
    const QByteArray head = session_->folder.read(written).left(12);
    QCOMPARE(head, command == kSave ? QByteArray("[INI_DATA]\r\n") : Cp1251("Исходные дан"));
    QCOMPARE(session_->log.texts(), QStringList());
  }

  void chooserListsPlainProjectsAndOpensOnDoubleClick() {
    // Only regular files whose names end in .sav in any case should be listed. notes.txt,
    // b.sav.txt and the folder named folder.sav are there to be left out.
    for (const char* name : {"b.sav", "A.sav", "c.SAV", "notes.txt", "b.sav.txt"})
      session_->folder.write(name, ProjectBytes({}));
    session_->folder.write("Проект.sav", ProjectBytes({{record::Field::F, "42"}, {record::Field::stek, "2"}}));
    QDir(session_->folder.path()).mkpath("folder.sav");

    // Stays true if pressing "Открыть" with nothing selected closed or accepted the window.
    bool openedWithoutSelection = true;
    QString staticAfterClick;
    AnswerChooser([&](QDialog& dialog, QListWidget* list) {
      QCOMPARE(dialog.windowTitle(), "Открыть файл...");
      // "A.sav" before "b.sav" shows the sorting ignores case, and the Cyrillic name comes after
      // the Latin ones.
      QCOMPARE(ListTexts(list), QStringList({"A.sav", "b.sav", "c.SAV", "Проект.sav"}));
      auto* chosen = Control<QLabel>(dialog, kChosenFileId);
      QCOMPARE(chosen->text(), "");
      Click(Control<QPushButton>(dialog, 1));  // "Открыть" with nothing selected
      // Still visible and not accepted means the button did nothing without a selection.
      openedWithoutSelection = !dialog.isVisible() || dialog.result() == QDialog::Accepted;
      ClickEntry(list, "b.sav");
      staticAfterClick = chosen->text();
      // A different entry than the one clicked. F 42 and stek 2 prove this project, not b.sav, was
      // loaded.
      DoubleClickEntry(list, "Проект.sav");
    });
    Click(session_->window->control(kLoad));

    QVERIFY(!openedWithoutSelection);
    QCOMPARE(staticAfterClick, "b.sav");
    QCOMPARE(session_->window->get<QLineEdit>(1005)->text(), "42");
    QCOMPARE(session_->window->get<QLineEdit>(1126)->text(), "2");
  }

  void openButtonLoadsTheSelectedProject() {
    // rds 0 selects radio 1130, which the enabled states below follow.
    session_->folder.write("x.sav", ProjectBytes({{record::Field::F, "33"}, {record::Field::rds, "0"}}));
    AnswerChooser([&](QDialog& dialog, QListWidget* list) {
      ClickEntry(list, "x.sav");
      Click(Control<QPushButton>(dialog, 1));
    });
    Click(session_->window->control(kLoad));
    QCOMPARE(session_->window->get<QLineEdit>(1005)->text(), "33");
    QVERIFY(session_->window->get<QRadioButton>(1130)->isChecked());
    QVERIFY(session_->window->control(1003)->isEnabled());
    QVERIFY(!session_->window->control(1128)->isEnabled());
  }

  // A project deleted between the listing and the double click: nothing loads and no message is
  // shown, unlike the unreadable file below.
  void projectGoneSinceTheListingChangesNothing() {
    MainWindow& w = *session_->window;
    session_->folder.write("gone.sav", ProjectBytes({{record::Field::F, "42"}}));
    RetypeText(w.get<QLineEdit>(1005), "77");
    AnswerChooser([&](QDialog&, QListWidget* list) {
      QFile::remove(session_->folder.filePath("gone.sav"));
      DoubleClickEntry(list, "gone.sav");
    });
    Click(w.control(kLoad));
    QCOMPARE(w.get<QLineEdit>(1005)->text(), "77");
    QCOMPARE(w.focusWidget(), w.control(kLoad));  // where the click left it
    QCOMPARE(session_->log.texts(), QStringList());
  }

  // A file the chooser offers that gives no design: refused with the reason,
  // and nothing on screen changes.
  void fileThatGivesNoDesignIsRefused_data() {
    QTest::addColumn<QByteArray>("bytes");  // "loop": made unreadable after the listing
    QTest::addColumn<QString>("reason");
    const QString noSection = "в нём нет раздела [INI_DATA] с данными расчета.";
    QTest::newRow("notes, no section") << QByteArray("Umin\t= 42\r\nF\t= 42\r\n") << noSection;
    QTest::newRow("0 bytes") << QByteArray() << noSection;
    // The explicit length 19 keeps the NUL and everything after it: 6 bytes of "F\t= 42", 1 NUL
    // and 12 bytes of the section line. A section only after a NUL is not found.
    QTest::newRow("section after a NUL") << QByteArray("F\t= 42\0[INI_DATA]\r\n", 19) << noSection;
    // The reason is the text the window reports for this case.
    QTest::newRow("unreadable") << QByteArray("loop") << "символическая ссылка ведёт по кругу.";
  }

  void fileThatGivesNoDesignIsRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    MainWindow& w = *session_->window;
    // In the "loop" row a valid project is written first, so the file is listed normally and only
    // breaks inside the chooser.
    session_->folder.write("notes.sav", bytes == "loop" ? ProjectBytes({{record::Field::F, "42"}}) : bytes);
    const std::map<QString, QString> before = DesignOnScreen(w);
    AnswerChooser([&](QDialog&, QListWidget* list) {
      if (bytes == "loop") session_->folder.makeUnreadable("notes.sav");
      DoubleClickEntry(list, "notes.sav");
    });
    Click(w.control(kLoad));
    QCOMPARE(session_->log.titles(), QStringList({"Внимание!"}));
    // The message names the file in guillemets and ends with the row's reason.
    QCOMPARE(session_->log.texts(), QStringList({"Не удалось прочитать файл проекта «notes.sav»: " + reason}));
    QCOMPARE(DesignOnScreen(w), before);
  }

  void loadedMaterialIsFoundByItsBeginning_data() {
    QTest::addColumn<QString>("mater");
    QTest::addColumn<QString>("selected");
    // A case-insensitive prefix picks the first matching entry. A name no entry begins with leaves
    // the list without a selection.
    QTest::newRow("prefix in small letters") << "мп100" << "МП100 Россия";
    QTest::newRow("full name") << "-45 Black-Black MicroMetals" << "-45 Black-Black MicroMetals";
    QTest::newRow("no entry begins so") << "Феррит" << "";
  }

  void loadedMaterialIsFoundByItsBeginning() {
    QFETCH(QString, mater);
    QFETCH(QString, selected);
    const std::string text = mater.toStdString();
    session_->folder.write("m.sav", ProjectBytes({{record::Field::mater, text.c_str()}}));
    AnswerChooser([](QDialog&, QListWidget* list) { DoubleClickEntry(list, "m.sav"); });
    Click(session_->window->control(kLoad));
    auto* materials = session_->window->get<QComboBox>(1153);
    // An index of -1 means no selection and is compared as an empty string.
    QCOMPARE(materials->currentIndex() >= 0 ? materials->currentText() : QString(), selected);
    // The record keeps the material text exactly as loaded, lower case included, whatever the list
    // selected.
    QCOMPARE(QString::fromStdString(session_->window->record()[record::Field::mater]), mater);
  }

  // Secondaries 1 and 3 in use, 2 empty: the worked example's second output
  // moved to row 3 gives the worked example's results, numbered 1 and 2.
  void reportOfTheWorkedExample() {
    MainWindow& w = *session_->window;
    // Emptying U22 empties row 2, and the 14 V, 0.02 A output is typed into row 3 instead.
    RetypeText(w.get<QLineEdit>(1020), "");  // U22
    RetypeText(w.get<QLineEdit>(1035), "14");
    RetypeText(w.get<QLineEdit>(1038), "0,02");
    RetypeText(w.get<QLineEdit>(1046), "0,8");
    RetypeText(w.get<QLineEdit>(1057), "0,2");

    auto saveAs = AnswerSaveAs(std::nullopt);
    Click(w.control(kSaveAsText));

    // Only two secondaries are named, so the empty row is skipped in the proposed name as well.
    const QString name = "D 27,69 60u Kool Mu 100кГц, 200В, (125В), 24Вх2А, 14Вх0,02А.txt";
    QCOMPARE(saveAs->proposed, name);
    const QString expected =
        "Исходные данные:\r\n"
        "\r\n"
        "Тип магнитопровода: D 27,69\r\n"
        "Материал магнитопровода: 60u Kool Mu\r\n"
        "Количество магнитопроводов в пакете: 1\r\n"
        "Напряжение питания (мин. - макс.): 200 В - 350 В, постоянного тока\r\n"
        "Частота преобразования: 100 кГц\r\n"
        "Отраженное напряжение: 125 В\r\n"
        "Максимальное допустимое напряжение на ключе: 600 В\r\n"
        "Плотность тока: 5 А/мм2\r\n"
        "Неразрывность тока: 50 %\r\n"
        "Вторичные напряжения и токи:\r\n"
        "1. 24 Вольт, 2 Ампер\r\n"
        "2. 14 Вольт, 0.02 Ампер\r\n"  // as the window shows it after the calculation
        "\r\n"
        "Результаты расчета:\r\n"
        "\r\n"
        "Отраженное напряжение: 124.8\r\n"
        "Выброс напряжения на ключе от Ls не более: 125.2\r\n"
        "Магнитная проницаемость, эффективная: 53.9\r\n"
        "Индуктивность сердечника: 69.8 нГн/виток^2\r\n"
        "Рассчитанная амплитуда индукции: 0.155 T\r\n"
        "Число витков и диаметр провода первичной обмотки: 151 витков, провод 0.35 x 1\r\n"
        "Число витков и диаметр провода вторичных обмоток х число жил\r\n"
        "1. 30 0.41 x 4\r\n"
        "2. 18 0.09 x 1\r\n"
        "Коэффициент заполнения окна: 0.195\r\n";
    // An exact byte comparison, so CRLF endings, blank lines and the final line ending are all
    // fixed.
    QCOMPARE(session_->folder.read(name), Cp1251(expected));
    QCOMPARE(session_->log.texts(), QStringList());
    QCOMPARE(w.focusWidget(), w.control(kCalculate));
  }

  void failedWriteIsReported_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");
    // named is the part the message must contain. For a missing folder only the file name is
    // checked, after its extension is added.
    QTest::newRow("project over a folder") << kSave << "busy.sav" << "busy.sav";
    QTest::newRow("project into a missing folder") << kSave << "nowhere/p" << "p.sav";
    QTest::newRow("report over a folder") << kSaveAsText << "busy.txt" << "busy.txt";
    QTest::newRow("report into a missing folder") << kSaveAsText << "nowhere/r" << "r.txt";
  }

  void failedWriteIsReported() {
    QFETCH(int, command);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    // Folders with the target names make writing there fail. Both are made in every row, so the
    // listing is the same for all.
    QDir(session_->folder.path()).mkdir("busy.sav");
    QDir(session_->folder.path()).mkdir("busy.txt");
    const QStringList before = FilesIn(session_->folder.path());

    AnswerSaveAs(typed);
    Click(session_->window->control(command));

    QCOMPARE(session_->log.titles(), QStringList({"Внимание!"}));
    const QStringList texts = session_->log.texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.front().contains(named), qPrintable(texts.front()));
    // Nothing was written, and busy.sav is still a folder.
    QCOMPARE(FilesIn(session_->folder.path()), before);
    QVERIFY(QFileInfo(session_->folder.filePath("busy.sav")).isDir());
    // Focus still moves to Calculate after a failed write.
    QCOMPARE(session_->window->focusWidget(), session_->window->control(kCalculate));
  }

 private:
  // Owns the window, scratch folder and message log of one test function; init replaces it each
  // time.
  std::unique_ptr<WindowSession> session_;
};

}  // namespace quenmar::ui::test

// Creates the application and runs each private slot as a test, with init before and cleanup after
// it and the rows from its _data slot.
QTEST_MAIN(quenmar::ui::test::ProjectsTest)
#include "projects_test.moc"
