// The help and about windows, opened by the main window's menu commands and
// by F1 from any window.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "common/text_file.h"
#include "ui/about_dialog.h"
#include "ui/clamper_window.h"
#include "ui/help_dialog.h"
#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/tests/ui_test_support.h"

using namespace quenmar::common;
using namespace quenmar::ui;
using namespace quenmar::ui::test;

namespace {

// Tests the help and about windows of the main window, and F1 as a help key, through a fresh
// WindowSession per test that init builds and cleanup checks and discards. Each modal dialog is
// answered by a handler queued beforehand with QueueModalHandler, which reads the widgets by
// object name and then closes the dialog. Message boxes go to the session's log instead, so a test
// asserts on the log's titles and texts. Help file contents are written as CP1251 bytes, which
// Cp1251 makes from UTF-8 text, and the tests compare them with what the read-only edit shows.
QByteArray Cp1251(const QString& text) {
  return QByteArray::fromStdString(Utf8ToCp1251(text.toStdString()));
}

// What the help window showed, or nothing when none came up.
struct HelpSeen {
  // Stays false when no help dialog reached the handler, so a test can tell "not shown" from
  // "shown empty".
  bool shown = false;
  QString title;
  QString text;
  bool readOnly = false;
  QString okText;
};

// Answers the next help window, reading it as the user would see it.
void ExpectHelp(HelpSeen& seen) {
  // The handler captures seen by reference, so seen must outlive the next modal dialog. A missing
  // edit leaves text empty and readOnly false, and a missing OK button leaves okText empty.
  QueueModalHandler([&seen](QDialog& dialog) {
    seen.shown = true;
    seen.title = dialog.windowTitle();
    auto* edit = dialog.findChild<QPlainTextEdit*>(QStringLiteral("id1016"));
    seen.text = edit ? edit->toPlainText() : QString();
    seen.readOnly = edit && edit->isReadOnly();
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("id1"));
    seen.okText = ok ? ok->text() : QString();
    // Return is pressed only when OK is the default button, so the result returned is the one the
    // dialog reached through that key.
    if (ok && ok->isDefault()) QTest::keyClick(&dialog, Qt::Key_Return);
    return dialog.result();
  });
}

}  // namespace

class HelpAboutTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<WindowSession> session_;

 private slots:
  void init() {
    // Resetting first destroys any leftover session before the new one is built, so two never
    // exist at once.
    session_.reset();  // a failed cleanup may have left the last one
    session_ = std::make_unique<WindowSession>();
  }
  void cleanup() {
    QCOMPARE(session_->finish(), 0);
    session_.reset();
  }

  void helpShowsTheFileOfTheCurrentFolder_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CP1251 with CR LF") << Cp1251(QStringLiteral("Помощь\r\nВторая строка\r\n"))
                                       << QStringLiteral("Помощь\nВторая строка\n");
    QTest::newRow("empty file") << QByteArray() << QString();
    // The explicit length of 12 keeps the zero byte and "after" inside the array; the pointer-only
    // constructor would stop at the zero.
    QTest::newRow("up to the first zero byte")
        << QByteArray("before\0after", 12) << QStringLiteral("before");
    // Longer than the 10 000 bytes an old buffer would hold: shown whole.
    QByteArray big;
    QString bigText;
    // Each line is 33 CP1251 bytes plus CR LF, 35 in all, and 34 characters plus "\n" in the text,
    // because every byte is one character and CR LF becomes a single line feed. Lines are added
    // until fewer than 64 bytes remain, and 'z' pads the rest to exactly 20000.
    for (int line = 0; big.size() < 20000 - 64; ++line) {
      const QString s = QStringLiteral("Строка %1: ёЁ№ абвгдеж ABC xyz").arg(line, 5, 10, QChar('0'));
      big += Cp1251(s) + "\r\n";
      bigText += s + "\n";
    }
    while (big.size() < 20000) {
      big += "z";
      bigText += "z";
    }
    QTest::newRow("20 000 bytes") << big << bigText;
  }
  void helpShowsTheFileOfTheCurrentFolder() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    session_->folder.write(QStringLiteral("ReadMe.txt"), bytes);
    HelpSeen seen;
    ExpectHelp(seen);
    session_->window->OnHelp();
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Помощь"));
    // Comparing lengths first makes a shortened text fail with two numbers rather than with two
    // long strings.
    QCOMPARE(seen.text.size(), shown.size());
    QCOMPARE(seen.text, shown);
    QVERIFY(seen.readOnly);
    QCOMPARE(seen.okText, QStringLiteral("ОК"));  // Cyrillic letters
    QVERIFY(session_->log.seen().isEmpty());

    // The file is read again at every opening.
    session_->folder.write(QStringLiteral("ReadMe.txt"), "changed");
    ExpectHelp(seen);
    session_->window->OnHelp();
    QCOMPARE(seen.text, QStringLiteral("changed"));
  }

  void missingHelpFileIsReportedAndNoWindowShown() {
    session_->window->OnHelp();  // no ReadMe.txt in the folder
    QCOMPARE(session_->log.seen().size(), 1);
    QCOMPARE(session_->log.seen()[0].title, QStringLiteral("Ошибка!"));
    QCOMPARE(session_->log.seen()[0].text,
             QStringLiteral("В папке с программой отсутствует файл \"ReadMe.txt\".\n"
                            "Помощь не загружена"));
    // A missing file is reported with an OK-only box, not a question.
    QVERIFY(!session_->log.seen()[0].okCancel);
  }

  void unreadableHelpFileIsToldApartFromAMissingOne() {
    session_->folder.makeUnreadable(QStringLiteral("ReadMe.txt"));
    session_->window->OnHelp();
    QCOMPARE(session_->log.seen().size(), 1);
    QCOMPARE(session_->log.seen()[0].title, QStringLiteral("Ошибка!"));
    QCOMPARE(session_->log.seen()[0].text,
             QStringLiteral("Файл \"ReadMe.txt\" в папке с программой не удалось прочитать: символическая "
                            "ссылка ведёт по кругу.\nПомощь не загружена"));
  }

  void shippedHelpTextIsRussianCp1251WithCrLf() {
    QFile file(QStringLiteral(QUENMAR_DATA_DIR "/ReadMe.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.size() > 5000);
    QVERIFY(!bytes.contains('\0'));
    // Equal counts mean every line feed is preceded by a carriage return.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = HelpTextFromBytes(bytes.toStdString());
    // CP1251, not UTF-8 read as CP1251: no U+0098 and no "Р" + high letter pairs
    QVERIFY(!text.contains(QChar(0x98)));
    QVERIFY(text.contains(QStringLiteral("Расчеты RCD клампера")));
    QVERIFY(text.contains(QStringLiteral("BaseRingCores.txt")));
    QVERIFY(text.contains(QStringLiteral("Период колебаний по Ls")));
  }

  void aboutShowsNameVersionAndDate() {
    QStringList labels;
    QString title, okText;
    bool hasIcon = false;
    QueueModalHandler([&](QDialog& dialog) {
      title = dialog.windowTitle();
      for (QLabel* l : dialog.findChildren<QLabel*>()) {
        labels << l->text();
        // Any label carrying a non-null pixmap counts as the icon.
        if (!l->pixmap().isNull()) hasIcon = true;
      }
      auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("id1"));
      okText = ok ? ok->text() : QString();
      // Escape rejects the about box, and the handler returns that result.
      QTest::keyClick(&dialog, Qt::Key_Escape);
      return dialog.result();
    });
    session_->window->OnAbout();
    QCOMPARE(title, QStringLiteral("О программе"));
    QVERIFY(labels.contains(QStringLiteral("Версия 2.3.0.0")));
    QVERIFY(labels.contains(QStringLiteral("05.10.2012")));
    QVERIFY(labels.contains(QStringLiteral(
        "Quenmar - Программа расчета дроссель-трансформатора обратноходового преобрзователя на "
        "кольцах")));
    QCOMPARE(okText, QStringLiteral("OK"));  // Latin letters
    QVERIFY(hasIcon);
  }

  void applicationIconHasThreeSizes() {
    const QIcon icon = ApplicationIcon();
    for (int size : {48, 32, 16}) {
      QVERIFY(icon.availableSizes().contains(QSize(size, size)));
      const QImage image = icon.pixmap(size, size).toImage();
      QCOMPARE(image.size(), QSize(size, size));
      // A ring: opaque paint on the body, see-through in the hole's centre.
      QVERIFY(qAlpha(image.pixel(size / 2, size / 2)) < 64);
      QVERIFY(qAlpha(image.pixel(size / 2, size / 2 + size * 34 / 100)) > 192);
    }
  }

  void f1OpensHelpFromAnyWindow() {
    session_->folder.write(QStringLiteral("ReadMe.txt"), Cp1251(QStringLiteral("Справка")));

    HelpSeen fromMain;
    ExpectHelp(fromMain);
    QTest::keyClick(session_->window.get(), Qt::Key_F1);
    QVERIFY(fromMain.shown);
    QCOMPARE(fromMain.text, QStringLiteral("Справка"));

    // A held key repeats: the repeats open no further help window.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(session_->window.get(), &repeat);

    // With Shift, Ctrl or Alt F1 is not the help key.
    for (Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
      QTest::keyClick(session_->window.get(), Qt::Key_F1, m);
    // The first F1 used up the only queued handler, and 0 shows nothing is left over for the
    // clamper part.
    QCOMPARE(ClearModalHandlers(), 0);

    // In another window of the program, here an edit of the clamper window.
    HelpSeen fromClamper;
    // The help handler is queued from inside the clamper's handler, so it answers the help window
    // that F1 opens while the clamper window is still modal; reject then closes the clamper
    // window.
    QueueModalHandler([&fromClamper](QDialog& dialog) {
      ExpectHelp(fromClamper);
      auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("id1004"));
      QTest::keyClick(edit, Qt::Key_F1);
      dialog.reject();
      return dialog.result();
    });
    session_->window->OnClamper();
    QVERIFY(fromClamper.shown);
    QCOMPARE(fromClamper.title, QStringLiteral("Помощь"));
  }
};

QTEST_MAIN(HelpAboutTest)
#include "help_about_test.moc"
