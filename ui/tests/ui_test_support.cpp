/*
 * Test helpers for the window tests. ScratchFolder makes a temporary folder current for its
 * lifetime and switches back when destroyed. ModalLog installs a fallback modal handler that
 * records each dialog and answers message boxes from a queue. WindowSession builds its members in
 * declaration order: the folder first, so the main window starts inside it, then the log, so modal
 * windows shown at start-up are caught and then cleared.
 */
#include "ui/tests/ui_test_support.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ui/chart_windows.h"
#include "ui/main_window.h"
#include "ui/tool_windows.h"
#include "ui/modal.h"

namespace {

// The window tests hold the chart windows themselves; the program loads them.
const bool kChartWindowsLinked =
    (quenmar::ui::LinkChartWindows({"linked", &quenmar::ui::OpenPlots, &quenmar::ui::OpenSimulation}), true);

}  // namespace

namespace quenmar::ui::test {

// previous_ is read before the body changes the current folder, so the destructor can go back
// there.
ScratchFolder::ScratchFolder(bool withLibrary) : previous_(QDir::currentPath()) {
  QDir::setCurrent(dir_.path());
  if (withLibrary) write(QStringLiteral("BaseRingCores.txt"), ShippedLibrary());
}

ScratchFolder::~ScratchFolder() { QDir::setCurrent(previous_); }

void ScratchFolder::write(const QString& name, const QByteArray& bytes) const {
  QFile file(filePath(name));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    qFatal("cannot write %s", qPrintable(file.fileName()));
  file.write(bytes);
}

QByteArray ScratchFolder::read(const QString& name) const {
  QFile file(filePath(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

bool ScratchFolder::exists(const QString& name) const { return QFile::exists(filePath(name)); }

void ScratchFolder::makeUnreadable(const QString& name) const {
  QFile::remove(filePath(name));
  // The link's target is the bare name, which resolves in the current (scratch) folder to the link
  // itself, so opening it loops and fails. The earlier remove is needed because a link cannot be
  // created over an existing file.
  if (!QFile::link(name, filePath(name))) qFatal("cannot link %s", qPrintable(name));
}

QByteArray ShippedLibrary() {
  QFile file(QStringLiteral(QUENMAR_DATA_DIR "/BaseRingCores.txt"));
  if (!file.open(QIODevice::ReadOnly)) qFatal("shipped core library missing");
  return file.readAll();
}

ModalLog::ModalLog() {
  SetFallbackModalHandler([this](QDialog& dialog) {
    ModalSeen seen;
    seen.title = dialog.windowTitle();
    // Message boxes get the front queued answer, or Ok when the queue is empty. Every other dialog
    // is rejected.
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
      seen.isMessageBox = true;
      // The words as written: a quoted command is shown with non-breaking spaces and hyphens.
      seen.text = box->text().replace(QChar(QChar::Nbsp), QLatin1Char(' ')).replace(QChar(0x2011), QLatin1Char('-'));
      seen.okCancel = box->standardButtons().testFlag(QMessageBox::Cancel);
      seen.okText = box->button(QMessageBox::Ok)->text();
      if (seen.okCancel) seen.cancelText = box->button(QMessageBox::Cancel)->text();
      seen_.push_back(seen);
      QMessageBox::StandardButton answer = QMessageBox::Ok;
      if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
      }
      return static_cast<int>(answer);
    }
    seen_.push_back(seen);
    return static_cast<int>(QDialog::Rejected);
  });
}

// This replaces the handler, whose lambda captures this, so it is not called once the log is gone.
ModalLog::~ModalLog() { SetFallbackModalHandler({}); }

QStringList ModalLog::texts() const {
  QStringList out;
  for (const ModalSeen& s : seen_)
    if (s.isMessageBox) out << s.text;
  return out;
}

QStringList ModalLog::titles() const {
  QStringList out;
  for (const ModalSeen& s : seen_) out << s.title;
  return out;
}

void TypeText(QWidget* w, const QString& text) {
  // QTest::keyClicks asserts on non-Latin-1 text in this Qt build.
  for (QChar c : text)
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void RetypeText(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  // Typing nothing would leave the selection in place, so Delete is what clears it.
  if (text.isEmpty())
    QTest::keyClick(edit, Qt::Key_Delete);
  else
    TypeText(edit, text);
}

std::unique_ptr<MainWindow> StartMainWindow() {
  auto window = std::make_unique<MainWindow>();
  window->show();
  return window;
}

WindowSession::WindowSession() : window(StartMainWindow()) { log.clear(); }

int WindowSession::finish() {
  // The window closes while the log is still installed, so any modal window shown during teardown
  // is still answered and recorded.
  window.reset();
  return ClearModalHandlers();
}

}  // namespace quenmar::ui::test
