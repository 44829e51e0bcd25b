// The about window: the program's name, version and date.
#pragma once

#include <QDialog>
#include <QIcon>
#include <memory>

#include "ui/dialog_layout.h"

namespace quenmar::ui {

// The application icon in 48, 32 and 16 pixels, from the program's resources.
QIcon ApplicationIcon();

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent = nullptr);
  ~AboutDialog() override;

  const DialogLayout& layout() const { return *layout_; }

 private:
  std::unique_ptr<DialogLayout> layout_;
};

}  // namespace quenmar::ui
