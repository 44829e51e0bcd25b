/*
 * Binds the clamper window's text fields to the clamp and ringing calculations. One constant table
 * gives each field its input symbol. A second table pairs ten fields with design-record fields,
 * used for copying values in and handing them back. CalcClamp and CalcParasitics parse their
 * inputs with the record's number rule, call ClampForSpike, SpikeForClamp or FindParasitics, and
 * format the results back into the same ClamperFields text array. On a refusal, Fail clears the
 * results that branch would write and turns the failure into a message. ApplyClampMode depends
 * only on mode and rewrites just the caption and unit of Result.
 */
#include "clamper/clamper_calc.h"

#include <initializer_list>

#include "clamper/clamp.h"
#include "common/format.h"
#include "record/number_rule.h"
#include "record/record.h"

namespace quenmar::clamper {
namespace {

using CF = ClampField;

// Indexed by ClampField. The static_asserts below reject any reordering or missing row at compile
// time, and they require a distinct symbol for exactly the eleven inputs Uref through TLs.
constexpr std::array<ClampFieldInfo, kClampFieldCount> kClampFields{{
    {CF::Uref, "Uref"},   {CF::Uclamp, "Uclamp"}, {CF::Ipk, "Ipk"},
    {CF::Ls, "Ls"},       {CF::F, "F"},           {CF::Ceq, "Ceq"},
    {CF::Cclamp, "Cclamp"}, {CF::L1, "L1"},       {CF::L1unit, "L1unit"},
    {CF::TL1, "TL1"},     {CF::TLs, "TLs"},       {CF::Result, ""},
    {CF::Resistor, ""},   {CF::ResistorPower, ""}, {CF::Diode, ""},
    {CF::FastResistor, ""}, {CF::FastResistorPower, ""}, {CF::CeqFound, ""},
    {CF::LsFound, ""},    {CF::ResultCaption, ""}, {CF::ResultUnit, ""},
}};

// Checks that row i describes field i, so ClampFields() can be indexed directly by the enum value.
constexpr bool ClampTableIsInFieldOrder() {
  for (std::size_t i = 0; i < kClampFields.size(); ++i)
    if (static_cast<std::size_t>(kClampFields[i].field) != i) return false;
  return true;
}
static_assert(ClampTableIsInFieldOrder(), "kClampFields must list every field in ClampField order");

// An input with an empty symbol, or a result with a non-empty one, fails at once. The inner loop
// compares each non-empty symbol with every later one, so any duplicate fails too.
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

// Uref, L1, L1unit, Ipk and F are copied in only (handedBack false). Uclamp, Ceq, Ls, TL1 and TLs
// travel both ways. Cclamp has no design field, so CopyDesignIn leaves it untouched.
constexpr std::array<ClampExchange, 10> kExchange{{
    {record::Field::Uref, CF::Uref, false},     {record::Field::L1, CF::L1, false},
    {record::Field::L1_unit, CF::L1unit, false}, {record::Field::Ipk, CF::Ipk, false},
    {record::Field::F, CF::F, false},           {record::Field::Uclamp, CF::Uclamp, true},
    {record::Field::Ceq, CF::Ceq, true},        {record::Field::Ls, CF::Ls, true},
    {record::Field::TL1, CF::TL1, true},        {record::Field::TLs, CF::TLs, true},
}};

// The capacitor [nF] with as many decimals as its size warrants.
std::string CapacitorText(double c) {
  // Below 10 nF the value gets three decimals, from 10 to 100 inclusive one, and above 100 none.
  // So 9.999 gives "9.999", 10 gives "10.0" and 100.4 gives "100". A negative value falls into the
  // first branch.
  if (c < 10) return common::Fixed(c, 3);
  if (c <= 100) return common::Fixed(c, 1);
  return common::Fixed(c, 0);
}

// A stopped calculation empties every result it would have written, so that
// no stale figure looks computed, and gives its message.
std::optional<std::string> Fail(ClamperFields& fields, std::initializer_list<CF> written,
                                const common::Failure<ClampReason>& failure) {
  // Only the listed results are cleared; inputs and the other results keep their text.
  for (CF f : written) fields[f].clear();
  return Message(failure);
}

}  // namespace

std::span<const ClampFieldInfo, kClampFieldCount> ClampFields() { return kClampFields; }

// Overwrites the ten exchanged fields with whatever the design holds, whatever it is. Every other
// field keeps its value.
void CopyDesignIn(const record::DesignRecord& design, ClamperFields& fields) {
  for (const ClampExchange& e : kExchange) fields[e.clamper] = design[e.design];
}

void HandBackToDesign(const ClamperFields& fields, record::DesignRecord& design) {
  for (const ClampExchange& e : kExchange)
    if (e.handedBack) design[e.design] = fields[e.clamper];
}

void ApplyClampMode(ClamperFields& fields) {
  // Any mode other than 1 is treated as direct.
  const bool reverse = fields.mode == 1;
  fields[CF::ResultCaption] = reverse ? "Амплитуда выброса" : "Емкость конденсатора";
  fields[CF::ResultUnit] = reverse ? "В" : "нФ";
}

std::optional<std::string> CalcClamp(ClamperFields& fields) {
  // All seven inputs are read in both modes, so each shows a point afterwards.
  ClampInputs in;
  // Each field is read by the number rule, which turns its commas into points. That is why all
  // seven are parsed before branching, even Cclamp in direct mode and Uclamp in reverse mode.
  in.reflected = record::ConvertNumber(fields[CF::Uref]);
  in.spike = record::ConvertNumber(fields[CF::Uclamp]);
  in.peakCurrent = record::ConvertNumber(fields[CF::Ipk]);
  in.leakage = record::ConvertNumber(fields[CF::Ls]);
  in.frequency = record::ConvertNumber(fields[CF::F]);
  in.clampCapacitance = record::ConvertNumber(fields[CF::Cclamp]);
  in.drainCapacitance = record::ConvertNumber(fields[CF::Ceq]);
  // Reverse mode finds the spike from the capacitor. FastResistor and FastResistorPower are
  // neither written nor cleared here, on success or on failure.
  if (fields.mode == 1) {
    const auto r = SpikeForClamp(in);
    if (!r) return Fail(fields, {CF::Result, CF::Resistor, CF::ResistorPower, CF::Diode}, r.failure());
    // The spike is shown with one decimal, e.g. 100 V gives "100.0".
    fields[CF::Result] = common::Fixed(r->spike, 1);
    fields[CF::Resistor] = common::Fixed(r->resistor, 3);
    fields[CF::ResistorPower] = common::Fixed(r->resistorPower, 3);
    fields[CF::Diode] = r->diode;
    return std::nullopt;
  }
  const auto r = ClampForSpike(in);
  if (!r)
    return Fail(fields, {CF::Result, CF::Resistor, CF::ResistorPower, CF::Diode, CF::FastResistor,
                         CF::FastResistorPower},
                r.failure());
  fields[CF::Result] = CapacitorText(r->capacitor);
  // Copies the formatted text, not the raw value, so a later reverse run starts from the rounded
  // capacitor. For example, 0.475 − 0.049 is shown and stored as "0.426".
  fields[CF::Cclamp] = fields[CF::Result];
  fields[CF::Resistor] = common::Fixed(r->resistor, 3);
  fields[CF::ResistorPower] = common::Fixed(r->resistorPower, 3);
  // Dereferenced without a check, so a successful ClampForSpike must fill both fast-diode values.
  fields[CF::FastResistor] = common::Fixed(*r->fastResistor, 3);
  fields[CF::FastResistorPower] = common::Fixed(*r->fastResistorPower, 3);
  fields[CF::Diode] = r->diode;
  return std::nullopt;
}

std::optional<std::string> CalcParasitics(ClamperFields& fields, bool transferToInputs) {
  RingingInputs in;
  in.L1 = record::ConvertNumber(fields[CF::L1]);
  in.periodL1 = record::ConvertNumber(fields[CF::TL1]);
  in.periodLs = record::ConvertNumber(fields[CF::TLs]);
  // Only the exact text "мГн" selects millihenry. Any other label, including a different letter
  // case, leaves L1 in microhenry.
  in.millihenry = fields[CF::L1unit] == "мГн";
  const auto r = FindParasitics(in);
  if (!r) return Fail(fields, {CF::CeqFound, CF::LsFound}, r.failure());
  // Two decimals each, e.g. 49.16 pF and 20.61 uH in the worked example.
  fields[CF::CeqFound] = common::Fixed(r->drainCapacitance, 2);
  fields[CF::LsFound] = common::Fixed(r->leakage, 2);
  if (transferToInputs) {
    // Copies the formatted texts, so Ceq and Ls take the rounded values that are shown.
    fields[CF::Ceq] = fields[CF::CeqFound];
    fields[CF::Ls] = fields[CF::LsFound];
  }
  return std::nullopt;
}

}  // namespace quenmar::clamper
