// What the ring tool asks of the main window through the session, and the offer to compute Ae
// and le of a core being added from its dimensions.
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QSignalBlocker>
#include <string>

#include "record/number_rule.h"
#include "ring/unknown_ring.h"
#include "ring/ring_messages.h"
#include "ui/main_window.h"
#include "ui/modal.h"
#include "ui/qt_text.h"

namespace quenmar::ui {
namespace {

constexpr int kAddModeBoxId = 1032;
constexpr int kMaterialListId = 1153;

constexpr std::string_view kComputeSectionQuestion =
    "Площадь сечения Ae и длина средней линии le не заданы.\n"
    "Рассчитать их по OD, ID и H как для кольца прямоугольного сечения?\n"
    "Покрытие кольца при этом не учитывается; его толщину можно задать в окне "
    "«Определение кольца» (меню «Инструменты»).";
constexpr std::string_view kComputeAnswer = "Рассчитать";
constexpr std::string_view kCancelAnswer = "Отмена";

}  // namespace

bool MainWindow::SelectMaterial(std::string_view material) {
  auto* list = get<QComboBox>(kMaterialListId);
  const int index = list->findText(ToQString(material), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) return false;
  {
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(index);
  }
  if (get<QCheckBox>(kAddModeBoxId)->isChecked()) {
    LoadFromControls();
    session_->record()[record::Field::mater] = std::string(material);
    ShowInControls();
    return true;
  }
  OnMaterialSelected();
  return true;
}

void MainWindow::FillNewCoreData(const cores::CoreRecord& data) {
  auto* addModeBox = get<QCheckBox>(kAddModeBoxId);
  if (!addModeBox->isChecked()) {
    {
      const QSignalBlocker quiet(addModeBox);
      addModeBox->setChecked(true);
    }
    OnAddModeToggled();  // frees the fields and the name as a click on the box does
  }
  LoadFromControls();
  session_->record()[record::Field::OD] = data.OD;
  session_->record()[record::Field::ID] = data.ID;
  session_->record()[record::Field::H] = data.H;
  session_->record()[record::Field::Ae] = data.Ae;
  session_->record()[record::Field::le] = data.le;
  ShowInControls();
}

bool MainWindow::OfferComputedSection(cores::CoreRecord& core) {
  if (AskMessage(this, ToQString(present::kMessageTitle), ToQString(kComputeSectionQuestion), ToQString(kComputeAnswer),
                 ToQString(kCancelAnswer)) != QMessageBox::Ok)
    return false;
  // The fields' own number rule, as the check of a new core reads them.
  std::string od = core.OD, id = core.ID, h = core.H;
  const auto ring = ring::RingFromDimensions({record::ConvertNumber(od), record::ConvertNumber(id), record::ConvertNumber(h)});
  if (!ring) {
    ShowMessage(this, ToQString(present::kMessageTitle), ToQString(ring::Message(ring.failure())));
    return false;
  }
  core.Ae = session_->record()[record::Field::Ae] = ring::CoreDataText(ring->RingAe_mm2());
  core.le = session_->record()[record::Field::le] = ring::CoreDataText(ring->le_mm);
  ShowInControls();
  return true;
}

}  // namespace quenmar::ui
