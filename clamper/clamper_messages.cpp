// The clamper's refusals in Russian, naming the inputs by the window's captions.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "clamper/clamp.h"

namespace quenmar::clamper {
namespace {

using CI = ClampInput;

// Caption of each input as the window labels it.
constexpr std::array<std::string_view, static_cast<std::size_t>(CI::Count)> kCaptions{
    "Отраженное напряжение",  "Амплитуда выброса",      "Амплитуда тока",
    "Индуктивность рассеяния", "Частота преобразования", "Эквивалентная емкость",
    "Емкость конденсатора",   "Индуктивность L1",       "Период колебаний по L1",
    "Период колебаний по Ls",
};

// Uref, Ipk and L1 are results of the transformer calculation.
bool ComesFromDesign(CI i) { return i == CI::Uref || i == CI::Ipk || i == CI::L1; }

// Splits a failure's space-separated subject and maps each symbol to its ClampInput, keeping the
// order given. For example, "Ls Ipk Uclamp" gives Ls, Ipk, Uclamp. A symbol no input has is
// skipped.
std::vector<CI> Inputs(std::string_view symbols) {
  std::vector<CI> inputs;
  while (!symbols.empty()) {
    const std::size_t end = symbols.find(' ');
    const std::string_view symbol = symbols.substr(0, end);
    for (std::size_t i = 0; i < kCaptions.size(); ++i)
      if (ClampInputSymbol(static_cast<CI>(i)) == symbol) inputs.push_back(static_cast<CI>(i));
    // npos means the last symbol has just been read, so the loop ends; otherwise it skips past the
    // space.
    symbols = end == std::string_view::npos ? std::string_view() : symbols.substr(end + 1);
  }
  return inputs;
}

std::string Quoted(CI i) { return "\"" + std::string(kCaptions[static_cast<std::size_t>(i)]) + "\""; }

std::string QuotedList(const std::vector<CI>& inputs) {
  std::string s;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    // Joins with commas and puts "и" before the last item, so three inputs give "A", "B" и "C".
    // One input gives just its quoted caption, and none gives an empty string.
    if (i > 0) s += (i + 1 == inputs.size()) ? " и " : ", ";
    s += Quoted(inputs[i]);
  }
  return s;
}

// The caller's description carries no final period; it is added here before the fixed middle line.
std::string Stopped(std::string_view what, std::string_view fix) {
  std::string m(what);
  m += ".\nРасчет прерван.\n";
  m += fix;
  return m;
}

}  // namespace

std::string Message(const common::Failure<ClampReason>& failure) {
  const std::vector<CI> inputs = Inputs(failure.subject);
  // An empty or unrecognised subject falls back to Uref, so the single-input messages still name a
  // field.
  const CI first = inputs.empty() ? CI::Uref : inputs.front();
  switch (failure.reason) {
    case ClampReason::NotFinite:
      return Stopped("Значение в поле " + Quoted(first) + " не является конечным числом",
                     "Введите в поле " + Quoted(first) + " обычное десятичное число.");
    // Inputs supplied by the transformer calculation also get the hint to run that calculation
    // again.
    case ClampReason::NotPositive:
      return Stopped("Значение в поле " + Quoted(first) + " не больше нуля",
                     ComesFromDesign(first)
                         ? "Выполните расчет трансформатора в основном окне или введите в поле " +
                               Quoted(first) + " число больше нуля."
                         : "Введите в поле " + Quoted(first) + " число больше нуля.");
    case ClampReason::NoTotalCapacitance:
      return Stopped("Суммарная емкость конденсатора и стоковой цепи не больше нуля",
                     "Введите в поле " + Quoted(CI::Cclamp) + " число больше нуля.");
    case ClampReason::OutOfRange:
      return Stopped("Расчет выходит за пределы представимых чисел",
                     "Проверьте порядок величин в полях " + QuotedList(inputs) + ".");
    case ClampReason::SpikeTooSmall:
      return Stopped("Амплитуда выброса слишком мала по сравнению с отраженным напряжением",
                     "Проверьте значения в полях " + QuotedList(inputs) + ".");
  }
  // Reached only for a reason value outside the cases above; it gives an empty message.
  return {};
}

}  // namespace quenmar::clamper
