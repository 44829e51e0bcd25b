// The library file is never written over blindly: loading tells missing
// from unreadable, a save is preceded by the check that the file is still
// the one read, and a reload carries the changes not yet saved. The
// messages name the file and say what to do.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "common/tests/run_as_nobody.h"
#include "common/text_file.h"
#include "cores/core_library.h"
#include "cores/library_messages.h"

namespace quenmar::cores {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

std::string Record(std::string_view name, std::string_view value) {
  const std::string v(value);
  return "[" + std::string(name) + "]\r\nOD = " + v + "\r\nID = " + v + "\r\nH  = " + v + "\r\nAe = " + v +
         "\r\nle = " + v + "\r\n\r\n";
}

CoreRecord Core(std::string name) { return {std::move(name), "9", "9", "9", "9", "9"}; }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class LibraryGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("quenmar-library-guard-" + std::to_string(rd()));
    fs::create_directories(dir_);
    file_ = dir_ / kLibraryFileName;
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(file_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  // Another program (or the user) writing the file.
  void PutFile(const std::string& bytes) {
    const common::Status<common::FileError> s = common::WriteFileBytes(file_, bytes);
    ASSERT_TRUE(s) << Message(s.failure());
  }
  void MakeUnreadable() {  // a link in a circle: no user reads it, root included
    fs::remove(file_);
    fs::create_symlink(kLibraryFileName, file_);
  }
  void MakeTooLarge() {  // sparse: no disk blocks, and never read
    PutFile(Record("A", "1"));
    fs::resize_file(file_, cores::kLibraryMaxBytes + 1);
  }
  std::string FileBytes() {
    const common::Result<std::string, common::FileError> bytes = common::ReadFileBytes(file_);
    return bytes ? *bytes : "<unreadable>";
  }
  fs::path dir_, file_;
};

TEST_F(LibraryGuard, LoadTellsMissingFromUnreadableAndLeavesTheLibraryEmpty) {
  struct Scene {
    const char* what;
    common::FileError reason;
    std::error_code system;
  };
  const Scene scenes[] = {
      {"missing", common::FileError::Missing, std::make_error_code(std::errc::no_such_file_or_directory)},
      {"a folder in its place", common::FileError::NotPlainFile, std::make_error_code(std::errc::is_a_directory)},
      {"a link in a circle", common::FileError::Unreadable, std::make_error_code(std::errc::too_many_symbolic_link_levels)},
      {"one byte above the limit", common::FileError::TooLarge, {}},  // refused by its size, unread
  };
  for (const Scene& s : scenes) {
    SCOPED_TRACE(s.what);
    fs::remove_all(file_);
    if (s.reason == common::FileError::NotPlainFile) fs::create_directories(file_);
    if (s.reason == common::FileError::Unreadable) MakeUnreadable();
    if (s.reason == common::FileError::TooLarge) MakeTooLarge();
    CoreLibrary lib(file_);
    lib.SetText("left over");
    const common::Status<common::FileError> loaded = lib.Load();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.failure().reason, s.reason);
    EXPECT_EQ(loaded.failure().system, s.system);
    EXPECT_EQ(lib.Text(), "");
  }
}

// The fault that made 65 cores into 1: a library the user may not read.
TEST_F(LibraryGuard, LibraryWithoutReadPermissionIsUnreadableAndNeverWrittenOver) {
  QUENMAR_RUN_AS_NOBODY_WHEN_ROOT();
  const std::string shipped = Record("A", "1") + Record("B", "2");
  PutFile(shipped);
  fs::permissions(file_, fs::perms::owner_write);  // 0200: writable, not readable
  CoreLibrary lib(file_);
  const common::Status<common::FileError> loaded = lib.Load();
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.failure().reason, common::FileError::Unreadable);
  EXPECT_EQ(loaded.failure().system, std::errc::permission_denied);

  ASSERT_TRUE(lib.AddCore(Core("K1")).ok());
  const common::Result<bool, common::FileError> changed = lib.FileChangedOnDisk();
  ASSERT_FALSE(changed);  // no save may follow
  EXPECT_EQ(changed.failure().reason, common::FileError::Unreadable);
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(FileBytes(), shipped);
}

