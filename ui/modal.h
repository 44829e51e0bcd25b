// Every modal window of the program (message boxes included) runs through
// RunModal, so tests can answer it without a person.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QWidget;

namespace quenmar::ui {

// Receives the dialog, already initialised and shown, instead of a user;
// returns the dialog's result (QDialog::Accepted, QMessageBox::Ok ...).
using ModalHandler = std::function<int(QDialog&)>;

// Test seam: queued handlers answer the next modal windows, in order.
void QueueModalHandler(ModalHandler handler);
// Drops handlers that were queued but not used; returns how many were left.
int ClearModalHandlers();
// Test seam: answers every modal window that finds the queue empty (so an
// unexpected window cannot block a test). An empty function removes it.
void SetFallbackModalHandler(ModalHandler handler);

// exec(), or the first queued handler (else the fallback) when there is one.
int RunModal(QDialog& dialog);

// Modal message box without icon: OK, or OK and Cancel. Returns
// QMessageBox::Ok or QMessageBox::Cancel.
int ShowMessage(QWidget* parent, const QString& title, const QString& text,
                bool okCancel = false);
// The same box with OK and Cancel labelled by what they do. Returns
// QMessageBox::Ok or QMessageBox::Cancel.
int AskMessage(QWidget* parent, const QString& title, const QString& text, const QString& okText,
               const QString& cancelText);

}  // namespace quenmar::ui
