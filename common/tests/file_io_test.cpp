// Whole files on a real disk: reading tells missing from unreadable, the
// safe write replaces a file whole or not at all, keeps what the file was
// (mode, owner, links) and clears up after killed writes.
#include "common/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/tests/run_as_nobody.h"

namespace quenmar::common {
namespace {

namespace fs = std::filesystem;

std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
  return s;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class FileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("quenmar-file-io-" + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  std::string Read(const fs::path& p) {
    Result<std::string, FileError> r = ReadFileBytes(p);
    return r ? *r : "<unreadable>";
  }
  void Put(const fs::path& p, std::string_view bytes) {
    const Status<FileError> s = WriteFileBytes(p, bytes);
    ASSERT_TRUE(s) << Message(s.failure());
  }
  std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static mode_t Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  fs::path dir_;
};

// ------------------------------------------------------------------ reading

TEST_F(FileFixture, ReadsWholeFilesOfAnySize) {
  std::string big;
  for (int i = 0; i < 3 * 1024 * 1024 / 256 + 7; ++i) big += AllBytes();  // several chunks
  Put(dir_ / "big.bin", big);
  EXPECT_EQ(Read(dir_ / "big.bin"), big);
  Put(dir_ / "empty.txt", "");
  EXPECT_EQ(Read(dir_ / "empty.txt"), "");
}

TEST_F(FileFixture, ReadingTellsMissingFromWhatIsThereButCannotBeRead) {
  Put(dir_ / "file.txt", "x");
  fs::create_directories(dir_ / "folder.txt");
  ASSERT_EQ(::mkfifo((dir_ / "pipe.sav").c_str(), 0644), 0);
  fs::create_symlink("nothing.txt", dir_ / "dangling.txt");
  fs::create_symlink("loop.txt", dir_ / "loop.txt");
  struct Case {
    const char* name;
    FileError reason;
    int errnum;  // 0: no system reason
    const char* words;
  };
  const Case cases[] = {
      {"missing.txt", FileError::Missing, ENOENT, "файл не найден"},
      {"dangling.txt", FileError::Missing, ENOENT, "файл не найден"},
      {"file.txt/inner.txt", FileError::Missing, ENOTDIR, "файл не найден"},
      {"folder.txt", FileError::NotPlainFile, EISDIR, "под этим именем находится папка"},
      {"pipe.sav", FileError::NotPlainFile, 0, "это не обычный файл"},  // and no wait for a writer
      {"loop.txt", FileError::Unreadable, ELOOP, "символическая ссылка ведёт по кругу"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = dir_ / c.name;
    const Result<std::string, FileError> r = ReadFileBytes(p);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.failure().reason, c.reason);
    EXPECT_EQ(r.failure().system.value(), c.errnum);
    EXPECT_EQ(r.failure().subject, p.string());
    EXPECT_EQ(Message(r.failure()), "Не удалось прочитать файл «" + p.string() + "»: " + c.words + ".");
  }
}

// Permission bits stop every user but root: run as nobody.
TEST_F(FileFixture, FileWithoutReadPermissionIsUnreadableNotMissing) {
  QUENMAR_RUN_AS_NOBODY_WHEN_ROOT();
  Put(dir_ / "BaseRingCores.txt", "[A]\r\n");
  fs::permissions(dir_ / "BaseRingCores.txt", fs::perms::none);
  fs::create_directories(dir_ / "closed");
  Put(dir_ / "closed" / "Quenmar.ini", "x");
  fs::permissions(dir_ / "closed", fs::perms::owner_read);  // listed, but not entered

  for (const fs::path& p : {dir_ / "BaseRingCores.txt", dir_ / "closed" / "Quenmar.ini"}) {
    const Result<std::string, FileError> r = ReadFileBytes(p);
    ASSERT_FALSE(r) << p;
    EXPECT_EQ(r.failure().reason, FileError::Unreadable) << p;
    EXPECT_EQ(r.failure().system, std::errc::permission_denied) << p;
    EXPECT_TRUE(Contains(Message(r.failure()), "нет доступа")) << Message(r.failure());
  }
}

TEST_F(FileFixture, ReadingRefusesAFileAboveTheLimitByItsSizeAndNamesTheLimit) {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  Put(dir_ / "ten.txt", std::string(10, 'x'));
  struct Case {
    std::uint64_t limit;
    bool read;
    const char* words;  // after "файл больше допустимых "
  };
  const Case cases[] = {
      {10, true, ""},          // exactly the limit is taken
      {9, false, "9 байт"},    // one byte over
      {0, false, "0 байт"},
      {64 * kMiB, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    const Result<std::string, FileError> r = ReadFileBytes(dir_ / "ten.txt", c.limit);
    ASSERT_EQ(r.ok(), c.read);
    if (c.read) continue;
    EXPECT_EQ(r.failure().reason, FileError::TooLarge);
    EXPECT_EQ(Message(r.failure()), "Не удалось прочитать файл «" + (dir_ / "ten.txt").string() +
                                        "»: файл больше допустимых " + c.words + ".");
  }
  // The limit is checked by the size before reading: a sparse file of 1 GiB
  // (no disk blocks) is refused at once, with the limit in mebibytes.
  const fs::path huge = dir_ / "BaseRingCores.txt";
  Put(huge, "");
  fs::resize_file(huge, 1024 * kMiB);
  const Result<std::string, FileError> r = ReadFileBytes(huge, 64 * kMiB);
  ASSERT_FALSE(r);
  EXPECT_TRUE(Contains(Message(r.failure()), "файл больше допустимых 64 МиБ")) << Message(r.failure());
}

// ------------------------------------------------------------------ writing

TEST_F(FileFixture, WriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  const fs::path f = dir_ / "Quenmar.ini";
  Put(f, "a much longer first version of the file\r\n");
  Put(f, "short");
  EXPECT_EQ(Read(f), "short");
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"Quenmar.ini"});
}

TEST_F(FileFixture, WriteAcceptsTheLongestNameTheFolderTakes) {
  const fs::path f = dir_ / (std::string(250, 'a') + ".sav");
  Put(f, "long");
  EXPECT_EQ(Read(f), "long");
}

TEST_F(FileFixture, WriteKeepsTheModeOfTheFileItReplacesAndANewFileGetsTheUmasks) {
  for (mode_t mode : {0600, 0640, 0755, 0604, 02644}) {
    const fs::path f = dir_ / ("mode-" + std::to_string(mode) + ".txt");
    Put(f, "old");
    ASSERT_EQ(::chmod(f.c_str(), mode), 0);
    Put(f, "new");
    EXPECT_EQ(Mode(f), mode) << std::oct << mode;
  }
  // A new file gets what open(0666) would give under the umask, although
  // its contents were written to an owner-only temporary file.
  for (mode_t mask : {022, 027, 077, 002}) {
    const mode_t previous = ::umask(mask);
    const fs::path f = dir_ / ("new-" + std::to_string(mask) + ".txt");
    Put(f, "new");
    ::umask(previous);
    EXPECT_EQ(Mode(f), 0666 & ~mask) << std::oct << mask;
  }
}

TEST_F(FileFixture, WriteThroughASymbolicLinkUpdatesItsTarget) {
  fs::create_directories(dir_ / "real");
  const fs::path target = dir_ / "real" / "BaseRingCores.txt";
  Put(target, "old");
  const fs::path link = dir_ / "link.txt";
  fs::create_symlink(fs::path("real") / "BaseRingCores.txt", link);  // relative link

  Put(link, "new");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Entries(dir_ / "real"), std::vector<std::string>{"BaseRingCores.txt"});
}

