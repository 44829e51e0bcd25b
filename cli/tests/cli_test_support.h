// What the tests of quenmar-cli's commands share: a run through RunCli with
// its output and status, and a private folder for projects made from the
// default design.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "record/record.h"
#include "cli/cli.h"
#include "project/project_file.h"

namespace quenmar::test {

struct CliResult {
  int status = -1;
  std::string out, err;
};

inline CliResult RunWith(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CliResult r;
  r.status = cli::RunCli(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// quenmar-cli COMMAND args...
inline CliResult RunCommand(const std::string& command, std::vector<std::string> args) {
  args.insert(args.begin(), command);
  return RunWith(args);
}

// A folder of the test's own, named by test and process, as ctest runs
// tests side by side.
class ProjectFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("quenmar-cli-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // A project in the folder: the default design with core "D 27,69",
  // changed by edit.
  template <typename Edit>
  std::string Project(const std::string& name, Edit edit) {
    record::DesignRecord r;
    r[record::Field::core] = "D 27,69";
    edit(r);
    EXPECT_TRUE(project::WriteProjectFile(dir_ / name, r).ok());
    return (dir_ / name).string();
  }
  std::string Project(const std::string& name) {
    return Project(name, [](record::DesignRecord&) {});
  }

  std::filesystem::path dir_;
};

}  // namespace quenmar::test
