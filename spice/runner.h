// ngspice as a child process in batch mode: the netlist is written into a
// folder of its own, ngspice runs there in a process group of its own, and
// the raw file it writes is read back. A crash or a hang of the simulator
// never takes the program down: the child is waited for with a time limit
// and a cancel flag, and killed with its whole group when either comes.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "spice/raw_file.h"
#include "spice/spice_reason.h"

namespace quenmar::spice {

// The raw file a netlist run by RunNetlist must write, in its working folder.
inline constexpr std::string_view kRawFileName = "quenmar.raw";

inline constexpr std::chrono::milliseconds kDefaultTimeLimit{60000};

struct RunnerOptions {
  std::filesystem::path program{"ngspice"};  // a bare name is looked up in PATH
  std::chrono::milliseconds timeLimit = kDefaultTimeLimit;
  const std::atomic<bool>* cancel = nullptr;  // set from another thread to stop the run
};

// Runs netlist (a batch netlist whose .control block writes kRawFileName)
// and reads its raw file. Failures: NotInstalled, WorkFolder, TimeLimit,
// Cancelled, NoConvergence, SimulatorFailed, UnreadableOutput.
common::Result<RawData, SpiceReason> RunNetlist(const std::string& netlist, const RunnerOptions& options);

}  // namespace quenmar::spice
