// Extending and pruning the core library from the main window, driven
// through the real check box, buttons, core list and edits.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <array>
#include <memory>
#include <span>

#include "record/record.h"
#include "common/text_file.h"
#include "cores/core_library.h"
#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/tests/ui_test_support.h"

namespace quenmar::ui::test {
namespace {

constexpr int kAddCore = 6, kRemoveCore = 7, kAddMode = 1032, kCoreList = 1034;
constexpr std::array<int, 5> kTypedEdits = {1120, 1021, 1022, 1028, 1030};  // OD ID H Ae le
constexpr std::array<int, 7> kCoreEdits = {1120, 1021, 1022, 1028, 1029, 1030, 1031};

const QString kNoName = " Вы забыли перед добавлением ввести название сердечника";
const QString kNoData = " Вы забыли перед добавлением ввести все размеры и данные";
const QString kSureToRemove = "Вы уверены в удалении этого сердечника из базы?";

const QString kLibrary = "BaseRingCores.txt";
const QString kNotWritten = "Изменение не записано";
const QString kChanged = "» изменился после того, как программа его прочитала или записала";
const QString kReloadAndApply = "Загрузить и применить";

QByteArray Cp1251(const QString& text) {
  return QByteArray::fromStdString(common::Utf8ToCp1251(text.toStdString()));
}

QStringList Texts(const MainWindow& w, std::span<const int> ids) {
  QStringList texts;
  for (int id : ids) texts << w.get<QLineEdit>(id)->text();
  return texts;
}

QList<bool> Enabled(const MainWindow& w) {
  QList<bool> enabled;
  for (int id : kCoreEdits) enabled << w.control(id)->isEnabled();
  return enabled;
}

QStringList Entries(const QComboBox* list) {
  QStringList entries;
  for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
  return entries;
}

void SelectAsUser(QComboBox* list, const QString& entry) {
  const int index = list->findText(entry);
  QVERIFY2(index >= 0, qPrintable(entry));
  list->setCurrentIndex(index);
  emit list->activated(index);
}

// The record of name as the shipped file holds it, seven lines.
QByteArray RecordBlock(const QByteArray& library, const QString& name) {
  const QByteArray header = Cp1251("[" + name + "]\r\n");
  const qsizetype from = library.indexOf(header);
  const qsizetype to = library.indexOf("\r\n\r\n", from);
  return from < 0 || to < 0 ? QByteArray() : library.mid(from, to + 4 - from);
}

}  // namespace

class LibraryEditTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    session_.reset();  // a failed cleanup may have left the last one
    session_ = std::make_unique<WindowSession>();
  }

  void cleanup() {
    QCOMPARE(session_->finish(), 0);
    QFile::setPermissions(session_->folder.filePath(kLibrary), QFile::ReadOwner | QFile::WriteOwner);
    session_.reset();
  }

  // Adds the core K1 through the window: add mode, the name, all five data
  // (a ring that the worked example calculates without a stop).
  void AddK1AsUser() {
    MainWindow& w = *session_->window;
    if (!w.get<QCheckBox>(kAddMode)->isChecked()) QTest::mouseClick(w.get<QCheckBox>(kAddMode), Qt::LeftButton);
    TypeText(w.get<QComboBox>(kCoreList)->lineEdit(), "K1");
    const QStringList typed = {"40,5", "24", "14,5", "110,2", "96"};
    for (std::size_t i = 0; i < kTypedEdits.size(); ++i)
      RetypeText(w.get<QLineEdit>(kTypedEdits[i]), typed[static_cast<qsizetype>(i)]);
    QTest::mouseClick(w.get<QPushButton>(kAddCore), Qt::LeftButton);
  }
  static QByteArray K1Record() { return "[K1]\r\nOD = 40,5\r\nID = 24\r\nH  = 14,5\r\nAe = 110,2\r\nle = 96\r\n\r\n"; }

  void addModeClearsTheCoreAndLeavingItBringsItBack() {
    MainWindow& w = *session_->window;
    auto* list = w.get<QComboBox>(kCoreList);
    const QStringList before = Texts(w, kCoreEdits);
    const QString results = w.get<QLabel>(1077)->text() + w.get<QLabel>(1078)->text();
    QCOMPARE(before, QStringList({"27.69", "14.10", "11.99", "65.4", "156.1", "63.5", "4.15"}));
    QCOMPARE(Enabled(w), QList<bool>(7, false));

    QTest::mouseClick(w.get<QCheckBox>(kAddMode), Qt::LeftButton);
    QCOMPARE(Texts(w, kCoreEdits), QStringList(7, QString()));
    QCOMPARE(Enabled(w), QList<bool>({true, true, true, true, false, true, false}));
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(list->currentText(), "");
    // The list's field is free for the new name in add mode.
    TypeText(list->lineEdit(), "Новый");
    QCOMPARE(list->currentText(), "Новый");
    RetypeText(w.get<QLineEdit>(1120), "99");

    QTest::mouseClick(w.get<QCheckBox>(kAddMode), Qt::LeftButton);
    // An and Ve come back only through a new calculation.
    QCOMPARE(Texts(w, kCoreEdits), before);
    QCOMPARE(w.get<QLabel>(1077)->text() + w.get<QLabel>(1078)->text(), results);
    QCOMPARE(list->currentText(), "D 27,69");
    QCOMPARE(Enabled(w), QList<bool>(7, false));
    QCOMPARE(session_->folder.read(kLibrary), ShippedLibrary());
    QCOMPARE(session_->log.texts(), QStringList());
  }

  void addingWithMissingEntriesIsRefused_data() {
    QTest::addColumn<bool>("addMode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("typed");  // OD ID H Ae le
    QTest::addColumn<QString>("message");
    const QStringList all = {"30", "18", "10", "70", "75"};
    QTest::newRow("outside add mode") << false << "" << QStringList() << "";
    QTest::newRow("no name") << true << "" << all << kNoName;
    QTest::newRow("no Ae") << true << "K30" << QStringList({"30", "18", "10", "", "75"}) << kNoData;
    QTest::newRow("no data at all") << true << "K30" << QStringList(5, QString()) << kNoData;
    QTest::newRow("name with ]") << true << "K30]x" << all << "";
    QTest::newRow("name with [") << true << "[K30" << all << "";
    QTest::newRow("value with [") << true << "K30" << QStringList({"30", "18", "10", "7[0", "75"})
                                  << "";
    // Sizes that make no ring: what needs OD and H could not use the core.
    QTest::newRow("OD not above ID") << true << "K30" << QStringList({"18", "18", "10", "70", "75"})
                                     << "Наружный диаметр OD должен быть больше внутреннего "
                                        "диаметра ID.\nПроверьте размеры сердечника.";
    QTest::newRow("zero height") << true << "K30" << QStringList({"30", "18", "0", "70", "75"})
                                 << "Значение H должно быть конечным числом больше нуля.\n"
                                    "Проверьте размеры и данные сердечника.";
    QTest::newRow("negative Ae") << true << "K30" << QStringList({"30", "18", "10", "-70", "75"})
                                 << "";
    QTest::newRow("infinite le") << true << "K30" << QStringList({"30", "18", "10", "70", "1e999"})
                                 << "";
  }

  // Nothing reaches the file, add mode and everything typed stay. An empty
  // expected message stands for the library's own reason, whatever its words.
  void addingWithMissingEntriesIsRefused() {
    QFETCH(bool, addMode);
    QFETCH(QString, name);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    MainWindow& w = *session_->window;
    auto* list = w.get<QComboBox>(kCoreList);
    const QStringList entries = Entries(list);
    if (addMode) {
      QTest::mouseClick(w.get<QCheckBox>(kAddMode), Qt::LeftButton);
      TypeText(list->lineEdit(), name);
      for (std::size_t i = 0; i < kTypedEdits.size(); ++i)
        RetypeText(w.get<QLineEdit>(kTypedEdits[i]), typed[static_cast<qsizetype>(i)]);
    }
    const QStringList shown = Texts(w, kCoreEdits);

    QTest::mouseClick(w.get<QPushButton>(kAddCore), Qt::LeftButton);

    if (!addMode) {
      QCOMPARE(session_->log.texts(), QStringList());
    } else {
      QCOMPARE(session_->log.titles(), QStringList({"Внимание!"}));
      if (!message.isEmpty()) QCOMPARE(session_->log.texts(), QStringList({message}));
    }
    QCOMPARE(session_->folder.read(kLibrary), ShippedLibrary());
    QCOMPARE(Entries(list), entries);
    QCOMPARE(w.get<QCheckBox>(kAddMode)->isChecked(), addMode);
    QCOMPARE(Texts(w, kCoreEdits), shown);
    if (addMode) QCOMPARE(list->currentText(), name);
  }

  void addedCoreIsWrittenAtTheEndAndSelected_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("typed");  // OD ID H Ae le
    QTest::addColumn<QStringList>("shown");  // the same five after selection
    QTest::addColumn<QString>("selected");
    const QStringList typed = {"40,5", "24", "14,5", "110,2", "96"};
    const QStringList shown = {"40.5", "24", "14.5", "110.2", "96"};
    QTest::newRow("new name") << "Кольцо 40/24" << typed << shown << "Кольцо 40/24";
    // The name sorts before the longer one that begins with it.
    QTest::newRow("beginning of a listed name") << "d 40" << typed << shown << "d 40";
    // A second record of a listed name: the list shows it twice and both
    // entries give the data of the first record in the file.
    QTest::newRow("name already listed")
        << "D 40,77" << typed << QStringList({"40.77", "23.30", "15.40", "112", "98.5"}) << "D 40,77";
  }

  void addedCoreIsWrittenAtTheEndAndSelected() {
    QFETCH(QString, name);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, shown);
    QFETCH(QString, selected);
    MainWindow& w = *session_->window;
    auto* list = w.get<QComboBox>(kCoreList);
    const qsizetype count = list->count();

    QTest::mouseClick(w.get<QCheckBox>(kAddMode), Qt::LeftButton);
    TypeText(list->lineEdit(), name);
    for (std::size_t i = 0; i < kTypedEdits.size(); ++i)
      RetypeText(w.get<QLineEdit>(kTypedEdits[i]), typed[static_cast<qsizetype>(i)]);
    QTest::mouseClick(w.get<QPushButton>(kAddCore), Qt::LeftButton);

    QCOMPARE(session_->log.texts(), QStringList());
    const QString record = "[" + name + "]\r\nOD = " + typed[0] + "\r\nID = " + typed[1] +
                           "\r\nH  = " + typed[2] + "\r\nAe = " + typed[3] + "\r\nle = " + typed[4] +
                           "\r\n\r\n";
    QCOMPARE(session_->folder.read(kLibrary), ShippedLibrary() + Cp1251(record));
    QCOMPARE(list->count(), count + 1);
    QCOMPARE(list->currentText(), selected);
    QCOMPARE(list->itemText(list->currentIndex()), selected);
    QCOMPARE(QString::fromStdString(w.record()[record::Field::core]), selected);
    QCOMPARE(QString::fromStdString(w.record()[record::Field::coreToSelect]), name);
    QVERIFY(!w.get<QCheckBox>(kAddMode)->isChecked());
    QCOMPARE(Enabled(w), QList<bool>(7, false));
    QCOMPARE(Texts(w, kTypedEdits), shown);
    QVERIFY(!w.get<QLineEdit>(1029)->text().isEmpty());  // An and Ve from the calculation
    QVERIFY(!w.get<QLineEdit>(1031)->text().isEmpty());

    // Leaving add mode later goes back to the added core.
    QTest::mouseClick(w.get<QCheckBox>(kAddMode), Qt::LeftButton);
    QTest::mouseClick(w.get<QCheckBox>(kAddMode), Qt::LeftButton);
    QCOMPARE(list->currentText(), selected);
  }

  void removalAsksFirst_data() {
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("addMode");
    QTest::addColumn<bool>("removed");
    QTest::newRow("cancelled") << false << false << false;
    QTest::newRow("confirmed") << true << false << true;
    QTest::newRow("confirmed in add mode, nothing selected") << true << true << false;
  }

  void removalAsksFirst() {
    QFETCH(bool, confirm);
    QFETCH(bool, addMode);
    QFETCH(bool, removed);
    MainWindow& w = *session_->window;
    auto* list = w.get<QComboBox>(kCoreList);
    SelectAsUser(list, "T50");
    if (addMode) QTest::mouseClick(w.get<QCheckBox>(kAddMode), Qt::LeftButton);
    const QStringList entries = Entries(list);
    const QStringList shown = Texts(w, kCoreEdits);
    session_->log.clear();

    session_->log.answerNext(confirm ? QMessageBox::Ok : QMessageBox::Cancel);
    QTest::mouseClick(w.get<QPushButton>(kRemoveCore), Qt::LeftButton);

    QCOMPARE(session_->log.texts(), QStringList({kSureToRemove}));
    QCOMPARE(session_->log.titles(), QStringList({"Внимание!"}));
    QVERIFY(session_->log.seen().front().okCancel);
    QCOMPARE(Texts(w, kCoreEdits), shown);  // no calculation, no refill
    if (!removed) {
      QCOMPARE(session_->folder.read(kLibrary), ShippedLibrary());
      QCOMPARE(Entries(list), entries);
      QCOMPARE(list->currentText(), addMode ? "" : "T50");
      return;
    }
    QByteArray expected = ShippedLibrary();
    expected.remove(expected.indexOf(RecordBlock(expected, "T50")), RecordBlock(expected, "T50").size());
    QCOMPARE(session_->folder.read(kLibrary), expected);
    QStringList remaining = entries;
    remaining.removeOne("T50");
    QCOMPARE(Entries(list), remaining);
    QCOMPARE(list->currentIndex(), -1);
    // Typing into the list's field is undone to nothing, not to the core that
    // moved into the removed one's place.
    TypeText(list->lineEdit(), "x");
    QCOMPARE(list->currentText(), "");
    QCOMPARE(Texts(w, kCoreEdits), shown);
    // The next start lists the same cores.
    cores::CoreLibrary reread;
    QVERIFY(reread.Load());
    QStringList names;
    for (const std::string& n : cores::SortedNames(reread.GetNames())) names << QString::fromStdString(n);
    QCOMPARE(names, remaining);
  }

  // A library that could not be read at start (the fault that once made a
  // library of 65 cores into one of 1): an addition does not write over it
  // and says why; once the file can be read, the addition is made to it.
  void unreadableLibraryIsNeverWrittenOver() {
    session_->window.reset();
    session_->folder.makeUnreadable(kLibrary);
    session_->log.clear();
    session_->window = StartMainWindow();
    MainWindow& w = *session_->window;
    QCOMPARE(session_->log.texts().size(), 1);
    QVERIFY(session_->log.texts().front().contains("не удалось прочитать"));
    session_->log.clear();

    AddK1AsUser();
    QCOMPARE(session_->log.texts().size(), 1);
    QVERIFY2(session_->log.texts().front().contains(kNotWritten), qPrintable(session_->log.texts().front()));
    QVERIFY(QFileInfo(session_->folder.filePath(kLibrary)).isSymLink());
    QVERIFY(w.get<QCheckBox>(kAddMode)->isChecked());

    // The file can be read again (here: the library is back in its place).
    QFile::remove(session_->folder.filePath(kLibrary));
    session_->folder.write(kLibrary, ShippedLibrary());
    session_->log.clear();
    QTest::mouseClick(w.get<QPushButton>(kAddCore), Qt::LeftButton);
    QCOMPARE(session_->log.seen().size(), 1);  // the question, answered OK
    QVERIFY(session_->log.texts().front().contains(kChanged));
    QCOMPARE(session_->log.seen().front().okText, kReloadAndApply);
    QCOMPARE(session_->log.seen().front().cancelText, QString("Отмена"));
    QCOMPARE(session_->folder.read(kLibrary), ShippedLibrary() + K1Record());
    QCOMPARE(w.get<QComboBox>(kCoreList)->count(), 66);
    QCOMPARE(w.get<QComboBox>(kCoreList)->currentText(), "K1");
    QVERIFY(!w.get<QCheckBox>(kAddMode)->isChecked());
  }

  // The file changed on disk since the window read it: no addition or
  // removal writes over it silently. Asked, the user reloads it and the
  // change is made to it, or cancels and the file stays as it is.
  void libraryChangedOnDiskIsNotOverwrittenSilently_data() {
    QTest::addColumn<bool>("adding");      // else removing T50
    QTest::addColumn<QString>("change");   // "appended" by another program, or "unreadable" now
    QTest::addColumn<bool>("reload");      // the answer to the question
    QTest::newRow("add, reloaded") << true << "appended" << true;
    QTest::newRow("add, cancelled") << true << "appended" << false;
    QTest::newRow("remove, reloaded") << false << "appended" << true;
    QTest::newRow("remove, cancelled") << false << "appended" << false;
    QTest::newRow("add, unreadable now") << true << "unreadable" << false;
    QTest::newRow("remove, unreadable now") << false << "unreadable" << false;
  }

  void libraryChangedOnDiskIsNotOverwrittenSilently() {
    QFETCH(bool, adding);
    QFETCH(QString, change);
    QFETCH(bool, reload);
    MainWindow& w = *session_->window;
    auto* list = w.get<QComboBox>(kCoreList);
    const QByteArray k1 = K1Record();
    const QByteArray other = "[Other]\r\nOD = 9\r\nID = 5\r\nH  = 3\r\nAe = 9\r\nle = 30\r\n\r\n";
    QByteArray withoutT50 = ShippedLibrary();
    withoutT50.remove(withoutT50.indexOf(RecordBlock(withoutT50, "T50")), RecordBlock(withoutT50, "T50").size());
    if (change == "appended")
      session_->folder.write(kLibrary, ShippedLibrary() + other);
    else
      session_->folder.makeUnreadable(kLibrary);
    const QStringList entries = Entries(list);

    if (!adding) {
      SelectAsUser(list, "T50");
      session_->log.answerNext(QMessageBox::Ok);  // sure to remove
    }
    if (change == "appended") session_->log.answerNext(reload ? QMessageBox::Ok : QMessageBox::Cancel);
    session_->log.clear();
    if (adding)
      AddK1AsUser();
    else
      QTest::mouseClick(w.get<QPushButton>(kRemoveCore), Qt::LeftButton);

    const QStringList texts = session_->log.texts();
    QCOMPARE(texts.size(), adding ? 1 : 2);
    if (change == "unreadable") {
      QVERIFY2(texts.back().contains(kNotWritten), qPrintable(texts.back()));
      QVERIFY(QFileInfo(session_->folder.filePath(kLibrary)).isSymLink());
      QCOMPARE(w.get<QCheckBox>(kAddMode)->isChecked(), adding);
      return;
    }
    QVERIFY2(texts.back().contains(kChanged), qPrintable(texts.back()));
    QVERIFY(session_->log.seen().back().okCancel);
    const QByteArray file = session_->folder.read(kLibrary);
    if (!reload) {
      QCOMPARE(file, ShippedLibrary() + other);
      QVERIFY(!Entries(list).contains("Other"));
      // As after a failed save: the change stays in memory only.
      QCOMPARE(w.get<QCheckBox>(kAddMode)->isChecked(), adding);
      if (!adding) QVERIFY(!Entries(list).contains("T50"));
      return;
    }
    QCOMPARE(file, adding ? ShippedLibrary() + other + k1 : withoutT50 + other);
    QVERIFY(Entries(list).contains("Other"));
    QCOMPARE(Entries(list).contains("K1"), adding);
    QVERIFY(!Entries(list).contains("T50") || adding);
    QCOMPARE(Entries(list).size(), entries.size() + (adding ? 2 : 0));
    QVERIFY(!w.get<QCheckBox>(kAddMode)->isChecked());
  }

  // Started without a library: the first addition creates the file, unless
  // one has appeared meanwhile, which is then asked about like a change.
  void firstAdditionCreatesTheLibraryUnlessOneHasAppeared() {
    session_->window.reset();
    QFile::remove(session_->folder.filePath(kLibrary));
    session_->window = StartMainWindow();
    session_->log.clear();
    AddK1AsUser();
    QCOMPARE(session_->log.texts(), QStringList());
    const QByteArray k1 = K1Record();
    QCOMPARE(session_->folder.read(kLibrary), k1);

    session_->window.reset();
    QFile::remove(session_->folder.filePath(kLibrary));
    session_->window = StartMainWindow();
    session_->folder.write(kLibrary, ShippedLibrary());  // copied in while the window runs
    session_->log.clear();
    AddK1AsUser();
    QCOMPARE(session_->log.texts().size(), 1);
    QVERIFY(session_->log.texts().front().contains(kChanged));
    QCOMPARE(session_->folder.read(kLibrary), ShippedLibrary() + k1);
    QCOMPARE(session_->window->get<QComboBox>(kCoreList)->count(), 66);
  }

  // A library file that cannot be written: the user is told, the change
  // stays in memory and the next successful save carries it.
  void failedLibrarySaveIsReportedAndTheChangeKept() {
    MainWindow& w = *session_->window;
    auto* list = w.get<QComboBox>(kCoreList);
    const QStringList entries = Entries(list);
    QVERIFY(QFile::setPermissions(session_->folder.filePath(kLibrary), QFile::ReadOwner));

    QTest::mouseClick(w.get<QCheckBox>(kAddMode), Qt::LeftButton);
    TypeText(list->lineEdit(), "K1");
    const QStringList typed = {"9", "5", "5", "5", "5"};  // OD ID H Ae le
    for (std::size_t i = 0; i < kTypedEdits.size(); ++i)
      RetypeText(w.get<QLineEdit>(kTypedEdits[i]), typed[static_cast<qsizetype>(i)]);
    QTest::mouseClick(w.get<QPushButton>(kAddCore), Qt::LeftButton);

    QCOMPARE(session_->log.titles(), QStringList({"Внимание!"}));
    QVERIFY2(session_->log.texts().front().contains(kLibrary), qPrintable(session_->log.texts().front()));
    QCOMPARE(session_->folder.read(kLibrary), ShippedLibrary());
    QVERIFY(w.get<QCheckBox>(kAddMode)->isChecked());
    QCOMPARE(Entries(list), entries);
    QCOMPARE(Texts(w, kTypedEdits), typed);

    // Pressing again while the file is still locked retries the save; the
    // core is not added to the library a second time.
    session_->log.clear();
    QTest::mouseClick(w.get<QPushButton>(kAddCore), Qt::LeftButton);
    QCOMPARE(session_->log.titles(), QStringList({"Внимание!"}));
    QCOMPARE(QString::fromStdString(w.library().Text()).count("[K1]"), 1);

    // Removal while the file is still locked: told as well; the list follows
    // the library in memory, which has both changes.
    QTest::mouseClick(w.get<QCheckBox>(kAddMode), Qt::LeftButton);
    SelectAsUser(list, "T50");
    session_->log.clear();
    QTest::mouseClick(w.get<QPushButton>(kRemoveCore), Qt::LeftButton);
    QCOMPARE(session_->log.texts().size(), 2);  // the question, then the failure
    QVERIFY(session_->log.texts().back().contains(kLibrary));
    QCOMPARE(session_->folder.read(kLibrary), ShippedLibrary());
    QVERIFY(!Entries(list).contains("T50"));
    QVERIFY(Entries(list).contains("K1"));

    QVERIFY(QFile::setPermissions(session_->folder.filePath(kLibrary), QFile::ReadOwner | QFile::WriteOwner));
    SelectAsUser(list, "T60");
    session_->log.clear();
    QTest::mouseClick(w.get<QPushButton>(kRemoveCore), Qt::LeftButton);
    QCOMPARE(session_->log.texts(), QStringList({kSureToRemove}));
    const QByteArray written = session_->folder.read(kLibrary);
    QVERIFY(written.endsWith("[K1]\r\nOD = 9\r\nID = 5\r\nH  = 5\r\nAe = 5\r\nle = 5\r\n\r\n"));
    QVERIFY(!written.contains("[T50]"));
    QVERIFY(!written.contains("[T60]"));
  }

 private:
  std::unique_ptr<WindowSession> session_;
};

}  // namespace quenmar::ui::test

QTEST_MAIN(quenmar::ui::test::LibraryEditTest)
#include "library_edit_test.moc"
