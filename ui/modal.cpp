/*
 * Runs every modal dialog either with exec() for a user or by handing it, already shown, to a test
 * handler. Queued handlers answer one dialog each, first in first out; once the queue is empty, a
 * persistent fallback, when set, answers every dialog. The queue and the fallback are process-wide
 * statics. Message boxes are built in one place, RunMessageBox, which ShowMessage and AskMessage
 * forward to.
 */
#include "ui/modal.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>
#include <deque>
#include <utility>

namespace quenmar::ui {
namespace {

std::deque<ModalHandler>& Queue() {
  static std::deque<ModalHandler> queue;
  return queue;
}

ModalHandler& Fallback() {
  static ModalHandler fallback;
  return fallback;
}

}  // namespace

void QueueModalHandler(ModalHandler handler) { Queue().push_back(std::move(handler)); }

int ClearModalHandlers() {
  const int left = static_cast<int>(Queue().size());
  Queue().clear();
  return left;
}

void SetFallbackModalHandler(ModalHandler handler) { Fallback() = std::move(handler); }

// A queued handler is moved out and consumed, while the fallback is copied, so it stays for the
// next dialog.
int RunModal(QDialog& dialog) {
  ModalHandler handler;
  if (!Queue().empty()) {
    handler = std::move(Queue().front());
    Queue().pop_front();
  } else if (Fallback()) {
    handler = Fallback();
  } else {
    return dialog.exec();
  }
  dialog.setModal(true);
  dialog.show();
  const int result = handler(dialog);
  // A handler may close the dialog itself; otherwise it is hidden here, and setResult stores the
  // handler's answer in result().
  if (dialog.isVisible()) dialog.hide();
  dialog.setResult(result);
  return result;
}

namespace {

// A short «quoted» name or command is read as one piece: its spaces and
// hyphens do not break ("quenmar --user-folder" whole on one line). Long
// quotes (folder paths) still wrap where they must.
constexpr qsizetype kWholeQuoteMax = 40;  // [characters]

// In «quenmar --user-folder» the spaces become no-break spaces and the hyphens non-breaking
// hyphens. A quote is left alone when its closing mark lies more than 40 characters on or it holds
// a slash, and an unclosed « ends the scan.
QString KeepQuotesWhole(const QString& text) {
  QString shown = text;
  qsizetype open = shown.indexOf(QChar(0x00AB));
  while (open >= 0) {
    const qsizetype close = shown.indexOf(QChar(0x00BB), open + 1);
    if (close < 0) break;
    if (close - open <= kWholeQuoteMax && !shown.mid(open, close - open).contains(QLatin1Char('/'))) {
      for (qsizetype i = open + 1; i < close; ++i) {
        if (shown[i] == QLatin1Char(' ')) shown[i] = QChar(QChar::Nbsp);
        else if (shown[i] == QLatin1Char('-')) shown[i] = QChar(0x2011);  // non-breaking hyphen
      }
    }
    open = shown.indexOf(QChar(0x00AB), close + 1);
  }
  return shown;
}

int RunMessageBox(QWidget* parent, const QString& title, const QString& text, bool okCancel,
                  const QString& okText = {}, const QString& cancelText = {}) {
  QMessageBox box(parent);
  box.setIcon(QMessageBox::NoIcon);
  box.setWindowTitle(title);
  box.setTextFormat(Qt::PlainText);
  box.setText(KeepQuotesWhole(text));
  if (okCancel) {
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
  }
  box.setDefaultButton(QMessageBox::Ok);
  for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());  // plain, as the box itself
  if (!okText.isEmpty()) box.button(QMessageBox::Ok)->setText(okText);
  if (okCancel && !cancelText.isEmpty()) box.button(QMessageBox::Cancel)->setText(cancelText);
  const int answer = RunModal(box);
  // A handler's QDialog::Rejected, or any other answer but Ok, becomes Cancel; a box with only OK
  // always reports Ok.
  return okCancel && answer != QMessageBox::Ok ? QMessageBox::Cancel : QMessageBox::Ok;
}

}  // namespace

int ShowMessage(QWidget* parent, const QString& title, const QString& text, bool okCancel) {
  return RunMessageBox(parent, title, text, okCancel);
}

int AskMessage(QWidget* parent, const QString& title, const QString& text, const QString& okText,
               const QString& cancelText) {
  return RunMessageBox(parent, title, text, true, okText, cancelText);
}

}  // namespace quenmar::ui