// Failures that hold even for a process that permission bits do not stop.
TEST_F(FileFixture, FailedWritesReportTheFileAndReasonAndLeaveEverythingAsItWas) {
  fs::create_directories(dir_ / "folder.sav");
  ASSERT_EQ(::mkfifo((dir_ / "pipe.txt").c_str(), 0644), 0);
  Put(dir_ / "locked.sav", "old contents");
  fs::permissions(dir_ / "locked.sav", fs::perms::owner_read | fs::perms::group_read);
  Put(dir_ / "linked.txt", "shared contents");
  fs::create_hard_link(dir_ / "linked.txt", dir_ / "other name.txt");
  fs::create_symlink("loop.sav", dir_ / "loop.sav");

  struct Case {
    fs::path target;
    FileError reason;
    std::string words;
  };
  const Case cases[] = {
      {dir_ / "no such folder" / "x.sav", FileError::CannotCreate, "папка не существует"},
      {dir_ / "folder.sav", FileError::NotReplaceable, "под этим именем находится папка"},
      {dir_ / "locked.sav", FileError::WriteProtected, "файл защищён от записи"},
      {dir_ / "pipe.txt", FileError::NotReplaceable, "это не обычный файл"},
      {dir_ / "linked.txt", FileError::HardLinked, "другие жёсткие ссылки"},
      {dir_ / "loop.sav", FileError::LinkLoop, "символическая ссылка ведёт по кругу"},
      {dir_ / "", FileError::NoFileName, "не задано имя файла"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.string());
    const Status<FileError> s = WriteFileBytes(c.target, "new contents");
    ASSERT_FALSE(s);
    EXPECT_EQ(s.failure().reason, c.reason);
    const std::string text = Message(s.failure());
    EXPECT_EQ(text.rfind("Не удалось записать файл «" + c.target.string() + "»: ", 0), 0u) << text;
    EXPECT_TRUE(Contains(text, c.words)) << text;
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.sav"));
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe.txt"));
  EXPECT_EQ(Read(dir_ / "locked.sav"), "old contents");
  // Both names of the hard-linked file still share the old contents.
  EXPECT_EQ(Read(dir_ / "linked.txt"), "shared contents");
  EXPECT_EQ(fs::hard_link_count(dir_ / "other name.txt"), 2u);
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"folder.sav", "linked.txt", "locked.sav", "loop.sav",
                                                     "other name.txt", "pipe.txt"}));
}

