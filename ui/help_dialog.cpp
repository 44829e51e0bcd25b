#include "ui/help_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "common/text_file.h"
#include "ui/main_window.h"
#include "ui/modal.h"

namespace quenmar::ui {
namespace {

using K = Kind;

constexpr ControlSpec kControls[] = {
    {K::Edit, 1016, "", 7, 7, 386, 240, kMultiLine | kReadOnly | kVScroll},
    {K::DefPushButton, 1, "ОК", 175, 253, 50, 14, kCenter},
};
constexpr DialogSpec kDialog{"Помощь", 400, 275, kControls};

// Sees every key press of the application before its window does.
class HelpKeyFilter : public QObject {
 public:
  static constexpr const char* kName = "helpKeyFilter";
  explicit HelpKeyFilter(CQuenmarDlg* main) : QObject(main), main_(main) {
    setObjectName(QString::fromLatin1(kName));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    constexpr Qt::KeyboardModifiers kBlocking = Qt::ShiftModifier | Qt::ControlModifier |
                                               Qt::AltModifier;
    if (key->key() != Qt::Key_F1 || (key->modifiers() & kBlocking) || key->isAutoRepeat())
      return false;
    main_->OnHelp();
    return true;
  }

 private:
  CQuenmarDlg* main_;
};

}  // namespace

CHelpDlg::CHelpDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(kDialog.caption));
  layout_ = std::make_unique<DialogLayout>(this, kDialog);
  connect(layout_->get<QPushButton>(1), &QPushButton::clicked, this, &CHelpDlg::accept);
}

CHelpDlg::~CHelpDlg() = default;

QString HelpTextFromBytes(const std::string& bytes) {
  const std::string_view shown(bytes.data(), std::min(bytes.find('\0'), bytes.size()));
  const std::string utf8 = Cp1251ToUtf8(shown);
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

bool CHelpDlg::LoadText() {
  const std::optional<std::string> bytes = ReadFileBytes(kHelpFileName);
  if (!bytes) {
    ShowMessage(this, QStringLiteral("Ошибка!"),
                QStringLiteral("В папке с программой отсутствует файл \"ReadMe.txt\".\n"
                               "Помощь не загружена"));
    return false;
  }
  layout_->get<QPlainTextEdit>(1016)->setPlainText(HelpTextFromBytes(*bytes));
  return true;
}

QString CHelpDlg::text() const { return layout_->get<QPlainTextEdit>(1016)->toPlainText(); }

void InstallHelpKey(CQuenmarDlg* main) {
  if (main->findChild<QObject*>(QString::fromLatin1(HelpKeyFilter::kName),
                                      Qt::FindDirectChildrenOnly))
    return;
  qApp->installEventFilter(new HelpKeyFilter(main));
}

}  // namespace quenmar::ui
