#include "spice/runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace quenmar::spice {

namespace {

constexpr std::string_view kNetlistFileName = "quenmar.cir";
constexpr std::string_view kLogFileName = "ngspice.log";
// How often the waiting parent looks at the child, the flag and the clock.
constexpr std::chrono::milliseconds kPollInterval{2};

common::Failure<SpiceReason> Fail(SpiceReason reason, std::string subject = {}, std::error_code system = {}) {
  return common::Failure<SpiceReason>{reason, 0, std::move(subject), system};
}

// A folder of its own under the system's temporary folder, removed with
// everything in it when the run is over.
class WorkFolder {
 public:
  WorkFolder() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
      error_ = ec;
      return;
    }
    std::string pattern = (base / "quenmar-spice-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      error_ = std::error_code(errno, std::generic_category());
      return;
    }
    path_ = pattern;
  }
  ~WorkFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::error_code error() const { return error_; }

 private:
  std::filesystem::path path_;
  std::error_code error_;
};

bool ReadWhole(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

bool Contains(std::string_view text, std::string_view word) {
  const auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

// The last line of the log that says something, for a failure's subject.
std::string LastWords(std::string_view log) {
  std::string_view last;
  std::size_t pos = 0;
  while (pos < log.size()) {
    std::size_t end = log.find('\n', pos);
    if (end == std::string_view::npos) end = log.size();
    std::string_view line = log.substr(pos, end - pos);
    if (line.find_first_not_of(" \t\r") != std::string_view::npos) last = line;
    pos = end + 1;
  }
  return std::string(last);
}

// A started child process in a group of its own.
class Child {
 public:
  // errno of a failed start, or 0.
  int Start(const std::filesystem::path& program, const std::filesystem::path& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    // The child starts with the default signal handling whatever the parent set.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    const std::string log = (folder / kLogFileName).string();
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    std::string name = program.string();
    std::string batch = "-b";
    std::string netlist(kNetlistFileName);
    char* argv[] = {name.data(), batch.data(), netlist.data(), nullptr};
    // A bare name is looked up in PATH; a path is taken as it is, and one
    // relative to the current folder is made absolute before the child
    // changes its folder.
    std::string file = name;
    if (program.has_parent_path() && program.is_relative()) {
      std::error_code ec;
      file = std::filesystem::absolute(program, ec).string();
    }
    const int e = ::posix_spawnp(&pid_, file.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (e != 0) pid_ = -1;
    return e;
  }

  // True once the child has ended; status then holds how.
  bool Ended(int& status) {
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      return true;
    }
    return false;
  }

  // Kills the child's whole group and waits for the child.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

  ~Child() { Kill(); }

 private:
  pid_t pid_ = -1;
};

}  // namespace

common::Result<RawData, SpiceReason> RunNetlist(const std::string& netlist, const RunnerOptions& options) {
  WorkFolder folder;
  if (folder.path().empty()) return Fail(SpiceReason::WorkFolder, {}, folder.error());
  {
    std::ofstream out(folder.path() / kNetlistFileName, std::ios::binary);
    out << netlist;
    out.close();
    if (!out) return Fail(SpiceReason::WorkFolder, folder.path().string());
  }
  if (options.cancel && options.cancel->load()) return Fail(SpiceReason::Cancelled);

  const auto deadline = std::chrono::steady_clock::now() + options.timeLimit;
  Child child;
  if (const int e = child.Start(options.program, folder.path()); e != 0)
    return Fail(SpiceReason::NotInstalled, options.program.string(), std::error_code(e, std::generic_category()));

  int status = 0;
  while (!child.Ended(status)) {
    if (options.cancel && options.cancel->load()) {
      child.Kill();
      return Fail(SpiceReason::Cancelled);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      child.Kill();
      return Fail(SpiceReason::TimeLimit);
    }
    std::this_thread::sleep_for(kPollInterval);
  }

  std::string log;
  ReadWhole(folder.path() / kLogFileName, log);
  if (Contains(log, "timestep too small") || Contains(log, "time step too small") ||
      Contains(log, "simulation(s) aborted"))
    return Fail(SpiceReason::NoConvergence, LastWords(log));
  // The shell's convention: 127 when a program could not be executed at all.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return Fail(SpiceReason::NotInstalled, options.program.string());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Fail(SpiceReason::SimulatorFailed, LastWords(log));

  std::string text;
  if (!ReadWhole(folder.path() / kRawFileName, text)) return Fail(SpiceReason::UnreadableOutput, LastWords(log));
  RawData data;
  if (ReadRaw(text, data)) return Fail(SpiceReason::UnreadableOutput, LastWords(log));
  return data;
}

}  // namespace quenmar::spice
