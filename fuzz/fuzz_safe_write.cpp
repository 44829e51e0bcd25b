// The safe write under failures at every step (see
// common/tests/system_call_faults.h): the data cut into short or interrupted
// writes, any write, the flush or the rename failing with one of several
// reasons, over a missing file or an existing one of any writable mode.
// Whatever happens the target holds the old bytes or the new ones, nothing
// else is left in its folder, and a failure is reported exactly when one was
// made to happen.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "common/file_io.h"
#include "common/tests/system_call_faults.h"

namespace {

namespace fs = std::filesystem;

// Stops the run on a broken property, naming it, so that libFuzzer keeps the input.
#define Check(condition) \
  ((condition) ? void() : (std::fputs("failed: " #condition "\n", stderr), std::abort()))

constexpr std::array<int, 5> kFailures = {ENOSPC, EDQUOT, EIO, EFBIG, EACCES};

// One folder per user, emptied when a run starts: libFuzzer ends without
// running exit handlers, so a run cannot clear up after itself.
const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path f = fs::temp_directory_path() / ("quenmar-fuzz-safe-write-" + std::to_string(::getuid()));
    std::error_code ec;
    fs::remove_all(f, ec);
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

// The old file as another program left it, without the write under test.
void PutOld(const fs::path& target, const std::string& bytes, mode_t mode) {
  std::FILE* f = std::fopen(target.c_str(), "wb");
  Check(f != nullptr);
  Check(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
  Check(std::fclose(f) == 0);
  Check(::chmod(target.c_str(), mode) == 0);
}

std::size_t EntryCount(const fs::path& folder) {
  std::size_t n = 0;
  for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  quenmar::test::FaultPlan plan;
  plan.skipDiskFlush = true;
  plan.failingWrite = in.ConsumeIntegralInRange(-1, 12);
  plan.writeErrno = in.PickValueInArray(kFailures);
  plan.writeChunk = in.ConsumeIntegralInRange<std::size_t>(0, 64);
  plan.interruptedWrites = in.ConsumeIntegralInRange(0, 3);
  plan.fsyncErrno = in.ConsumeBool() ? in.PickValueInArray(kFailures) : 0;
  plan.renameErrno = in.ConsumeBool() ? in.PickValueInArray({EACCES, EXDEV, EIO, ENOSPC, EBUSY}) : 0;
  const bool existing = in.ConsumeBool();
  const mode_t mode = 0600 | (in.ConsumeIntegral<mode_t>() & 0177);
  const std::string old = in.ConsumeRandomLengthString(512);
  const std::string bytes = in.ConsumeRemainingBytesAsString();

  const fs::path target = Folder() / "BaseRingCores.txt";
  std::error_code ec;
  fs::remove(target, ec);
  if (existing) PutOld(target, old, mode);

  quenmar::test::ArmFaults(plan);
  const quenmar::common::Status<quenmar::common::FileError> written = quenmar::common::WriteFileBytes(target, bytes);
  quenmar::test::DisarmFaults();

  Check(written.ok() == !quenmar::test::FaultFired());
  const quenmar::common::Result<std::string, quenmar::common::FileError> now = quenmar::common::ReadFileBytes(target);
  if (written) {
    Check(now && *now == bytes);
    struct stat st {};
    Check(::stat(target.c_str(), &st) == 0);
    if (existing) Check((st.st_mode & 07777) == mode);
  } else {
    const quenmar::common::FileError reason = written.failure().reason;
    Check(reason == quenmar::common::FileError::CannotWrite || reason == quenmar::common::FileError::CannotReplace);
    Check(quenmar::common::Message(written.failure()).find(target.string()) != std::string::npos);
    if (existing)
      Check(now && *now == old);
    else
      Check(!now && now.failure().reason == quenmar::common::FileError::Missing);
  }
  Check(EntryCount(Folder()) == (written || existing ? 1u : 0u));  // no temporary file left
  return 0;
}
