// Why a SPICE export or a simulation could not be made. The Russian words
// are made at the edge (spice_messages.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "common/failure.h"

namespace quenmar::spice {

enum class SpiceReason : std::uint8_t {
  DesignStopped,     // the design run stopped: there is no design to simulate
  NoOffTime,         // the duty cycle at the supply point leaves no off-time
  NoResistance,      // the windings' resistance is unknown: the core is not a ring or a winding does not fit
  Leakage,           // the leakage setting is outside kLeakageLowest ... kLeakageHighest
  NotInstalled,      // subject: the simulator's program that could not be started
  WorkFolder,        // no temporary folder for the simulator's files; system holds why
  NoConvergence,     // the simulator gave up: "timestep too small" and its like
  TimeLimit,         // the simulation ran past its time limit and was stopped
  Cancelled,         // the user cancelled it
  SimulatorFailed,   // the simulator ended with an error of its own; subject: its last words
  UnreadableOutput,  // the simulator's raw file is missing or cannot be read
};

// The Russian text of a failure.
std::string Message(const common::Failure<SpiceReason>& failure);

}  // namespace quenmar::spice
