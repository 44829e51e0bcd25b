/*
 * Builds the texts of the stop messages from two constant tables. A stop reason selects its row of
 * kStopTexts by the reason's value. Its message is that row's "wrong" sentence, then kStopped,
 * then its "fix" sentence, with each '#' replaced by the winding's row number. A NotFinite stop
 * goes through the record field it names instead. That field is matched against the field ranges
 * of kInputCaptions, which gives both the field's caption and the row number. A field outside
 * every range falls back to the Undefined message.
 */
#include "present/stop_messages.h"

#include "calc/design.h"
#include <array>

namespace quenmar::present {
namespace {

// The leading and trailing newlines put the stop notice on a line of its own, between the sentence
// of what is wrong and the sentence of what to correct.
constexpr std::string_view kStopped = "\nРасчеты прерваны.\n";
// Every occurrence is replaced, so a text that names the row twice gets the number twice.
constexpr char kRowMark = '#';  // replaced by the secondary winding's row number

// One row per stop reason; reason is kept only so that StopTextsInOrder can check the table's
// order at compile time.
struct StopText {
  calc::StopReason reason;
  std::string_view wrong;  // what is wrong, one sentence
  std::string_view fix;    // what to correct, naming the field by its caption
};

// Indexed directly by the reason's numeric value, so the rows must follow the enum order with no
// gaps. The array size equals StopReason::Count, so a row added to the enum without one here fails
// the order check below.
constexpr std::array<StopText, static_cast<std::size_t>(calc::StopReason::Count)> kStopTexts{{
    {calc::StopReason::FieldStrength, "Напряженность магнитного поля получается слишком велика.",
     "Выберите сердечник с меньшей проницаемостью\nили выберите сердечник большего размера."},
    {calc::StopReason::Frequency, "Частота преобразования должна быть больше нуля.",
     "Укажите частоту преобразования, кГц."},
    {calc::StopReason::StackCount, "Число колец в пакете должно быть больше нуля.",
     "Укажите число колец в пакете."},
    {calc::StopReason::InnerDiameter, "Внутренний диаметр кольца должен быть больше нуля.",
     "Выберите другой сердечник или укажите внутренний диаметр, мм."},
    {calc::StopReason::CrossSection, "Площадь сечения магнитопровода должна быть больше нуля.",
     "Выберите другой сердечник или укажите площадь сечения магнитопровода Ae, мм2."},
    {calc::StopReason::PathLength, "Длина средней линии должна быть больше нуля.",
     "Выберите другой сердечник или укажите длину средней линии le, мм."},
    {calc::StopReason::NoMaterial, "Материал кольца не найден в каталоге.",
     "Выберите материал кольца из списка."},
    {calc::StopReason::NominalSupply, "Номинальное напряжение питания должно быть больше нуля.",
     "Укажите питание (мин., ном., макс.), В."},
    {calc::StopReason::MaximumSupply, "Максимальное напряжение питания должно быть больше нуля.",
     "Укажите питание (мин., ном., макс.), В."},
    {calc::StopReason::FirstOutputVoltage, "Сумма Uном, В и Ud f, В обмотки 1 должна быть больше нуля.",
     "Укажите Uном, В и Ud f, В обмотки 1."},
    {calc::StopReason::NegativeCurrent, "Ток I ном, А обмотки # не может быть отрицательным.",
     "Укажите I ном, А обмотки #."},
    {calc::StopReason::NoOutputPower, "Выходная мощность должна быть больше нуля.",
     "Укажите Uном, В и I ном, А выходных обмоток."},
    {calc::StopReason::ContinuityTooHigh, "Неразрывность тока должна быть меньше 100 %.",
     "Укажите неразрывность тока, %."},
    {calc::StopReason::ContinuityTooLow, "Неразрывность тока должна быть больше -100 %.",
     "Укажите неразрывность тока, %."},
    {calc::StopReason::ReflectedVoltage, "Отраженное напряжение должно быть больше нуля.",
     "Укажите отраженное напряжение, не более, В."},
    {calc::StopReason::AutoReflectedVoltage,
     "Макс. допуст. напряжение на ключе должно быть больше максимального напряжения питания.",
     "Укажите макс. допуст. напряжение на ключе, В или снимите флажок «Авто»."},
    {calc::StopReason::CurrentDensity, "Плотность тока должна быть больше нуля.",
     "Укажите плотность тока, А/мм2."},
    {calc::StopReason::PrimaryDiameter, "Диаметр провода первичной обмотки должен быть больше нуля.",
     "Укажите диаметр провода первичной обмотки или снимите флажок "
     "«Использовать диаметры проводов»."},
    {calc::StopReason::SecondaryDiameter, "Диаметр провода обмотки # должен быть больше нуля.",
     "Укажите диаметр провода обмотки # или снимите флажок «Использовать диаметры проводов»."},
    {calc::StopReason::NoPrimaryVoltageRds,
     "При минимальном напряжении питания на первичной обмотке не остается напряжения.",
     "Увеличьте питание (мин., ном., макс.), В или уменьшите сопротивление канала Rds(on), Ом."},
    {calc::StopReason::NoPrimaryVoltageUnas,
     "При минимальном напряжении питания на первичной обмотке не остается напряжения.",
     "Увеличьте питание (мин., ном., макс.), В или уменьшите напряжение насыщения Uнас., В."},
    {calc::StopReason::NoSecondaryTurns, "Число витков обмотки 1 получается равным нулю.",
     "Выберите сердечник большего размера или с большей проницаемостью,\n"
     "увеличьте неразрывность тока, % или уменьшите частоту преобразования, кГц."},
    {calc::StopReason::NoPrimaryTurns, "Число витков первичной обмотки получается равным нулю.",
     "Увеличьте отраженное напряжение, не более, В или проверьте Uном, В и Ud f, В обмотки 1."},
    {calc::StopReason::DutyCycle,
     "Коэф. заполн. импульса при минимальном напряжении питания получается не меньше 1.",
     "Увеличьте питание (мин., ном., макс.), В или уменьшите отраженное напряжение, не более, В."},
    {calc::StopReason::Undefined, "Результаты расчета для этих исходных данных не определены.",
     "Проверьте исходные данные."},
    // The input's own caption makes this text (NotFiniteMessage).
    {calc::StopReason::NotFinite, "", ""},
}};

// Returns true only if row i holds the reason whose value is i, which is what the direct indexing
// in StopMessage relies on.
constexpr bool StopTextsInOrder() {
  for (std::size_t i = 0; i < kStopTexts.size(); ++i)
    if (static_cast<std::size_t>(kStopTexts[i].reason) != i) return false;
  return true;
}
// Evaluated at compile time, so a reordered or missing row stops the build rather than showing a
// wrong message.
static_assert(StopTextsInOrder(), "kStopTexts must list every reason in order");

// The captions of the inputs that a run converts, for the message about a
// number that is not finite. A column of the secondary table has one caption
// for its five rows.
struct InputCaption {
  // The first record field of the range; the range covers the rows consecutive fields starting
  // here.
  record::Field first;
  // 1 for a single field, 3 for the supply triple starting at Umin, kSecondaryCount for a column
  // of the secondary table.
  std::size_t rows;
  // The caption quoted in the message, without a row number.
  std::string_view caption;
  // What to correct; '#' becomes the row number within the range.
  std::string_view fix;
};

// Searched in order by NotFiniteMessage; the ranges are expected not to overlap, since the first
// matching entry wins.
constexpr std::array<InputCaption, 16> kInputCaptions{{
    {record::Field::ID, 1, "Внутренний диаметр, мм",
     "Выберите другой сердечник или укажите внутренний диаметр, мм."},
    {record::Field::Ae, 1, "Площадь сечения магнитопровода",
     "Выберите другой сердечник или укажите площадь сечения магнитопровода Ae, мм2."},
    {record::Field::le, 1, "Длина средней линии",
     "Выберите другой сердечник или укажите длину средней линии le, мм."},
    {record::Field::Umin, 3, "Питание (мин., ном., макс.), В", "Укажите питание (мин., ном., макс.), В."},
    {record::Field::F, 1, "Частота преобразования, кГц", "Укажите частоту преобразования, кГц."},
    {record::Field::Umirror, 1, "Отраженное напряжение, не более, В",
     "Укажите отраженное напряжение, не более, В."},
    {record::Field::Utrmax, 1, "Макс. допуст. напряжение на ключе, В",
     "Укажите макс. допуст. напряжение на ключе, В."},
    {record::Field::j, 1, "Плотность тока, А/мм2", "Укажите плотность тока, А/мм2."},
    {record::Field::Rds, 1, "Сопротивление канала Rds(on), Ом", "Укажите сопротивление канала Rds(on), Ом."},
    {record::Field::Unas, 1, "Напряжение насыщения Uнас., В", "Укажите напряжение насыщения Uнас., В."},
    {record::Field::Iccm, 1, "Неразрывность тока, %", "Укажите неразрывность тока, %."},
    {record::Field::U21, calc::kSecondaryCount, "Uном, В", "Укажите Uном, В обмотки #."},
    {record::Field::I21, calc::kSecondaryCount, "I ном, А", "Укажите I ном, А обмотки #."},
    {record::Field::Ud1, calc::kSecondaryCount, "Ud f, В", "Укажите Ud f, В обмотки #."},
    {record::Field::d11, 1, "Диаметр провода первичной обмотки",
     "Укажите диаметр провода первичной обмотки."},
    {record::Field::d21, calc::kSecondaryCount, "Диаметр провода", "Укажите диаметр провода обмотки #."},
}};

// Appends text to out one character at a time, writing std::to_string(row) in place of each
// kRowMark; other characters pass through unchanged.
void AppendWithRow(std::string& out, std::string_view text, int row) {
  for (char c : text) {
    if (c == kRowMark)
      out += std::to_string(row);
    else
      out += c;
  }
}

}  // namespace

// Gets its result from the kStopTexts row of reason. reason must be one of the listed values below
// Count. row matters only for texts containing '#'.
std::string StopMessage(calc::StopReason reason, int row) {
  // Direct lookup by enum value; StopTextsInOrder guarantees the row matches.
  const StopText& t = kStopTexts[static_cast<std::size_t>(reason)];
  std::string out;
  // E.g. NegativeCurrent with row 2 gives "Ток I ном, А обмотки 2 не может быть отрицательным."
  // and the matching fix for winding 2.
  AppendWithRow(out, t.wrong, row);
  out += kStopped;
  AppendWithRow(out, t.fix, row);
  return out;
}

std::string Message(const common::Failure<calc::StopReason>& stop) {
  // A not-finite stop names its input by the key in subject, and its row is taken from the field's
  // place in its caption range; stop.row is used only for the other reasons.
  if (stop.reason == calc::StopReason::NotFinite) return NotFiniteMessage(record::FieldByKey(stop.subject));
  return StopMessage(stop.reason, stop.row);
}

// Looks up the caption range that holds field, then composes the caption, the winding number for
// secondary columns, the not-finite sentence, kStopped and the fix.
std::string NotFiniteMessage(record::Field field) {
  const auto index = static_cast<std::size_t>(field);
  for (const InputCaption& c : kInputCaptions) {
    const auto first = static_cast<std::size_t>(c.first);
    // A half-open range test: a field belongs to the entry when first <= index < first + rows.
    if (index < first || index >= first + c.rows) continue;
    // The row counts from 1. E.g. I23 lies two fields after I21, so row = 2 + 1 = 3, and the
    // message reads "Значение поля «I ном, А» обмотки 3 не является конечным числом.".
    const int row = static_cast<int>(index - first) + 1;
    std::string out = "Значение поля «";
    out += c.caption;
    out += "»";
    // Only columns of the secondary table name their winding. The supply entry spans three fields,
    // but its rows count differs from kSecondaryCount, so its message names no row.
    if (c.rows == calc::kSecondaryCount) {
      out += " обмотки ";
      out += std::to_string(row);
    }
    out += " не является конечным числом.";
    out += kStopped;
    // The fix gets the same row, so "Укажите I ном, А обмотки #." becomes "... обмотки 3.".
    AppendWithRow(out, c.fix, row);
    return out;
  }
  // A field that no caption covers still yields a complete stop message, the generic one asking to
  // check the inputs.
  return StopMessage(calc::StopReason::Undefined);
}

}  // namespace quenmar::present
