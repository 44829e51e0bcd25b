// Why a design run stops before its results are complete.
#pragma once

#include <cstdint>

namespace quenmar::calc {

// Every reason but the field strength names what is wrong and what to
// correct. NotFinite names the input (by its key) whose number is infinite
// or undefined; NegativeCurrent and SecondaryDiameter the secondary's row.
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
  NotFinite,           // subject: the input's key
  Count
};

}  // namespace quenmar::calc