// A write that fails half-way (here: over the process's file size limit,
// which binds every user) must leave the old file and no partial copy.
TEST_F(FileFixture, WriteFailingHalfWayLeavesTheOldFileAndNoTemporaryFile) {
  const fs::path f = dir_ / "BaseRingCores.txt";
  Put(f, "old library");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1000;
  std::vector<Status<FileError>> results;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  for (std::size_t size : {3000u, 1u << 20}) results.push_back(WriteFileBytes(f, std::string(size, 'x')));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  for (const Status<FileError>& s : results) {
    ASSERT_FALSE(s);
    EXPECT_EQ(s.failure().reason, FileError::CannotWrite);
    EXPECT_EQ(Message(s.failure()), "Не удалось записать файл «" + f.string() + "»: файл слишком велик.");
  }
  EXPECT_EQ(Read(f), "old library");
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"BaseRingCores.txt"});
}

TEST_F(FileFixture, ReadOnlyFolderIsReportedAsNoAccess) {
  QUENMAR_RUN_AS_NOBODY_WHEN_ROOT();
  const fs::path folder = dir_ / "ro";
  fs::create_directories(folder);
  Put(folder / "Quenmar.ini", "old");
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  const Status<FileError> s = WriteFileBytes(folder / "Quenmar.ini", "new");
  fs::permissions(folder, fs::perms::owner_all);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.failure().reason, FileError::CannotCreate);
  EXPECT_TRUE(Contains(Message(s.failure()), "нет доступа")) << Message(s.failure());
  EXPECT_EQ(Read(folder / "Quenmar.ini"), "old");
  EXPECT_EQ(Entries(folder), std::vector<std::string>{"Quenmar.ini"});
}

// A user who may not write a file (another owner's 0644) must not replace it
// through a folder of their own, which would make them its owner.
TEST_F(FileFixture, AnotherOwnersFileIsNotReplacedInTheUsersOwnFolder) {
  if (::geteuid() == 0) {
    // The scene for nobody: their folder, holding root's file.
    ASSERT_EQ(::chown(dir_.c_str(), test::kNobody, test::kNobody), 0);
    Put(dir_ / "Quenmar.ini", "root's settings");
    ASSERT_EQ(::chmod((dir_ / "Quenmar.ini").c_str(), 0644), 0);
  }
  QUENMAR_RUN_AS_NOBODY_WHEN_ROOT(dir_.string());
  const char* scene = std::getenv(test::kSceneVariable);
  if (scene == nullptr) GTEST_SKIP() << "only root can make the file of another owner this test needs";
  const fs::path f = fs::path(scene) / "Quenmar.ini";

  const Status<FileError> s = WriteFileBytes(f, "nobody's settings");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.failure().reason, FileError::WriteProtected);
  EXPECT_TRUE(Contains(Message(s.failure()), "файл защищён от записи")) << Message(s.failure());
  EXPECT_EQ(Read(f), "root's settings");
  struct stat st {};
  ASSERT_EQ(::stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(Entries(scene), std::vector<std::string>{"Quenmar.ini"});
}

