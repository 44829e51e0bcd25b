/*
 * Shows the help file in a read-only multi-line edit laid out from a two-control table. The
 * constructor builds the layout and ties the default button to accept. LoadText has to run before
 * the window is shown: it either fills edit 1016 or tells the user why it could not and returns
 * false. HelpTextFromBytes turns the file's raw bytes into the shown text.
 */
#include "ui/help_dialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <string>
#include <string_view>

#include "common/text_file.h"
#include "ui/modal.h"
#include "ui/qt_text.h"

namespace quenmar::ui {
namespace {

using K = Kind;

constexpr ControlSpec kControls[] = {
    {K::Edit, 1016, "", 7, 7, 386, 240, kMultiLine | kReadOnly | kVScroll},
    {K::DefPushButton, 1, "ОК", 175, 253, 50, 14, kCenter},
};
constexpr DialogSpec kDialog{"Помощь", 400, 275, kControls};

}  // namespace

HelpDialog::HelpDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(kDialog.caption));
  layout_ = std::make_unique<DialogLayout>(this, kDialog);
  connect(layout_->get<QPushButton>(1), &QPushButton::clicked, this, &HelpDialog::accept);
}

HelpDialog::~HelpDialog() = default;

QString HelpTextFromBytes(const std::string& bytes) {
  // find returns npos when there is no zero byte, and min then keeps every byte; ten bytes with a
  // zero at index 4 show bytes 0 to 3.
  const std::string_view shown(bytes.data(), std::min(bytes.find('\0'), bytes.size()));
  const std::string utf8 = common::Cp1251ToUtf8(shown);
  QString text = ToQString(utf8);
  // Only CR LF pairs become single breaks; a lone CR stays in the text.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

bool HelpDialog::LoadText() {
  const common::Result<std::string, common::FileError> bytes = common::ReadFileBytes(kHelpFileName);
  if (!bytes) {
    // A file that is there but cannot be read is told apart from a missing one.
    const QString told =
        bytes.failure().reason == common::FileError::Missing
            ? QStringLiteral("В папке с программой отсутствует файл \"ReadMe.txt\".\n"
                             "Помощь не загружена")
            : QStringLiteral("Файл \"ReadMe.txt\" в папке с программой не удалось прочитать: %1.\n"
                             "Помощь не загружена")
                  .arg(QString::fromStdString(common::ReasonText(bytes.failure())));
    ShowMessage(this, QStringLiteral("Ошибка!"), told);
    return false;
  }
  layout_->get<QPlainTextEdit>(1016)->setPlainText(HelpTextFromBytes(*bytes));
  return true;
}

QString HelpDialog::text() const { return layout_->get<QPlainTextEdit>(1016)->toPlainText(); }


}  // namespace quenmar::ui
