// The headless calculator's command line: quenmar-cli [options] PROJECT, or
// quenmar-cli clamp [options] NAME=VALUE... for the clamper alone.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>

#include "present/calculation.h"
#include "clamper/clamper_calc.h"
#include "cli/arguments.h"
#include "cores/core_library.h"

namespace quenmar::cli {

enum CliExit : int {
  kCliDone = 0,     // the run completed (a window-fill warning included)
  kCliStopped = 1,  // the run (or a clamper calculation) stopped with a message
  kCliFailed = 2,   // unreadable file, no core to select, bad arguments, failed write
};

struct CliOptions : ProjectArguments {
  std::filesystem::path report;  // empty: no report
  std::filesystem::path save;    // empty: no project written
  bool names = false;            // print the proposed file names
  bool clamper = false;          // open the clamper after the run
  bool reverse = false;          // ... in reverse mode
};

// Arguments without the program name; the reason when they are wrong.
ParsedArguments<CliOptions> ParseCliArguments(std::span<const std::string> args);

// The clamp command: the field texts given by name, the rest empty but the
// L1 unit, "мкГн" as the window's label starts.
struct ClampCommandOptions {
  clamper::ClamperFields fields;
  bool json = false;
  bool help = false;
};

// Arguments after "clamp"; the reason when they are wrong.
ParsedArguments<ClampCommandOptions> ParseClampArguments(std::span<const std::string> args);

std::string CliUsage();

// The whole program: parse, run, print to out, report problems to err.
int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace quenmar::cli