// The kernel's protected_symlinks rule, kept whatever the system's setting:
// in a sticky world-writable folder (like /tmp) only a link of the user or of
// the folder's owner is followed. Scene (made by root for nobody): a victim's
// file in nobody's home, and links to it owned by daemon, nobody and root.
TEST_F(FileFixture, WritesFollowAnotherUsersLinkInAStickySharedFolderOnlyWhereTheKernelWould) {
  constexpr uid_t kDaemon = 1;  // a third user, neither the writer nor the folders' owner
  const auto link = [](const fs::path& target, const fs::path& at, uid_t owner) {
    fs::create_symlink(target, at);
    ASSERT_EQ(::lchown(at.c_str(), owner, owner), 0);
  };
  if (::geteuid() == 0) {
    fs::create_directories(dir_ / "home");
    ASSERT_EQ(::chown((dir_ / "home").c_str(), test::kNobody, test::kNobody), 0);
    Put(dir_ / "home" / "notes.txt", "victim's notes");
    ASSERT_EQ(::chown((dir_ / "home" / "notes.txt").c_str(), test::kNobody, test::kNobody), 0);
    for (const auto& [folder, mode] : {std::pair{"shared", 01777}, {"open", 0777}, {"sticky", 01755}}) {
      fs::create_directories(dir_ / folder);
      ASSERT_EQ(::chmod((dir_ / folder).c_str(), static_cast<mode_t>(mode)), 0);
    }
    const fs::path notes = dir_ / "home" / "notes.txt";
    link(notes, dir_ / "shared" / "report.txt", kDaemon);
    link(notes, dir_ / "shared" / "own.txt", test::kNobody);
    link(notes, dir_ / "shared" / "folder owner's.txt", 0);
    link("report.txt", dir_ / "shared" / "hop.txt", test::kNobody);  // leads on to daemon's link
    link(notes, dir_ / "open" / "report.txt", kDaemon);
    link(notes, dir_ / "sticky" / "report.txt", kDaemon);
  }
  QUENMAR_RUN_AS_NOBODY_WHEN_ROOT(dir_.string());
  const char* scene = std::getenv(test::kSceneVariable);
  if (scene == nullptr) GTEST_SKIP() << "only root can make the links of other owners this test needs";
  const fs::path root = scene;
  const fs::path notes = root / "home" / "notes.txt";

  struct Case {
    fs::path path;
    const char* refusedLink;  // empty: followed to the notes
  };
  const Case cases[] = {
      {root / "shared" / "report.txt", "report.txt"},  // daemon's, in a sticky world-writable folder
      {root / "shared" / "hop.txt", "report.txt"},     // the rule holds for every link of a chain
      {root / "shared" / "own.txt", ""},               // the writer's own link
      {root / "shared" / "folder owner's.txt", ""},    // the folder's owner's link
      {root / "open" / "report.txt", ""},              // world-writable, not sticky
      {root / "sticky" / "report.txt", ""},            // sticky, not world-writable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const std::string before = Read(notes);
    const Status<FileError> s = WriteFileBytes(c.path, "report of " + c.path.string());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(c.path)));
    if (*c.refusedLink == '\0') {
      ASSERT_TRUE(s) << Message(s.failure());
      EXPECT_EQ(Read(notes), "report of " + c.path.string());
      continue;
    }
    ASSERT_FALSE(s);
    EXPECT_EQ(s.failure().reason, FileError::UntrustedLink);
    const fs::path refused = root / "shared" / c.refusedLink;
    EXPECT_EQ(s.failure().subject, refused.string());
    EXPECT_EQ(s.failure().detail, "daemon");
    EXPECT_EQ(Message(s.failure()).rfind("Не удалось записать файл «" + refused.string() +
                                             "»: это символическая ссылка пользователя «daemon» в общей папке",
                                         0),
              0u)
        << Message(s.failure());
    EXPECT_EQ(Read(notes), before);
  }
  EXPECT_EQ(Entries(root / "home"), std::vector<std::string>{"notes.txt"});
  EXPECT_EQ(Entries(root / "shared"),
            (std::vector<std::string>{"folder owner's.txt", "hop.txt", "own.txt", "report.txt"}));
}

