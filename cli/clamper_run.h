// The clamper calculations without a window: as the clamper window runs them
// when it opens, from the design or from field texts given by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "record/record.h"
#include "clamper/clamper_calc.h"

namespace quenmar::cli {

struct ClamperRun {
  clamper::ClamperFields fields;
  std::vector<std::string> messages;  // "Внимание!" texts, in the order shown
};

// The window's opening on its fields: the mode's caption of result 1007,
// then the parasitics (no transfer into Ceq and Ls) and the clamp, each
// running even when the other stopped.
ClamperRun RunClamperAsOpened(clamper::ClamperFields fields);

// The opening from a design: the ten design values are copied in first;
// Cclamp and the results start empty, as at the first opening in a run.
ClamperRun OpenClamper(const record::DesignRecord& design, bool reverse);

// The input named name (the symbol: Uref, Uclamp, ... TLs), or nullptr when
// name is no input.
const clamper::ClampFieldInfo* FindClampInput(std::string_view name);

// "Uref, Uclamp, ..., TLs": the names FindClampInput accepts.
std::string ClampInputNames();

}  // namespace quenmar::cli
