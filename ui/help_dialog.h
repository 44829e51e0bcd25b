// The help window: ReadMe.txt of the current folder in a read-only text field.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <string>

#include "ui/dialog_layout.h"

namespace quenmar::ui {

inline constexpr const char* kHelpFileName = "ReadMe.txt";

class HelpDialog : public QDialog {
  Q_OBJECT

 public:
  explicit HelpDialog(QWidget* parent = nullptr);
  ~HelpDialog() override;

  // Reads the help file into edit 1016. When it cannot be read, tells the
  // user in an "Ошибка!" box and returns false: the window is then not run.
  bool LoadText();
  QString text() const;

 private:
  std::unique_ptr<DialogLayout> layout_;
};

// The text shown for the bytes of the help file: up to the first zero byte,
// CP1251 decoded, CR LF line ends as line breaks.
QString HelpTextFromBytes(const std::string& bytes);

}  // namespace quenmar::ui