// A file the user may write in a folder they may not (root's folder 0755,
// root's file 0666): the write needs a temporary file beside the target, so
// it is refused, and the words say that and what to do.
TEST_F(FileFixture, WritableFileInAFolderTheUserMayNotWriteIsRefusedSayingWhy) {
  if (::geteuid() == 0) {
    fs::create_directories(dir_ / "root's");
    Put(dir_ / "root's" / "Quenmar.ini", "root's settings");
    ASSERT_EQ(::chmod((dir_ / "root's" / "Quenmar.ini").c_str(), 0666), 0);
  }
  QUENMAR_RUN_AS_NOBODY_WHEN_ROOT(dir_.string());
  const char* scene = std::getenv(test::kSceneVariable);
  if (scene == nullptr) GTEST_SKIP() << "only root can make the folder of another owner this test needs";
  const fs::path folder = fs::path(scene) / "root's";
  const fs::path f = folder / "Quenmar.ini";
  ASSERT_EQ(::access(f.c_str(), W_OK), 0) << "the file itself is open to the user";

  const Status<FileError> s = WriteFileBytes(f, "nobody's settings");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.failure().reason, FileError::CannotCreate);
  EXPECT_EQ(s.failure().detail, folder.string());
  EXPECT_EQ(Message(s.failure()),
            "Не удалось записать файл «" + f.string() + "»: нет доступа: в папку «" + folder.string() +
                "» писать нельзя, а файл заменяется только целиком, через временный файл рядом с ним, "
                "поэтому записать его нельзя, хотя сам файл открыт для записи (сохраните его в другую папку).");
  EXPECT_EQ(Read(f), "root's settings");

  // A new file there is simply not allowed: no word of replacing.
  const Status<FileError> added = WriteFileBytes(folder / "new.txt", "x");
  ASSERT_FALSE(added);
  EXPECT_EQ(added.failure().detail, "");
  EXPECT_EQ(Message(added.failure()),
            "Не удалось записать файл «" + (folder / "new.txt").string() + "»: нет доступа.");
}

TEST_F(FileFixture, OwnerAndGroupOfTheReplacedFileAreKeptWhereTheProcessMay) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  const fs::path f = dir_ / "BaseRingCores.txt";
  Put(f, "old");
  ASSERT_EQ(::chown(f.c_str(), test::kNobody, test::kNobody), 0);
  ASSERT_EQ(::chmod(f.c_str(), 0640), 0);
  Put(f, "new");
  struct stat st {};
  ASSERT_EQ(::stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, test::kNobody);
  EXPECT_EQ(st.st_gid, test::kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Read(f), "new");
}

