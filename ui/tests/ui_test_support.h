// Helpers shared by the window tests: a scratch folder made current, typing
// that Debian's Qt Test accepts for Cyrillic, and a log that answers and
// records every modal window.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <memory>

class QLineEdit;
class QWidget;

namespace quenmar::ui {
class MainWindow;
}

namespace quenmar::ui::test {

// A fresh temporary folder that is the current folder while the object
// lives, holding a copy of the shipped BaseRingCores.txt unless told not to.
class ScratchFolder {
 public:
  explicit ScratchFolder(bool withLibrary = true);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  QString path() const { return dir_.path(); }
  QString filePath(const QString& name) const { return dir_.filePath(name); }
  void write(const QString& name, const QByteArray& bytes) const;
  QByteArray read(const QString& name) const;  // empty when missing
  bool exists(const QString& name) const;
  // Puts a symbolic link to itself in name's place: a file that is there but
  // that nobody can read, root included (whom permission bits do not stop).
  void makeUnreadable(const QString& name) const;

 private:
  QTemporaryDir dir_;
  QString previous_;
};

// The shipped core library's bytes.
QByteArray ShippedLibrary();

// One modal window that came up while a log was active.
struct ModalSeen {
  QString title;
  QString text;      // the message box text; empty for other windows
  bool okCancel = false;
  bool isMessageBox = false;
  QString okText, cancelText;  // the buttons' captions
};

// Answers every modal window that no queued handler answers: message boxes
// with the next queued answer (QMessageBox::Ok when none is queued), other
// windows with QDialog::Rejected. Records each one.
class ModalLog {
 public:
  ModalLog();
  ~ModalLog();
  ModalLog(const ModalLog&) = delete;
  ModalLog& operator=(const ModalLog&) = delete;

  void answerNext(QMessageBox::StandardButton answer) { answers_.push_back(answer); }
  const QList<ModalSeen>& seen() const { return seen_; }
  QStringList texts() const;   // message box texts in order
  QStringList titles() const;
  void clear() { seen_.clear(); }

 private:
  QList<ModalSeen> seen_;
  std::deque<QMessageBox::StandardButton> answers_;
};

// Types text into w key by key, Cyrillic included.
void TypeText(QWidget* w, const QString& text);
// Focuses the edit, selects all of it and types text over it.
void RetypeText(QLineEdit* edit, const QString& text);

// Builds the main window in the current folder and shows it.
std::unique_ptr<MainWindow> StartMainWindow();

// The usual window test: a scratch folder with the shipped library, every
// modal window logged, and the main window started there (the log then
// forgets what start-up showed).
struct WindowSession {
  WindowSession();
  // Closes the window; returns how many queued modal answers were never used.
  int finish();

  ScratchFolder folder;
  ModalLog log;
  std::unique_ptr<MainWindow> window;
};

}  // namespace quenmar::ui::test
