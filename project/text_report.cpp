/*
 * Builds the design's text report. Fixed headings and the record's texts are joined in UTF-8 with
 * CR LF line ends and converted once to CP1251, and WriteTextReport writes those bytes to a file.
 * The secondaries appear twice: with voltage and current under the inputs, and with turns and wire
 * under the results. Both lists come from the same used-row walk, so their numbers match.
 */
#include "project/text_report.h"

#include "calc/design.h"
#include <array>
#include <charconv>

namespace quenmar::project {
namespace {

std::string IntText(std::size_t v) {
  // 24 characters hold every decimal digit of a 64-bit size_t (at most 20), so to_chars cannot run
  // out of room and r.ptr marks the end of the text.
  std::array<char, 24> buf;
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return std::string(buf.data(), r.ptr);
}

// The secondaries that are in use: those with a voltage text.
template <class Line>  // Line(number from 1, row index from 0)
void ForEachUsedSecondary(const record::DesignRecord& r, Line line) {
  // n counts only the rows in use, so skipped rows leave no gap in the numbering. With rows 1 and
  // 3 in use, line gets (1, 0) and then (2, 2).
  std::size_t n = 0;
  for (std::size_t k = 0; k < calc::kSecondaryCount; ++k)
    if (!r[record::Secondary(record::Field::U21, k)].empty()) line(++n, k);
}

}  // namespace

std::string ComposeTextReport(const record::DesignRecord& r) {
  using F = record::Field;
  std::string s;
  s += "Исходные данные:\r\n\r\n";
  s += "Тип магнитопровода: " + r[F::core] + "\r\n";
  s += "Материал магнитопровода: " + r[F::mater] + "\r\n";
  s += "Количество магнитопроводов в пакете: " + r[F::stek] + "\r\n";
  s += "Напряжение питания (мин. - макс.): " + r[F::Umin] + " В - " + r[F::Umax] + " В, ";
  // Anything but 0 counts as mains, unlike the calculation, which tests for 1.
  s += r.setevoe != 0 ? "переменного тока\r\n" : "постоянного тока\r\n";
  s += "Частота преобразования: " + r[F::F] + " кГц\r\n";
  s += "Отраженное напряжение: " + r[F::Umirror] + " В\r\n";
  s += "Максимальное допустимое напряжение на ключе: " + r[F::Utrmax] + " В\r\n";
  s += "Плотность тока: " + r[F::j] + " А/мм2\r\n";
  s += "Неразрывность тока: " + r[F::Iccm] + " %\r\n";
  s += "Вторичные напряжения и токи:\r\n";
  ForEachUsedSecondary(r, [&](std::size_t n, std::size_t k) {
    s += IntText(n) + ". " + r[record::Secondary(F::U21, k)] + " Вольт, " + r[record::Secondary(F::I21, k)] +
         " Ампер\r\n";
  });
  s += "\r\nРезультаты расчета:\r\n\r\n";
  s += "Отраженное напряжение: " + r[F::Uref] + "\r\n";
  s += "Выброс напряжения на ключе от Ls не более: " + r[F::Uspike] + "\r\n";
  s += "Магнитная проницаемость, эффективная: " + r[F::mue] + "\r\n";
  s += "Индуктивность сердечника: " + r[F::AL] + " нГн/виток^2\r\n";
  s += "Рассчитанная амплитуда индукции: " + r[F::Bm] + " T\r\n";  // Latin T
  s += "Число витков и диаметр провода первичной обмотки: " + r[F::N1] + " " + r[F::wire1] + "\r\n";
  s += "Число витков и диаметр провода вторичных обмоток х число жил\r\n";  // Cyrillic х
  ForEachUsedSecondary(r, [&](std::size_t n, std::size_t k) {
    s += IntText(n) + ". " + r[record::Secondary(F::N21, k)] + " " + r[record::Secondary(F::wire21, k)] + "\r\n";
  });
  s += "Коэффициент заполнения окна: " + r[F::Kw] + "\r\n";
  // Conversion is the last step, so the Cyrillic literals and the field texts pass through the
  // same rule.
  return common::Utf8ToCp1251(s);
}

common::Status<common::FileError> WriteTextReport(const std::filesystem::path& path, const record::DesignRecord& record) {
  // A failure comes back in the returned status, which names the target path.
  return common::WriteFileBytes(path, ComposeTextReport(record));
}

}  // namespace quenmar::project