// A write killed half-way (the file size limit's signal kills it as a
// power cut or kill -9 would, before any clean-up) leaves its temporary file.
// That file is private whatever the target's mode, and a later successful
// write of the same target removes it, and nothing else.
TEST_F(FileFixture, KilledWriteLeavesAPrivateTemporaryFileThatALaterWriteRemoves) {
  const fs::path f = dir_ / "BaseRingCores.txt";
  Put(f, "old library");
  ASSERT_EQ(::chmod(f.c_str(), 0644), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::umask(022);
    rlimit small{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &small);
    ::signal(SIGXFSZ, SIG_DFL);
    (void)WriteFileBytes(f, std::string(100000, 'x'));
    ::_exit(0);  // not reached: the signal ends the write
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
  EXPECT_EQ(Read(f), "old library");
  std::vector<std::string> entries = Entries(dir_);
  ASSERT_EQ(entries.size(), 2u);
  const std::string killed = entries[0] == "BaseRingCores.txt" ? entries[1] : entries[0];
  ASSERT_EQ(killed.size(), std::string(".BaseRingCores.txt.01234567.tmp").size()) << killed;
  EXPECT_EQ(Mode(dir_ / killed), 0600u);

  // Names of the same pattern that must stay: brand-new (a writer may just
  // have made it) and locked (a writer is at work on it); and names that
  // only look alike.
  const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const std::vector<std::string> kept = {".BaseRingCores.txt.0123abcd.tmp",   // brand-new
                                         ".BaseRingCores.txt.89abcdef.tmp",   // locked
                                         ".BaseRingCores.txt.1234567.tmp",    // 7 digits
                                         ".BaseRingCores.txt.DEADBEEF.tmp",   // capitals
                                         "BaseRingCores.txt.deadbeef.tmp",    // no dot first
                                         ".BaseRingCores.txt.deadbeef.tmp~",  // more after
                                         ".Quenmar.ini.deadbeef.tmp"};        // another target's
  for (const std::string& name : kept) {
    Put(dir_ / name, "someone's");
    if (name != kept[0]) fs::last_write_time(dir_ / name, anHourAgo);
  }
  const int lock = ::open((dir_ / kept[1]).c_str(), O_RDONLY);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  fs::last_write_time(dir_ / killed, anHourAgo);

  Put(f, "new library");
  ::close(lock);
  EXPECT_EQ(Read(f), "new library");
  std::vector<std::string> expected = kept;
  expected.push_back("BaseRingCores.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(dir_), expected);
}

// The leftover of a killed write of a write-only target (0200) has that mode
// already: its lock is checked without read access, which a user whom
// permission bits stop does not have. A living writer's file stays all the same.
TEST_F(FileFixture, LeftoversOfAWriteOnlyTargetAreRemovedUnlessAWriterHoldsThem) {
  QUENMAR_RUN_AS_NOBODY_WHEN_ROOT();
  const fs::path f = dir_ / "project.sav";
  Put(f, "old project");
  ASSERT_EQ(::chmod(f.c_str(), 0200), 0);
  const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  struct Case {
    const char* name;
    mode_t mode;
    bool held;  // a writer at work holds its lock
    bool kept;
  };
  const Case cases[] = {
      {".project.sav.0000000a.tmp", 0200, false, false},  // killed after taking the target's mode
      {".project.sav.0000000b.tmp", 0600, false, false},  // killed before
      {".project.sav.0000000c.tmp", 0200, true, true},
      {".project.sav.0000000d.tmp", 0600, true, true},
  };
  std::vector<int> holders;
  for (const Case& c : cases) {
    const fs::path p = dir_ / c.name;
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0) << c.name;
    ASSERT_EQ(::fchmod(fd, c.mode), 0);
    fs::last_write_time(p, anHourAgo);
    if (c.held) {
      ASSERT_EQ(::flock(fd, LOCK_EX), 0);
      holders.push_back(fd);
    } else {
      ::close(fd);
    }
  }
  Put(f, "new project");
  for (int fd : holders) ::close(fd);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir_ / c.name), c.kept) << c.name;
  EXPECT_EQ(Mode(f), 0200u);
}

// ------------------------------------------------------------ moving aside

TEST_F(FileFixture, MovingAsideTakesTheFirstFreeNameAndNeverReplacesAFile) {
  const fs::path f = dir_ / "Quenmar.ini";
  struct Case {
    std::vector<std::string> taken;
    std::string expected;
  };
  const Case cases[] = {
      {{}, "Quenmar.ini.bad"},
      {{"Quenmar.ini.bad"}, "Quenmar.ini.bad.1"},
      {{"Quenmar.ini.bad", "Quenmar.ini.bad.1"}, "Quenmar.ini.bad.2"},
      {{"Quenmar.ini.bad.1"}, "Quenmar.ini.bad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    for (const std::string& name : c.taken) Put(dir_ / name, "earlier " + name);
    Put(f, "damaged");
    const Result<fs::path, FileError> aside = MoveAside(f, ".bad");
    ASSERT_TRUE(aside) << Message(aside.failure());
    EXPECT_EQ(*aside, dir_ / c.expected);
    EXPECT_EQ(Read(dir_ / c.expected), "damaged");
    EXPECT_FALSE(fs::exists(f));
    for (const std::string& name : c.taken) EXPECT_EQ(Read(dir_ / name), "earlier " + name);
    for (const std::string& name : Entries(dir_)) fs::remove(dir_ / name);
  }

  const Result<fs::path, FileError> none = MoveAside(dir_ / "missing.ini", ".bad");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.failure().reason, FileError::CannotMoveAside);
  EXPECT_EQ(none.failure().system, std::errc::no_such_file_or_directory);
  EXPECT_TRUE(Contains(Message(none.failure()), "Не удалось переименовать файл")) << Message(none.failure());
}

}  // namespace
}  // namespace quenmar::common