TEST_F(LibraryGuard, ChangeOnDiskIsSeenUntilTheLibraryIsSavedOrReloaded) {
  const std::string ab = Record("A", "1") + Record("B", "2");
  struct Case {
    const char* what;
    bool existsAtLoad;  // else missing at load
    std::string onDisk;  // what the file holds before the check; "-": removed, "loop": unreadable
    bool changed;
  };
  const Case cases[] = {
      {"untouched", true, ab, false},
      {"rewritten with the same size", true, Record("A", "1") + Record("B", "3"), true},
      {"extended", true, ab + Record("C", "3"), true},
      {"emptied", true, "", true},
      {"removed", true, "-", true},
      {"missing then and now", false, "-", false},
      {"appeared since", false, Record("C", "3"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file_);
    if (c.existsAtLoad) PutFile(ab);
    CoreLibrary lib(file_);
    (void)lib.Load();
    if (c.onDisk == "-")
      fs::remove(file_);
    else if (c.onDisk != ab || !c.existsAtLoad)
      PutFile(c.onDisk);
    const common::Result<bool, common::FileError> changed = lib.FileChangedOnDisk();
    ASSERT_TRUE(changed) << Message(changed.failure());
    EXPECT_EQ(*changed, c.changed);
  }

  // Unreadable at load, then readable: the library was never read from it.
  MakeUnreadable();
  CoreLibrary unread(file_);
  ASSERT_FALSE(unread.Load());
  fs::remove(file_);
  PutFile(ab);
  EXPECT_TRUE(unread.FileChangedOnDisk().value());

  // A save makes what it wrote the file to compare with.
  ASSERT_TRUE(unread.AddCore(Core("K1")).ok());
  ASSERT_TRUE(unread.Save());
  EXPECT_FALSE(unread.FileChangedOnDisk().value());

  // Unreadable now: no answer, hence no save.
  MakeUnreadable();
  const common::Result<bool, common::FileError> now = unread.FileChangedOnDisk();
  ASSERT_FALSE(now);
  EXPECT_EQ(now.failure().reason, common::FileError::Unreadable);
}

TEST_F(LibraryGuard, ReloadAppliesTheUnsavedChangesToTheFileAsItIsNow) {
  PutFile(Record("A", "1") + Record("B", "2") + Record("C", "3"));
  CoreLibrary lib(file_);
  ASSERT_TRUE(lib.Load());
  ASSERT_TRUE(lib.AddCore(Core("K1")).ok());
  ASSERT_TRUE(lib.Save());  // saved: not applied again by a reload
  lib.RemoveCore("A");
  ASSERT_TRUE(lib.AddCore(Core("K2")).ok());
  lib.RemoveCore("C");
  lib.RemoveCore("not listed");  // no change, nothing to apply

  // Meanwhile another program drops K1 and adds D.
  PutFile(Record("A", "1") + Record("B", "2") + Record("C", "3") + Record("D", "4"));
  ASSERT_TRUE(lib.FileChangedOnDisk().value());
  ASSERT_TRUE(lib.ReloadKeepingChanges());
  EXPECT_EQ(lib.GetNames(), (Names{"B", "D", "K2"}));
  EXPECT_FALSE(lib.FileChangedOnDisk().value());
  ASSERT_TRUE(lib.Save());
  EXPECT_EQ(FileBytes(), Record("B", "2") + Record("D", "4") + Record("K2", "9"));

  // A file removed meanwhile reloads as an empty library.
  lib.RemoveCore("B");
  fs::remove(file_);
  ASSERT_TRUE(lib.ReloadKeepingChanges());
  EXPECT_EQ(lib.GetNames(), Names{});
  ASSERT_TRUE(lib.AddCore(Core("K3")).ok());
  ASSERT_TRUE(lib.Save());
  EXPECT_EQ(FileBytes(), Record("K3", "9"));
}

TEST_F(LibraryGuard, FailedReloadChangesNothing) {
  PutFile(Record("A", "1"));
  CoreLibrary lib(file_);
  ASSERT_TRUE(lib.Load());
  ASSERT_TRUE(lib.AddCore(Core("K1")).ok());
  MakeUnreadable();
  const std::string before = lib.Text();
  const common::Status<common::FileError> reloaded = lib.ReloadKeepingChanges();
  ASSERT_FALSE(reloaded);
  EXPECT_EQ(reloaded.failure().reason, common::FileError::Unreadable);
  EXPECT_EQ(lib.Text(), before);
  // The change is still unsaved: a reload that works applies it.
  fs::remove(file_);
  PutFile(Record("B", "2"));
  ASSERT_TRUE(lib.ReloadKeepingChanges());
  EXPECT_EQ(lib.GetNames(), (Names{"B", "K1"}));
}

TEST_F(LibraryGuard, MessagesNameTheFileAndSayWhatToDo) {
  const std::string full = fs::absolute(file_).lexically_normal().string();
  const std::string folder = fs::absolute(dir_).lexically_normal().string();
  struct Case {
    const char* what;
    std::string onDisk;  // "-": missing, "loop": unreadable, "huge": above the size limit
    std::vector<std::string> parts;  // "" as the only part: no message
  };
  const std::string copyAdvice = "Скопируйте в папку «" + folder + "» файл BaseRingCores.txt из поставки программы";
  const Case cases[] = {
      {"missing", "-", {std::string(kMissingLibraryMessage) + "\n", copyAdvice, "quenmar --user-folder"}},
      {"unreadable", "loop", {"«" + full + "» не удалось прочитать: символическая ссылка ведёт по кругу", "не записывают"}},
      {"too large", "huge", {"«" + full + "» не удалось прочитать: файл больше допустимых 64 МиБ.", "не записывают"}},
      {"0 bytes", "", {"«" + full + "» нет ни одного сердечника!", copyAdvice, "quenmar --user-folder"}},
      {"no record", "OD = 5\r\nжурнал\r\n", {"нет ни одного сердечника", copyAdvice}},
      {"one core", Record("A", "1"), {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file_);
    if (c.onDisk == "loop")
      MakeUnreadable();
    else if (c.onDisk == "huge")
      MakeTooLarge();
    else if (c.onDisk != "-")
      PutFile(c.onDisk);
    CoreLibrary lib(file_);
    const std::string text = LibraryLoadMessage(lib.Load(), lib);
    if (c.parts == std::vector<std::string>{""}) {
      EXPECT_EQ(text, "");
      continue;
    }
    for (const std::string& part : c.parts) EXPECT_TRUE(Contains(text, part)) << text << "\n-- " << part;
  }

  MakeUnreadable();
  CoreLibrary lib(file_);
  const std::string notWritten = LibraryNotWrittenMessage(lib.FileChangedOnDisk().failure());
  EXPECT_TRUE(Contains(notWritten, "«" + full + "» не удалось прочитать")) << notWritten;
  EXPECT_TRUE(Contains(notWritten, "Изменение не записано")) << notWritten;
  const std::string question = LibraryChangedQuestion(file_);
  EXPECT_TRUE(Contains(question, "«" + full + "» изменился")) << question;
  EXPECT_TRUE(Contains(question, std::string(kReloadAndApplyAnswer))) << question;
}

}  // namespace
}  // namespace quenmar::cores
