// Start-up: the user's own working folder (seeded from the shipped files,
// never overwritten) and Qt's own texts in Russian.
#include <sys/resource.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <map>

#include "ui/main_window.h"
#include "ui/startup.h"
#include "ui/tests/ui_test_support.h"

using namespace quenmar::common;
using namespace quenmar::ui;
using namespace quenmar::ui::test;
namespace fs = std::filesystem;

namespace {

using Files = std::map<QString, QByteArray>;

// A folder of the shipped kind: three files as the package holds them.
const Files kShipped = {
    {QStringLiteral("BaseRingCores.txt"), QByteArray("[K1]\r\nOD=10\r\n")},
    {QStringLiteral("ReadMe.txt"), QByteArray("\xcf\xee\xec\xee\xf9\xfc\r\n")},  // "Помощь" in CP1251
    {QStringLiteral("Example.sav"), QByteArray("core=K1\r\n")},
};

void WriteFiles(const QString& folder, const Files& files) {
  QDir().mkpath(folder);
  for (const auto& [name, bytes] : files) {
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(file.fileName()));
    file.write(bytes);
  }
}

// Plain files of folder with their bytes; a dangling link shows as an empty entry.
Files ReadFiles(const QString& folder) {
  Files files;
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden)) {
    QFile file(info.absoluteFilePath());
    files[info.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  return files;
}

fs::path Path(const QString& path) { return fs::path(path.toStdString()); }

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() { had_ ? (void)qputenv(name_, old_) : (void)qunsetenv(name_); }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

// Caps the size of any file this process writes [bytes] for the life of the
// object: the way to make a copy fail half-way even for root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit old_{};
  void (*previous_)(int) = nullptr;
};

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void seedsEveryShippedFileIntoANewFolder() {
    QTemporaryDir tmp;
    WriteFiles(tmp.filePath("shipped"), kShipped);
    QDir().mkpath(tmp.filePath("shipped/subfolder"));  // only plain files are shipped
    const QString folder = tmp.filePath("home/.local/share/quenmar");  // parents missing too

    const Status<UserFolderReason> status = SeedUserFolder(Path(folder), Path(tmp.filePath("shipped")));

    QVERIFY(status.ok());
    QCOMPARE(ReadFiles(folder), kShipped);
    QVERIFY(!QFileInfo::exists(folder + "/subfolder"));
  }

  // Whatever the folder holds under a shipped name stays as it is; the other
  // shipped files are added.
  void neverOverwrites_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("edited library") << QStringLiteral("BaseRingCores.txt") << QStringLiteral("file");
    QTest::newRow("edited help") << QStringLiteral("ReadMe.txt") << QStringLiteral("file");
    QTest::newRow("empty project") << QStringLiteral("Example.sav") << QStringLiteral("empty");
    QTest::newRow("folder of that name") << QStringLiteral("Example.sav") << QStringLiteral("folder");
    QTest::newRow("dangling link") << QStringLiteral("BaseRingCores.txt") << QStringLiteral("link");
  }
  void neverOverwrites() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QTemporaryDir tmp;
    WriteFiles(tmp.filePath("shipped"), kShipped);
    const QString folder = tmp.filePath("quenmar");
    QDir().mkpath(folder);
    const QString target = folder + QLatin1Char('/') + name;
    Files expected = kShipped;
    if (kind == "file") {
      WriteFiles(folder, {{name, QByteArray("the user's own\r\n")}});
      expected[name] = "the user's own\r\n";
    } else if (kind == "empty") {
      WriteFiles(folder, {{name, QByteArray()}});
      expected[name] = QByteArray();
    } else if (kind == "folder") {
      QDir().mkpath(target);
      expected.erase(name);
    } else {
      QVERIFY(QFile::link(tmp.filePath("nowhere"), target));
      expected[name] = QByteArray();
    }
    WriteFiles(folder, {{QStringLiteral("Quenmar.ini"), QByteArray("setevoe=1\r\n")}});
    expected[QStringLiteral("Quenmar.ini")] = "setevoe=1\r\n";

    QVERIFY(SeedUserFolder(Path(folder), Path(tmp.filePath("shipped"))).ok());
    QCOMPARE(ReadFiles(folder), expected);
    if (kind == "link") QVERIFY(QFileInfo(target).isSymLink());
  }

  void missingShippedFolderStillMakesTheFolder() {
    QTemporaryDir tmp;
    const QString folder = tmp.filePath("quenmar");
    QVERIFY(SeedUserFolder(Path(folder), Path(tmp.filePath("nothing here"))).ok());
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(ReadFiles(folder), Files());
  }

  void folderThatCannotBeMadeIsTold_data() {
    QTest::addColumn<QString>("inFolder");
    QTest::newRow("a file in its place") << QStringLiteral("file");
    QTest::newRow("a file in place of a parent") << QStringLiteral("file/quenmar");
  }
  void folderThatCannotBeMadeIsTold() {
    QFETCH(QString, inFolder);
    QTemporaryDir tmp;
    WriteFiles(tmp.path(), {{QStringLiteral("file"), QByteArray("x")}});
    WriteFiles(tmp.filePath("shipped"), kShipped);
    const QString folder = tmp.filePath(inFolder);

    const Status<UserFolderReason> status = SeedUserFolder(Path(folder), Path(tmp.filePath("shipped")));

    QVERIFY(!status.ok());
    QCOMPARE(status.failure().reason, UserFolderReason::CreateFolder);
    QCOMPARE(QString::fromStdString(status.failure().subject), folder);
    QVERIFY(status.failure().system);
    // Told in Russian, naming the folder.
    const QString text = Message(status.failure());
    QVERIFY2(text.contains(folder) && text.contains(QStringLiteral("рабочую папку")), qPrintable(text));
  }

  // A copy that fails half-way leaves no part of the file: the next start
  // copies it whole instead of keeping a torn library forever.
  void failedCopyLeavesNothingAndTheOthersAreCopied() {
    QTemporaryDir tmp;
    Files shipped = kShipped;
    shipped[QStringLiteral("BaseRingCores.txt")] = QByteArray(64 * 1024, 'K');
    WriteFiles(tmp.filePath("shipped"), shipped);
    const QString folder = tmp.filePath("quenmar");
    Status<UserFolderReason> status;
    {
      const FileSizeLimit limit(4096);
      status = SeedUserFolder(Path(folder), Path(tmp.filePath("shipped")));
    }
    QVERIFY(!status.ok());
    QCOMPARE(status.failure().reason, UserFolderReason::CopyFile);
    QCOMPARE(QString::fromStdString(status.failure().subject), folder + "/BaseRingCores.txt");
    Files expected = kShipped;
    expected.erase(QStringLiteral("BaseRingCores.txt"));
    QCOMPARE(ReadFiles(folder), expected);  // no torn library, no temporary file

    QVERIFY(SeedUserFolder(Path(folder), Path(tmp.filePath("shipped"))).ok());
    QCOMPARE(ReadFiles(folder), shipped);
  }

  void userFolderFollowsXdgDataHome_data() {
    QTest::addColumn<bool>("setXdg");
    QTest::newRow("XDG_DATA_HOME set") << true;
    QTest::newRow("XDG_DATA_HOME unset: ~/.local/share") << false;
  }
  void userFolderFollowsXdgDataHome() {
    QFETCH(bool, setXdg);
    QTemporaryDir tmp;
    const ScopedEnv home("HOME", QFile::encodeName(tmp.filePath("home")));
    const ScopedEnv xdg("XDG_DATA_HOME", setXdg ? QFile::encodeName(tmp.filePath("data")) : QByteArray());
    QCOMPARE(UserFolderPath(), setXdg ? tmp.filePath("data/quenmar") : tmp.filePath("home/.local/share/quenmar"));
  }

  // What `quenmar --user-folder` does before its window opens, and the window
  // then opening on the shipped library.
  void windowOpensInTheSeededUserFolder() {
    ScratchFolder started(false);  // the folder the program was started in
    QTemporaryDir data;
    const ScopedEnv xdg("XDG_DATA_HOME", QFile::encodeName(data.path()));
    ModalLog log;

    QVERIFY(EnterUserFolder());

    const QString folder = data.filePath("quenmar");
    QCOMPARE(QDir::currentPath(), folder);
    QCOMPARE(ReadFiles(folder)[QStringLiteral("BaseRingCores.txt")], ShippedLibrary());
    QVERIFY(QFileInfo::exists(folder + "/ReadMe.txt") && QFileInfo::exists(folder + "/Example.sav"));
    auto window = StartMainWindow();
    QVERIFY(!window->library().GetNames().empty());
    window.reset();
    QCOMPARE(log.texts(), QStringList());
    QVERIFY(!started.exists(QStringLiteral("BaseRingCores.txt")));  // nothing copied where it started
  }

  void userFolderThatCannotBeMadeIsToldAndNotEntered() {
    ScratchFolder started(false);
    started.write(QStringLiteral("data"), "a file where the data folder should be");
    const ScopedEnv xdg("XDG_DATA_HOME", QFile::encodeName(started.filePath("data")));
    ModalLog log;

    QVERIFY(!EnterUserFolder());

    QCOMPARE(QDir::currentPath(), started.path());
    QCOMPARE(log.titles(), QStringList{QStringLiteral("Ошибка!")});
    QVERIFY2(log.texts().value(0).contains(started.filePath("data/quenmar")), qPrintable(log.texts().value(0)));
  }

  void shippedFilesAreFoundFromABuildTree() {
    // The test runs from the build tree: no share/quenmar beside it.
    QVERIFY(QFileInfo::exists(ShippedDataFolder() + "/BaseRingCores.txt"));
  }

  // Last: the translation stays installed for the rest of the process.
  void qtStandardTextsAreRussian() {
    const QString path = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm";
    if (!QFileInfo::exists(path))
      QSKIP(qPrintable(path + " is missing (Debian package qt6-translations-l10n)"));
    QVERIFY(InstallQtTranslation(*qApp));

    // Qt's Russian catalogue (qtbase_ru.ts) is the source of these words.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Внимание!"), QString(),
                    QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Да"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Нет"));
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;  // without the shortcuts, which follow the platform
    for (const QAction* action : menu->actions()) actions << action->text().section(QLatin1Char('\t'), 0, 0);
    QVERIFY2(actions.contains(QStringLiteral("&Копировать")) && actions.contains(QStringLiteral("В&ставить")),
             qPrintable(actions.join(QLatin1Char('|'))));
  }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
