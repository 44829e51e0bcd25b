/*
 * Replaces write, fsync and rename for the whole executable. While a plan is armed, each call is
 * recorded in a shared list, and the plan kept in file-level state decides whether the call fails,
 * writes less or passes on. Unarmed calls go straight to the kernel through syscall or renameat,
 * which these definitions do not intercept. ArmFaults must come before the write under test, since
 * it copies the plan and resets the record, the write counter and the fired flag.
 */
#include "common/tests/system_call_faults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>

namespace quenmar::test {
namespace {

FaultPlan plan;
bool armed = false;
bool fired = false;
int writeCalls = 0;
std::vector<std::string> calls;

std::string LastPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the /proc link of the descriptor for the file's path and keeps its last part; an
// unreadable link gives "?".
std::string NameOf(int fd) {
  std::array<char, 4096> buf{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), buf.data(), buf.size() - 1);
  return n > 0 ? LastPart(std::string(buf.data(), static_cast<std::size_t>(n))) : "?";
}

void Record(std::string call) {
  // Dropping a repeat of the last entry turns a run of writes to one file into a single "write
  // NAME".
  if (calls.empty() || calls.back() != call) calls.push_back(std::move(call));
}

bool IsFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void ArmFaults(const FaultPlan& p) {
  plan = p;
  armed = true;
  fired = false;
  writeCalls = 0;
  calls.clear();
}

void DisarmFaults() { armed = false; }
const std::vector<std::string>& RecordedCalls() { return calls; }
bool FaultFired() { return fired; }

}  // namespace quenmar::test

using quenmar::test::armed;
using quenmar::test::plan;

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  namespace t = quenmar::test;
  // Only regular files above the standard streams count, so test output on descriptors 1 and 2 is
  // neither recorded nor failed.
  if (armed && fd > 2 && t::IsFile(fd)) {
    t::Record("write " + t::NameOf(fd));
    // EINTR is handed out before the counter moves, so interrupted writes do not shift the index
    // that failingWrite names.
    if (plan.interruptedWrites > 0) {
      --plan.interruptedWrites;
      errno = EINTR;
      return -1;
    }
    if (t::writeCalls++ == plan.failingWrite) {
      t::fired = true;
      errno = plan.writeErrno;
      return -1;
    }
    if (plan.writeChunk > 0 && size > plan.writeChunk) size = plan.writeChunk;
  }
  return ::syscall(SYS_write, fd, data, size);
}

extern "C" int fsync(int fd) {
  namespace t = quenmar::test;
  if (armed) {
    const bool file = t::IsFile(fd);
    t::Record((file ? "fsync file " : "fsync folder ") + t::NameOf(fd));
    if (file && plan.fsyncErrno != 0) {
      t::fired = true;
      errno = plan.fsyncErrno;
      return -1;
    }
    if (plan.skipDiskFlush) return 0;
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int rename(const char* from, const char* to) {
  namespace t = quenmar::test;
  if (armed) {
    t::Record("rename " + t::LastPart(from) + " " + t::LastPart(to));
    if (plan.renameErrno != 0) {
      t::fired = true;
      errno = plan.renameErrno;
      return -1;
    }
  }
  // renameat with AT_FDCWD renames as rename would, without calling this function again.
  return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}
