// Fault injection for the safe write: an executable that links
// system_call_faults.cpp defines write, fsync and rename itself, so the
// engine's calls reach these first. While a plan is armed each call is
// recorded and, as planned, fails with a given errno or writes less than
// asked; otherwise it passes straight on to the kernel.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quenmar::test {

struct FaultPlan {
  int failingWrite = -1;   // index of the write call (on a file) that fails; -1: none
  int writeErrno = 0;      // ... with this
  std::size_t writeChunk = 0;  // > 0: a write writes at most this many bytes
  int interruptedWrites = 0;   // the first n writes fail with EINTR before writing
  int fsyncErrno = 0;          // the flush of a plain file fails with this
  int renameErrno = 0;         // the rename fails with this
  bool skipDiskFlush = false;  // fsync succeeds without reaching the disk (fast fuzzing)
};

// Arms the plan and clears the record.
void ArmFaults(const FaultPlan& plan);
void DisarmFaults();
// What the armed calls did, in order: "write NAME", "fsync file NAME",
// "fsync folder NAME", "rename NAME NAME" (NAME: the last part of the path);
// repeated writes of one file are recorded once.
const std::vector<std::string>& RecordedCalls();
// Whether a planned failure was handed out (EINTR does not count).
bool FaultFired();

}  // namespace quenmar::test
