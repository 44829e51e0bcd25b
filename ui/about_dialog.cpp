#include "ui/about_dialog.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

// The resources are compiled into the static window library, whose object
// the linker would otherwise leave out; registered at the first use.
static void RegisterResources() { Q_INIT_RESOURCE(quenmar); }

namespace quenmar::ui {
namespace {

using K = Kind;

constexpr ControlSpec kControls[] = {
    {K::Icon, 0, "", 11, 17, 20, 20, kLeft},
    {K::Label, 0,
     "Quenmar - Программа расчета дроссель-трансформатора обратноходового преобрзователя на "
     "кольцах",
     40, 10, 200, 24, kCenter},
    {K::Label, 0, "Разработка: команда Quenmar", 75, 70, 130, 8, kLeft},
    {K::DefPushButton, 1, "OK", 115, 85, 50, 16, kCenter | kGroupStart},
    {K::Label, 0, "Версия 2.3.0.0", 115, 40, 50, 8, kCenter},
    {K::Label, 0, "05.10.2012", 120, 55, 40, 8, kCenter},
};
constexpr DialogSpec kDialog{"О программе", 280, 110, kControls};

}  // namespace

QIcon ApplicationIcon() {
  // Made once from its pictures: QIcon::addFile would look through the icon
  // engine plugins for each file, a cost every start would pay.
  static const QIcon icon = [] {
    RegisterResources();
    QIcon made;
    for (int size : {48, 32, 16}) made.addPixmap(QPixmap(QStringLiteral(":/icons/quenmar-%1.png").arg(size)));
    return made;
  }();
  return icon;
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(kDialog.caption));
  layout_ = std::make_unique<DialogLayout>(this, kDialog);
  // The icon of the table, whether or not the application has set its own.
  if (auto* icon = qobject_cast<QLabel*>(layout_->controls().front()))
    icon->setPixmap(ApplicationIcon().pixmap(32, 32));
  connect(layout_->get<QPushButton>(1), &QPushButton::clicked, this, &AboutDialog::accept);
}

AboutDialog::~AboutDialog() = default;

}  // namespace quenmar::ui
