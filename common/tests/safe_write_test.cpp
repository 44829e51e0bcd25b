// The safe write seen through its system calls (see system_call_faults.h):
// the data reach the disk before the new name does and the folder after it,
// and a failure at any step leaves the old file and no temporary file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/tests/system_call_faults.h"

namespace quenmar::common {
namespace {

namespace fs = std::filesystem;
using test::FaultPlan;

// Each test gets its own folder under the temporary path, named with a random number, so the
// folder listing holds only what this test's writes left.
class SafeWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("quenmar-safe-write-" + std::to_string(rd()));
    fs::create_directories(dir_);
    target_ = dir_ / "BaseRingCores.txt";
  }
  void TearDown() override {
    // Disarming here means no plan stays armed into later tests, whatever ended this one.
    test::DisarmFaults();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The plan is armed only around this one write, so the record holds exactly its calls; setup
  // writes and the reads in Contents pass through unrecorded.
  Status<FileError> WriteWith(const FaultPlan& plan, std::string_view bytes) {
    test::ArmFaults(plan);
    Status<FileError> s = WriteFileBytes(target_, bytes);
    test::DisarmFaults();
    return s;
  }
  std::string Contents() {
    Result<std::string, FileError> r = ReadFileBytes(target_);
    return r ? *r : "<none>";
  }
  std::vector<std::string> Entries() {
    std::vector<std::string> names;
    // A leftover temporary file shows up here as a second name beside the target.
    for (auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The temporary name the write used, from its first recorded call.
  static std::string TempName() {
    // The first record is "write NAME", and the text after the first space is NAME; it needs at
    // least one recorded call.
    const std::string& first = test::RecordedCalls().front();
    return first.substr(first.find(' ') + 1);
  }
  fs::path dir_, target_;
};

TEST_F(SafeWrite, DataReachTheDiskBeforeTheNameAndTheFolderAfterIt) {
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over an existing file" : "a new file");
    if (existing) {
      // This unarmed write leaves no record, and ArmFaults clears the record in any case.
      ASSERT_TRUE(WriteFileBytes(target_, "old"));
    }
    ASSERT_TRUE(WriteWith({}, "new library"));
    const std::string temp = TempName();
    // rfind from position 0 returning 0 means the temporary name starts with
    // ".BaseRingCores.txt.", a hidden name in the same folder.
    EXPECT_EQ(temp.rfind(".BaseRingCores.txt.", 0), 0u) << temp;
    // Many write calls for the file show as one entry; the file is flushed before the rename and
    // the folder after it.
    const std::vector<std::string> expected = {"write " + temp, "fsync file " + temp,
                                               "rename " + temp + " BaseRingCores.txt",
                                               "fsync folder " + dir_.filename().string()};
    EXPECT_EQ(test::RecordedCalls(), expected);
    EXPECT_EQ(Contents(), "new library");
  }
}

TEST_F(SafeWrite, ShortAndInterruptedWritesStillWriteEverything) {
  ASSERT_TRUE(WriteFileBytes(target_, "old"));
  std::string bytes;
  // Because 7 is odd, i * 7 runs through all 256 byte values.
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>(i * 7));
  FaultPlan plan;
  // Three EINTR failures come first, then each call writes at most 7 bytes, so the 5000 bytes need
  // 715 successful calls.
  plan.writeChunk = 7;  // [bytes per call] far below the request
  plan.interruptedWrites = 3;
  const Status<FileError> s = WriteWith(plan, bytes);
  ASSERT_TRUE(s) << Message(s.failure());
  EXPECT_EQ(Contents(), bytes);
  EXPECT_EQ(Entries(), std::vector<std::string>{"BaseRingCores.txt"});
}

TEST_F(SafeWrite, AFailureAtAnyStepLeavesTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* what;
    FaultPlan plan;
    FileError reason;
    const char* words;
  };
  // With chunk 100 and call 3, calls 0 to 2 write 100 bytes each, 300 of the 1000, before call 3
  // fails part-way.
  const auto writeFails = [](int call, int errnum, std::size_t chunk = 0) {
    FaultPlan p;
    p.failingWrite = call;
    p.writeErrno = errnum;
    p.writeChunk = chunk;
    return p;
  };
  FaultPlan fsyncFails, renameRefused, renameAcrossDevices;
  fsyncFails.fsyncErrno = EIO;
  renameRefused.renameErrno = EACCES;
  renameAcrossDevices.renameErrno = EXDEV;
  const Case cases[] = {
      {"disk full at once", writeFails(0, ENOSPC), FileError::CannotWrite, "нет места на диске"},
      {"quota reached half-way", writeFails(3, EDQUOT, 100), FileError::CannotWrite, "нет места на диске"},
      {"device error", writeFails(1, EIO, 100), FileError::CannotWrite, "ошибка ввода-вывода"},
      {"flush fails", fsyncFails, FileError::CannotWrite, "ошибка ввода-вывода"},
      {"rename refused", renameRefused, FileError::CannotReplace, "нет доступа"},
      {"rename across devices", renameAcrossDevices, FileError::CannotReplace, "ошибка записи"},
  };
  // The old file is written once, and each case must leave it unchanged for the next.
  ASSERT_TRUE(WriteFileBytes(target_, "old library"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Status<FileError> s = WriteWith(c.plan, std::string(1000, 'n'));
    ASSERT_FALSE(s);
    // FaultFired shows that the planned failure, not some other error, stopped the write.
    EXPECT_TRUE(test::FaultFired());
    EXPECT_EQ(s.failure().reason, c.reason);
    EXPECT_EQ(Message(s.failure()), "Не удалось записать файл «" + target_.string() + "»: " + c.words + ".");
    EXPECT_EQ(Contents(), "old library");
    EXPECT_EQ(Entries(), std::vector<std::string>{"BaseRingCores.txt"});
  }
}

}  // namespace
}  // namespace quenmar::common
