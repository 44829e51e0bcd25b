// The Russian texts of the simulation's failures.
#include "common/quantity_names.h"
#include "spice/comparison.h"
#include "spice/magnetic.h"
#include "spice/spice_reason.h"

namespace quenmar::spice {

namespace {

std::string Number(double v) {
  std::string s = std::to_string(v);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

// Maps each reason to user text. NotInstalled and SimulatorFailed insert f.subject, which
// RunNetlist fills with the program path or the log's last non-blank line. WorkFolder appends the
// system error's message when there is one.
std::string Message(const common::Failure<SpiceReason>& f) {
  switch (f.reason) {
    case SpiceReason::DesignStopped:
      return "Расчет прерван: моделировать нечего. Исправьте исходные данные и выполните расчет.";
    case SpiceReason::NoOffTime:
      return "При выбранном напряжении питания коэффициент заполнения не оставляет времени "
             "на обратный ход: схему моделировать нельзя.";
    case SpiceReason::NoResistance:
      return "Сопротивление обмоток неизвестно: у сердечника нет размеров кольца или обмотка "
             "не помещается в окно. Проверьте расчет намотки (окно «Намотка и нагрев»).";
    case SpiceReason::Leakage:
      // The range shown comes from the same kLeakageLowest and kLeakageHighest constants the
      // settings are checked against.
      return "Индуктивность рассеяния задается в процентах от L1: от " + Number(kLeakageLowest) + " до " +
             Number(kLeakageHighest) + ".";
    case SpiceReason::NotInstalled:
      return "Не удалось запустить симулятор «" + f.subject +
             "». Установите ngspice (sudo apt install ngspice) или укажите путь к программе.";
    case SpiceReason::WorkFolder:
      return "Не удалось создать временную папку для файлов симулятора" +
             (f.system ? ": " + f.system.message() : std::string()) + ".";
    case SpiceReason::NoConvergence:
      return "Моделирование не сошлось (ngspice: шаг по времени стал слишком мал). "
             "Попробуйте другую точку питания, линейную модель сердечника или большую индуктивность рассеяния.";
    case SpiceReason::TimeLimit:
      return "Моделирование не уложилось в отведенное время и остановлено.";
    case SpiceReason::Cancelled:
      return "Моделирование отменено.";
    case SpiceReason::SimulatorFailed:
      return "Симулятор завершился с ошибкой" + (f.subject.empty() ? std::string(".") : ": " + f.subject);
    case SpiceReason::UnreadableOutput:
      return "Не удалось прочитать результаты симулятора (файл raw отсутствует или поврежден).";
  }
  // Reached only by a reason value outside the cases listed above.
  return "Моделирование не выполнено.";
}

}  // namespace quenmar::spice

namespace quenmar::spice {

// Builds a comparison row's label. Output quantities carry the row number k straight after their
// symbol, so for row 2 the Irms label begins "I22 ".
std::string QuantityName(const ComparisonRow& r) {
  using namespace common::names;
  const std::string k = std::to_string(r.row);
  const auto text = [](std::string_view s) { return std::string(s); };
  switch (r.quantity) {
    case Quantity::Ipk: return text(Joined<kPeakCurrent, kInAmperes>);
    case Quantity::I1rms: return "I1 " + text(Joined<kRmsWord, kInAmperes>);
    case Quantity::Iin: return text(Joined<kInputCurrent, kInAmperes>);
    case Quantity::Continuity: return text(kContinuity);  // a fraction, as the simulation compares it
    case Quantity::Uout: return text(kOutputVoltage) + k + text(kInVolts);
    case Quantity::Irms: return "I2" + k + " " + text(Joined<kRmsWord, kInAmperes>);
    case Quantity::Ic: return "Ic" + k + text(kInAmperes);
  }
  // A quantity value outside the listed cases gives an empty label.
  return {};
}

}  // namespace quenmar::spice
