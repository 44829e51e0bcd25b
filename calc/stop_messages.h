// Texts of the calculation's "Внимание!" messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "calc/record.h"

namespace quenmar {

inline constexpr std::string_view kFieldStrengthMessage =
    "Напряженность магнитного поля получается слишком велика.\nРасчеты прерваны.\n"
    "Выберите сердечник с меньшей проницаемостью\nили выберите сердечник большего размера.";
inline constexpr std::string_view kWindowFillMessage =
    "Коэффициент заполнения окна больше 0,3.\n"
    "Просчитайте размещаемость обмотки или выберите сердечник большего размера.";

// Why a run stops before its results are complete. Every reason but the
// field strength names what is wrong and what to correct.
enum class StopReason : std::uint8_t {
  FieldStrength,
  Frequency,
  StackCount,
  InnerDiameter,
  CrossSection,
  PathLength,
  NoMaterial,
  NominalSupply,
  MaximumSupply,
  FirstOutputVoltage,
  NegativeCurrent,     // row
  NoOutputPower,
  ContinuityTooHigh,
  ContinuityTooLow,
  ReflectedVoltage,
  AutoReflectedVoltage,
  CurrentDensity,
  PrimaryDiameter,
  SecondaryDiameter,   // row
  NoPrimaryVoltageRds,
  NoPrimaryVoltageUnas,
  NoSecondaryTurns,
  NoPrimaryTurns,
  DutyCycle,
  Undefined,
  Count
};

// The message of a stop; row (1 ... 5) fills in the secondary winding where
// the reason concerns one.
std::string StopMessage(StopReason reason, int row = 0);
// The message for an input field whose number is infinite or undefined.
std::string NotFiniteMessage(Field field);

}  // namespace quenmar
