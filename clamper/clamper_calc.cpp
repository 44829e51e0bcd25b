#include "clamper/clamper_calc.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

#include "common/format.h"
#include "record/number_rule.h"
#include "record/record.h"

namespace quenmar::clamper {
namespace {

using CF = ClampField;

constexpr std::array<ClampFieldInfo, kClampFieldCount> kClampFields{{
    {CF::Uref, "Uref"},   {CF::Uclamp, "Uclamp"}, {CF::Ipk, "Ipk"},
    {CF::Ls, "Ls"},       {CF::F, "F"},           {CF::Ceq, "Ceq"},
    {CF::Cclamp, "Cclamp"}, {CF::L1, "L1"},       {CF::L1unit, "L1unit"},
    {CF::TL1, "TL1"},     {CF::TLs, "TLs"},       {CF::Result, ""},
    {CF::Resistor, ""},   {CF::ResistorPower, ""}, {CF::Diode, ""},
    {CF::FastResistor, ""}, {CF::FastResistorPower, ""}, {CF::CeqFound, ""},
    {CF::LsFound, ""},    {CF::ResultCaption, ""}, {CF::ResultUnit, ""},
}};

constexpr bool ClampTableIsInFieldOrder() {
  for (std::size_t i = 0; i < kClampFields.size(); ++i)
    if (static_cast<std::size_t>(kClampFields[i].field) != i) return false;
  return true;
}
static_assert(ClampTableIsInFieldOrder(), "kClampFields must list every field in ClampField order");

constexpr bool ClampSymbolsAreDistinct() {
  for (std::size_t i = 0; i < kClampFields.size(); ++i) {
    if (IsClampInput(kClampFields[i].field) == kClampFields[i].symbol.empty()) return false;
    for (std::size_t k = i + 1; k < kClampFields.size(); ++k)
      if (!kClampFields[i].symbol.empty() && kClampFields[i].symbol == kClampFields[k].symbol)
        return false;
  }
  return true;
}
static_assert(ClampSymbolsAreDistinct(), "every input, and only an input, has a symbol of its own");

constexpr std::array<ClampExchange, 10> kExchange{{
    {record::Field::Uref, CF::Uref, false},     {record::Field::L1, CF::L1, false},
    {record::Field::L1_unit, CF::L1unit, false}, {record::Field::Ipk, CF::Ipk, false},
    {record::Field::F, CF::F, false},           {record::Field::Uclamp, CF::Uclamp, true},
    {record::Field::Ceq, CF::Ceq, true},        {record::Field::Ls, CF::Ls, true},
    {record::Field::TL1, CF::TL1, true},        {record::Field::TLs, CF::TLs, true},
}};

// Caption of each input as the window labels it, for the messages.
std::string_view Caption(CF f) {
  switch (f) {
    case CF::Uref: return "Отраженное напряжение";
    case CF::Uclamp: return "Амплитуда выброса";
    case CF::Ipk: return "Амплитуда тока";
    case CF::Ls: return "Индуктивность рассеяния";
    case CF::F: return "Частота преобразования";
    case CF::Ceq: return "Эквивалентная емкость";
    case CF::Cclamp: return "Емкость конденсатора";
    case CF::L1: return "Индуктивность L1";
    case CF::TL1: return "Период колебаний по L1";
    case CF::TLs: return "Период колебаний по Ls";
    default: return "";
  }
}

// Uref, Ipk and L1 are results of the transformer calculation.
bool ComesFromDesign(CF f) { return f == CF::Uref || f == CF::Ipk || f == CF::L1; }

std::string Quoted(CF f) { return "\"" + std::string(Caption(f)) + "\""; }

std::string Message(std::string_view what, std::string_view fix) {
  std::string m(what);
  m += ".\nРасчет прерван.\n";
  m += fix;
  return m;
}

std::string QuotedList(std::initializer_list<CF> inputs) {
  std::string s;
  std::size_t i = 0;
  for (CF f : inputs) {
    if (i > 0) s += (i + 1 == inputs.size()) ? " и " : ", ";
    s += Quoted(f);
    ++i;
  }
  return s;
}

using Stop = std::optional<std::string>;
using Checks = std::initializer_list<std::pair<CF, double>>;

Stop RequireFinite(CF f, double v) {
  if (std::isfinite(v)) return std::nullopt;
  return Message("Значение в поле " + Quoted(f) + " не является конечным числом",
                 "Введите в поле " + Quoted(f) + " обычное десятичное число.");
}

Stop RequirePositive(CF f, double v) {
  if (v > 0) return std::nullopt;
  std::string fix = "Введите в поле " + Quoted(f) + " число больше нуля.";
  if (ComesFromDesign(f))
    fix = "Выполните расчет трансформатора в основном окне или введите в поле " + Quoted(f) +
          " число больше нуля.";
  return Message("Значение в поле " + Quoted(f) + " не больше нуля", fix);
}

// An intermediate value or result that over- or underflowed although every
// input passed its own check.
Stop RequireFiniteStep(double v, std::initializer_list<CF> inputs, bool positive = false) {
  if (std::isfinite(v) && (!positive || v > 0)) return std::nullopt;
  return Message("Расчет выходит за пределы представимых чисел",
                 "Проверьте порядок величин в полях " + QuotedList(inputs) + ".");
}

// ln((Uref + dU) / Uref): the ratio must be above 1 or the discharge
// resistor divides by a zero logarithm.
Stop RequireLogOfRatio(double lnRatio, std::initializer_list<CF> inputs) {
  if (std::isfinite(lnRatio) && lnRatio > 0) return std::nullopt;
  return Message("Амплитуда выброса слишком мала по сравнению с отраженным напряжением",
                 "Проверьте значения в полях " + QuotedList(inputs) + ".");
}

// The capacitor [nF] with as many decimals as its size warrants.
std::string CapacitorText(double c) {
  if (c < 10) return common::Fixed(c, 3);
  if (c <= 100) return common::Fixed(c, 1);
  return common::Fixed(c, 0);
}

std::string_view DiodeFor(double ipk) {
  if (ipk <= 1.5) return "FR107";
  if (ipk < 3) return "FR207";
  if (ipk <= 5) return "FR307";
  return "FR607";
}

Stop Fail(ClamperFields& fields, std::initializer_list<CF> written, std::string message) {
  for (CF f : written) fields[f].clear();
  return message;
}

// Energy into the clamp per cycle sets the resistor that drains it at the
// voltage ripple dU on top of the reflected voltage [kΩ, W].
struct Drain {
  double r, p;
};

Stop DirectMode(ClamperFields& fields, double uref, double uclamp, double ipk, double ls, double f,
                double ceq) {
  const auto written = {CF::Result, CF::Resistor, CF::ResistorPower, CF::Diode, CF::FastResistor, CF::FastResistorPower};
  auto fail = [&](std::string m) { return Fail(fields, written, std::move(m)); };

  for (auto [field, v] : Checks{{CF::Uref, uref}, {CF::Uclamp, uclamp}, {CF::Ipk, ipk},
                          {CF::Ls, ls}, {CF::F, f}, {CF::Ceq, ceq}})
    if (auto stop = RequireFinite(field, v)) return fail(*stop);
  for (auto [field, v] : Checks{{CF::Uref, uref}, {CF::Uclamp, uclamp}, {CF::Ipk, ipk},
                          {CF::Ls, ls}, {CF::F, f}})
    if (auto stop = RequirePositive(field, v)) return fail(*stop);

  const double c0 = ls * ipk * ipk / (uclamp * uclamp);  // [µF]
  if (auto stop = RequireFiniteStep(c0, {CF::Ls, CF::Ipk, CF::Uclamp}, true)) return fail(*stop);
  const double c = 1000 * c0 - ceq / 1000;  // [nF], the drain capacitance is in parallel
  if (auto stop = RequireFiniteStep(c, {CF::Ls, CF::Ipk, CF::Uclamp, CF::Ceq})) return fail(*stop);

  const double du = 0.2 * uclamp;
  const double ln1 = std::log((uref + du) / uref);
  const double ln2 = std::log((uref + uclamp) / uref);
  if (auto stop = RequireLogOfRatio(ln1, {CF::Uclamp, CF::Uref})) return fail(*stop);
  if (auto stop = RequireLogOfRatio(ln2, {CF::Uclamp, CF::Uref})) return fail(*stop);
  const Drain ripple{1 / (ln1 * f * c0), (du * du / 2 + du * uref) * c0 * f * 0.0015};
  const Drain fast{1 / (ln2 * f * c0), (uclamp * uclamp / 2 + uclamp * uref) * c0 * f * 0.001};
  for (double v : {ripple.r, ripple.p, fast.r, fast.p})
    if (auto stop = RequireFiniteStep(v, {CF::Uref, CF::Uclamp, CF::Ls, CF::Ipk, CF::F}))
      return fail(*stop);

  fields[CF::Result] = CapacitorText(c);
  fields[CF::Cclamp] = fields[CF::Result];
  fields[CF::Resistor] = common::Fixed(ripple.r, 3);
  fields[CF::ResistorPower] = common::Fixed(ripple.p, 3);
  fields[CF::FastResistor] = common::Fixed(fast.r, 3);
  fields[CF::FastResistorPower] = common::Fixed(fast.p, 3);
  fields[CF::Diode] = DiodeFor(ipk);
  return std::nullopt;
}

Stop ReverseMode(ClamperFields& fields, double uref, double ipk, double ls, double f, double cclamp,
                 double ceq) {
  const auto written = {CF::Result, CF::Resistor, CF::ResistorPower, CF::Diode};
  auto fail = [&](std::string m) { return Fail(fields, written, std::move(m)); };

  for (auto [field, v] : Checks{{CF::Uref, uref}, {CF::Ipk, ipk}, {CF::Ls, ls}, {CF::F, f},
                          {CF::Ceq, ceq}, {CF::Cclamp, cclamp}})
    if (auto stop = RequireFinite(field, v)) return fail(*stop);
  for (auto [field, v] : Checks{{CF::Uref, uref}, {CF::Ipk, ipk}, {CF::Ls, ls}, {CF::F, f}})
    if (auto stop = RequirePositive(field, v)) return fail(*stop);

  const double ct = ceq / 1000000 + cclamp / 1000;  // [µF]
  if (!(ct > 0))
    return fail(Message("Суммарная емкость конденсатора и стоковой цепи не больше нуля",
                        "Введите в поле " + Quoted(CF::Cclamp) + " число больше нуля."));
  const double u = ipk * std::sqrt(ls / ct);  // [V]
  if (auto stop = RequireFiniteStep(u, {CF::Ipk, CF::Ls, CF::Cclamp, CF::Ceq}, true))
    return fail(*stop);

  const double du = 0.2 * u;
  const double ln1 = std::log((uref + du) / uref);
  if (auto stop = RequireLogOfRatio(ln1, {CF::Cclamp, CF::Ls, CF::Ipk, CF::Uref}))
    return fail(*stop);
  const Drain ripple{1 / (ln1 * f * ct), (du * du / 2 + du * uref) * ct * f * 0.0015};
  for (double v : {ripple.r, ripple.p})
    if (auto stop = RequireFiniteStep(v, {CF::Uref, CF::Ipk, CF::Ls, CF::F, CF::Cclamp}))
      return fail(*stop);

  fields[CF::Result] = common::Fixed(u, 1);
  fields[CF::Resistor] = common::Fixed(ripple.r, 3);
  fields[CF::ResistorPower] = common::Fixed(ripple.p, 3);
  fields[CF::Diode] = DiodeFor(ipk);
  return std::nullopt;
}

}  // namespace

std::span<const ClampFieldInfo, kClampFieldCount> ClampFields() { return kClampFields; }

void CopyDesignIn(const record::DesignRecord& design, ClamperFields& fields) {
  for (const ClampExchange& e : kExchange) fields[e.clamper] = design[e.design];
}

void HandBackToDesign(const ClamperFields& fields, record::DesignRecord& design) {
  for (const ClampExchange& e : kExchange)
    if (e.handedBack) design[e.design] = fields[e.clamper];
}

void ApplyClampMode(ClamperFields& fields) {
  const bool reverse = fields.mode == 1;
  fields[CF::ResultCaption] = reverse ? "Амплитуда выброса" : "Емкость конденсатора";
  fields[CF::ResultUnit] = reverse ? "В" : "нФ";
}

std::optional<std::string> CalcClamp(ClamperFields& fields) {
  // All seven inputs are read in both modes, so each shows a point afterwards.
  const double uref = record::ConvertNumber(fields[CF::Uref]);
  const double uclamp = record::ConvertNumber(fields[CF::Uclamp]);
  const double ipk = record::ConvertNumber(fields[CF::Ipk]);
  const double ls = record::ConvertNumber(fields[CF::Ls]);
  const double f = record::ConvertNumber(fields[CF::F]);
  const double cclamp = record::ConvertNumber(fields[CF::Cclamp]);
  const double ceq = record::ConvertNumber(fields[CF::Ceq]);
  if (fields.mode == 1) return ReverseMode(fields, uref, ipk, ls, f, cclamp, ceq);
  return DirectMode(fields, uref, uclamp, ipk, ls, f, ceq);
}

std::optional<std::string> CalcParasitics(ClamperFields& fields, bool transferToInputs) {
  const auto written = {CF::CeqFound, CF::LsFound};
  auto fail = [&](std::string m) { return Fail(fields, written, std::move(m)); };

  double l1 = record::ConvertNumber(fields[CF::L1]);
  const double tl1 = record::ConvertNumber(fields[CF::TL1]);
  const double tls = record::ConvertNumber(fields[CF::TLs]);
  for (auto [field, v] : Checks{{CF::L1, l1}, {CF::TL1, tl1}, {CF::TLs, tls}})
    if (auto stop = RequireFinite(field, v)) return fail(*stop);
  for (auto [field, v] : Checks{{CF::L1, l1}, {CF::TL1, tl1}})
    if (auto stop = RequirePositive(field, v)) return fail(*stop);

  if (fields[CF::L1unit] == "мГн") l1 *= 1000;  // [µH]
  // T = 2π √(L C): the drain capacitance rings with L1 at TL1 [pF] and with
  // the leakage inductance at the shorter TLs [µH].
  const double ceq = tl1 * tl1 / (4 * std::numbers::pi * std::numbers::pi * l1) * 1000000;
  const double ls = l1 * tls * tls / (tl1 * tl1);
  for (double v : {l1, ceq, ls})
    if (auto stop = RequireFiniteStep(v, {CF::L1, CF::TL1, CF::TLs})) return fail(*stop);

  fields[CF::CeqFound] = common::Fixed(ceq, 2);
  fields[CF::LsFound] = common::Fixed(ls, 2);
  if (transferToInputs) {
    fields[CF::Ceq] = fields[CF::CeqFound];
    fields[CF::Ls] = fields[CF::LsFound];
  }
  return std::nullopt;
}

}  // namespace quenmar::clamper
