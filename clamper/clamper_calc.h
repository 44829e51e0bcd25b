// The clamper window's fields: their texts, the values they exchange with
// the design, and the clamp and drain-parasitics calculations (clamp.h) run
// over them, the results written back as the window shows them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "record/record.h"

namespace quenmar::clamper {

enum class ClampField : std::uint8_t {
  // inputs
  Uref, Uclamp, Ipk, Ls, F, Ceq, Cclamp, L1, L1unit, TL1, TLs,
  // results: the capacitor [nF] (direct mode) or the spike amplitude [V]
  // (reverse mode), the discharge resistor [kOhm] and its power [W], the
  // diode, the resistor and power with a fast diode (direct mode only), the
  // drain capacitance [pF] and leakage inductance [uH] found from the ringing
  Result, Resistor, ResistorPower, Diode, FastResistor, FastResistorPower, CeqFound, LsFound,
  // the caption and unit of Result, which follow the mode
  ResultCaption, ResultUnit,
  Count
};
inline constexpr std::size_t kClampFieldCount = static_cast<std::size_t>(ClampField::Count);

inline constexpr bool IsClampInput(ClampField f) { return f < ClampField::Result; }

struct ClampFieldInfo {
  ClampField field;
  std::string_view symbol;  // of an input (Uref, Uclamp, ... TLs); empty for the rest
};
// Every field with its symbol, in ClampField order.
std::span<const ClampFieldInfo, kClampFieldCount> ClampFields();

struct ClamperFields {
  std::array<std::string, kClampFieldCount> text;
  int mode = 0;  // 0 = direct (radio 1020), 1 = reverse (radio 1021)
  std::string& operator[](ClampField f) { return text[static_cast<std::size_t>(f)]; }
  const std::string& operator[](ClampField f) const { return text[static_cast<std::size_t>(f)]; }
};

// The ten design values the clamper window starts from at each opening; the
// five inputs among them go back to the design when the window closes.
struct ClampExchange {
  record::Field design;
  ClampField clamper;
  bool handedBack;
};
void CopyDesignIn(const record::DesignRecord& design, ClamperFields& fields);
void HandBackToDesign(const ClamperFields& fields, record::DesignRecord& design);

// Label and unit of result 1007 for the mode: "Емкость конденсатора"/"нФ" or
// "Амплитуда выброса"/"В"; written into ResultCaption and ResultUnit.
void ApplyClampMode(ClamperFields& fields);

// Every input is read by the number rule (a "," becomes "." in the field).
//
// When an input makes a step undefined (a zero or negative divisor, the
// logarithm of a ratio that is not above 1, the root of a negative number,
// an infinite or not-a-number input or intermediate value) the calculation
// stops, empties every result it would have written, so no stale figure
// looks computed, and returns a message for a "Внимание!" box (UTF-8):
// "<what is wrong>.\nРасчет прерван.\n<what to correct>". Inputs are never
// changed by a stopped calculation beyond the comma replacement.
//
// Direct mode writes every clamp result and Cclamp (= Result); reverse mode
// leaves FastResistor and FastResistorPower as they were.
std::optional<std::string> CalcClamp(ClamperFields& fields);
// Writes CeqFound and LsFound; with transferToInputs also Ceq and Ls.
std::optional<std::string> CalcParasitics(ClamperFields& fields, bool transferToInputs);

}  // namespace quenmar::clamper
