// Permission tests need a user whom permission bits stop, and root is not
// one. Run as root, such a test runs its own binary again as the user nobody
// (through setpriv), limited to itself, and takes over the child's verdict.
// The binary is copied into a fresh world-readable folder first, so that the
// child can start it wherever the build folder lies.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quenmar::test {

struct ChildRun {
  enum Result { Passed, Failed, Impossible } result = Impossible;
  std::string why;  // for Impossible
};

inline constexpr uid_t kNobody = 65534;

// A folder root prepared for the child (files of other owners, which the
// child cannot make itself) reaches it in this variable.
inline constexpr const char* kSceneVariable = "QUENMAR_TEST_SCENE";

// Runs this binary with args as nobody and waits for it. The child's output
// goes where this process's output goes.
inline ChildRun RunSelfAsNobody(const std::vector<std::string>& args, const std::string& scene = {}) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string folderName = (fs::temp_directory_path(ec) / "quenmar-as-nobody-XXXXXX").string();
  if (ec || ::mkdtemp(folderName.data()) == nullptr) return {ChildRun::Impossible, "no temporary folder"};
  const fs::path folder = folderName;
  const fs::path copy = folder / "test-binary";
  fs::copy_file("/proc/self/exe", copy, ec);
  if (ec) {
    fs::remove_all(folder, ec);
    return {ChildRun::Impossible, "the test binary cannot be copied"};
  }
  ::chmod(folder.c_str(), 0755);
  ::chmod(copy.c_str(), 0755);

  std::vector<std::string> argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                   copy.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!scene.empty()) ::setenv(kSceneVariable, scene.c_str(), 1);
    ::execvp(raw[0], raw.data());
    ::_exit(127);
  }
  int status = 0;
  const bool waited = pid > 0 && ::waitpid(pid, &status, 0) == pid;
  fs::remove_all(folder, ec);
  if (!waited) return {ChildRun::Impossible, "no child process"};
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {ChildRun::Passed, {}};
  // 126 and 127: setpriv, or the copy, could not be started (no setpriv, a
  // temporary folder mounted noexec).
  if (WIFEXITED(status) && (WEXITSTATUS(status) == 126 || WEXITSTATUS(status) == 127))
    return {ChildRun::Impossible, "setpriv cannot start the test as nobody"};
  return {ChildRun::Failed, {}};
}

}  // namespace quenmar::test

// For GoogleTest bodies: as root, runs the current test as nobody (with the
// scene folder, if any) and ends the body with the child's verdict;
// otherwise the body goes on.
#define QUENMAR_RUN_AS_NOBODY_WHEN_ROOT(...)                                                      \
  do {                                                                                            \
    if (::geteuid() != 0) break;                                                                  \
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();   \
    const ::quenmar::test::ChildRun child = ::quenmar::test::RunSelfAsNobody(                     \
        {std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()}          \
        __VA_OPT__(, ) __VA_ARGS__);                                                              \
    if (child.result == ::quenmar::test::ChildRun::Impossible)                                    \
      GTEST_SKIP() << "root is not stopped by permission bits, and " << child.why;                \
    EXPECT_EQ(child.result, ::quenmar::test::ChildRun::Passed) << "the run as nobody failed (above)"; \
    return;                                                                                       \
  } while (false)
