// The RCD clamp and drain-parasitics calculations on numbers: the clamp's
// capacitor (or, given the capacitor, the spike), its discharge resistor and
// diode, and the drain capacitance and leakage inductance found from the
// ringing periods. A step the inputs make undefined refuses with a reason
// naming the inputs to look at; the Russian words are made from it at the
// edge (Message).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/failure.h"

namespace quenmar::clamper {

// The inputs, by the symbols the clamper window and quenmar-cli name them.
enum class ClampInput : std::uint8_t { Uref, Uclamp, Ipk, Ls, F, Ceq, Cclamp, L1, TL1, TLs, Count };
std::string_view ClampInputSymbol(ClampInput input);

enum class ClampReason : std::uint8_t {
  NotFinite,           // subject: the input
  NotPositive,         // subject: the input
  NoTotalCapacitance,  // Cclamp and Ceq together not above zero
  OutOfRange,          // subject: the inputs whose sizes make a step over- or underflow
  SpikeTooSmall,       // subject: the inputs; the spike is lost beside the reflected voltage
};
// The subject of a failure: the symbols of the inputs it concerns, separated
// by spaces ("Ls Ipk Uclamp").
// The Russian text of a refusal: "<what is wrong>.\nРасчет прерван.\n<what to correct>".
std::string Message(const common::Failure<ClampReason>& failure);

struct ClampInputs {
  double reflected = 0;         // Uref [V]
  double spike = 0;             // Uclamp [V] wanted above the reflected voltage (direct mode)
  double peakCurrent = 0;       // Ipk [A] of the primary
  double leakage = 0;           // Ls [uH]
  double frequency = 0;         // F [kHz]
  double drainCapacitance = 0;  // Ceq [pF]
  double clampCapacitance = 0;  // Cclamp [nF] (reverse mode)
};

struct ClampResult {
  double capacitor = 0;  // [nF] direct mode: the capacitor for the wanted spike
  double spike = 0;      // [V] reverse mode: the spike the capacitor gives
  double resistor = 0;   // [kOhm] draining the clamp at a 20 % ripple of the spike
  double resistorPower = 0;  // [W]
  // Direct mode: the resistor and its power when a fast diode lets the whole
  // spike drain.
  std::optional<double> fastResistor, fastResistorPower;
  std::string_view diode;  // the rectifier by the current amplitude
};

// The capacitor for the wanted spike (Cclamp is not read).
common::Result<ClampResult, ClampReason> ClampForSpike(const ClampInputs& in);
// The spike the capacitor gives (Uclamp is not read).
common::Result<ClampResult, ClampReason> SpikeForClamp(const ClampInputs& in);

struct RingingInputs {
  double L1 = 0;       // [uH], or [mH] with millihenry
  bool millihenry = false;
  double periodL1 = 0;  // TL1 [us] of the ringing with L1
  double periodLs = 0;  // TLs [us] of the ringing with the leakage inductance
};
struct Parasitics {
  double drainCapacitance = 0;  // [pF]
  double leakage = 0;           // [uH]
};
// T = 2 pi sqrt(L C): the drain capacitance rings with L1 at TL1 and with
// the leakage inductance at the shorter TLs.
common::Result<Parasitics, ClampReason> FindParasitics(const RingingInputs& in);

}  // namespace quenmar::clamper
