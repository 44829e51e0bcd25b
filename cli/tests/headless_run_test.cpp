// A run without a window that cannot start hands back the failure of the
// file or of the core selection with that subsystem's own reason and subject.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "cli/headless_run.h"
#include "cli/tests/cli_test_support.h"

namespace quenmar::cli {
namespace {

const std::filesystem::path kExample = std::filesystem::path(QUENMAR_DATA_DIR) / "Example.sav";
const std::filesystem::path kLibrary = std::filesystem::path(QUENMAR_DATA_DIR) / "BaseRingCores.txt";

using HeadlessRunFailure = test::ProjectFolder;

TEST_F(HeadlessRunFailure, CarriesTheReasonOfTheFileOrTheSelection) {
  const std::filesystem::path empty = dir_ / "empty.txt";
  std::ofstream(empty).flush();
  // One core, fewer than the seven the selection falls back on.
  const std::filesystem::path oneCore = dir_ / "one.txt";
  std::ofstream(oneCore, std::ios::binary) << "[D 4,19]\r\nOD = 4.19\r\nID = 1.27\r\nH  = 2.16\r\n";
  const std::string unknownCore = Project("unknown.sav", [](record::DesignRecord& r) { r[record::Field::core] = "ZZZ"; });

  struct FailureCase {
    std::filesystem::path project, library;
    HeadlessReason reason;
    std::string subject;
  };
  const FailureCase cases[] = {
      {dir_ / "absent.sav", kLibrary, project::ProjectError::Missing, (dir_ / "absent.sav").string()},
      {dir_, kLibrary, project::ProjectError::NotPlainFile, dir_.string()},
      {kExample, dir_ / "absent.txt", common::FileError::Missing, (dir_ / "absent.txt").string()},
      {kExample, dir_, common::FileError::NotPlainFile, dir_.string()},
      {kExample, empty, LibraryContent::NoCore, empty.string()},
      {unknownCore, oneCore, cores::LibraryError::NothingToSelect, "ZZZ"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.project.string() + " / " + c.library.string());
    HeadlessRun run;
    const HeadlessStatus ran = RunProject(c.project, c.library, {}, run);
    ASSERT_FALSE(ran.ok());
    EXPECT_EQ(ran.failure().reason, c.reason);
    EXPECT_EQ(ran.failure().subject, c.subject);
  }
}

}  // namespace
}  // namespace quenmar::cli
