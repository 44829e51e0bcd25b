#include "common/text_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <random>
#include <string>
#include <vector>

namespace quenmar {
namespace {

namespace fs = std::filesystem;

std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
  return s;
}

// Number of characters of a valid UTF-8 text (continuation bytes not counted).
std::size_t CountChars(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

TEST(Cp1251Codec, EveryByteSurvivesTheRoundTripAsItsOwnCharacter) {
  const std::string bytes = AllBytes();
  const std::string utf8 = Cp1251ToUtf8(bytes);
  EXPECT_EQ(CountChars(utf8), 256u);
  // The upper half, byte 0x80 to 0xFF; 0x98 has no character of its own.
  const std::string upperHalf =
      "ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏђ‘’“”•–—\xC2\x98™љ›њќћџ"
      "\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї°±Ііґµ¶·ё№є»јЅѕї"
      "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
      "абвгдежзийклмнопрстуфхцчшщъыьэюя";
  EXPECT_EQ(utf8.substr(128), upperHalf);
  EXPECT_EQ(Utf8ToCp1251(utf8), bytes);

  // Each byte alone maps to a distinct character.
  std::vector<std::string> chars;
  for (char b : bytes) chars.push_back(Cp1251ToUtf8(std::string(1, b)));
  std::sort(chars.begin(), chars.end());
  EXPECT_EQ(std::unique(chars.begin(), chars.end()), chars.end());
}

TEST(Cp1251Codec, BytesMapToTheirCharacters) {
  struct Case {
    unsigned char byte;
    std::string_view utf8;
  };
  const Case cases[] = {
      {0x41, "A"}, {0xC0, "А"},        {0xDF, "Я"},
      {0xE0, "а"}, {0xFF, "я"},        {0xA8, "Ё"},
      {0xB8, "ё"}, {0x80, "Ђ"},        {0x8F, "Џ"},
      {0xA5, "Ґ"}, {0xB4, "ґ"},        {0xB9, "№"},
      {0x88, "€"}, {0x96, "–"},        {0x97, "—"},
      {0x99, "™"}, {0xA0, "\u00A0"},   {0xB5, "µ"},
      {0xB0, "°"}, {0x98, "\xC2\x98"}, {0x00, std::string_view("\0", 1)},
  };
  for (const Case& c : cases) {
    std::string byte(1, static_cast<char>(c.byte));
    std::string expected(c.utf8);
    EXPECT_EQ(Cp1251ToUtf8(byte), expected) << "byte " << int(c.byte);
    EXPECT_EQ(Utf8ToCp1251(expected), byte) << "byte " << int(c.byte);
  }
}

TEST(Cp1251Codec, CyrillicTextConvertsBothWays) {
  const std::string utf8 = "Магнитопровод: D 27,69; МП140, Ёмкость 10 мкФ № 5";
  const std::string cp = Utf8ToCp1251(utf8);
  EXPECT_EQ(cp.substr(0, 4), "\xCC\xE0\xE3\xED");  // "Магн"
  EXPECT_EQ(cp.size(), CountChars(utf8));
  EXPECT_EQ(Cp1251ToUtf8(cp), utf8);
}

TEST(Cp1251Codec, CharactersWithoutAByteAndMalformedUtf8BecomeQuestionMarks) {
  struct Case {
    std::string utf8;
    std::string cp;
  };
  const Case cases[] = {
      {"é", "?"},                     // Latin letter outside CP1251
      {"日本", "??"},                 // three-byte characters
      {"a\xF0\x9F\x98\x80z", "a?z"},  // four-byte character
      {"a\x80z", "a?z"},              // stray continuation byte
      {"a\xFFz", "a?z"},              // byte that never starts UTF-8
      {"a\xD0", "a?"},                // cut short at the end
      {"\xE2\x82z", "?z"},            // cut short before ASCII: one '?'
      {"\xC0\xAF", "??"},             // overlong encoding
      {"\xED\xA0\x80", "???"},        // surrogate
      {"\xD0\xD0\x90", "?\xC0"},      // broken lead, then a good "А"
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp) << c.utf8;
}

class FileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("quenmar-text-file-" + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  std::string Read(const fs::path& p) { return ReadFileBytes(p).value_or("<unreadable>"); }
  void Put(const fs::path& p, std::string_view bytes) { ASSERT_TRUE(WriteFileBytes(p, bytes)); }
  std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

TEST_F(FileFixture, ReadsWholeFilesOfAnySizeAndRefusesWhatIsNotAFile) {
  std::string big;
  for (int i = 0; i < 3 * 1024 * 1024 / 256 + 7; ++i) big += AllBytes();  // several chunks
  Put(dir_ / "big.bin", big);
  EXPECT_EQ(Read(dir_ / "big.bin"), big);

  Put(dir_ / "empty.txt", "");
  EXPECT_EQ(ReadFileBytes(dir_ / "empty.txt"), std::string());

  EXPECT_FALSE(ReadFileBytes(dir_ / "missing.txt"));
  EXPECT_FALSE(ReadFileBytes(dir_));  // a folder
  ASSERT_EQ(mkfifo((dir_ / "pipe.sav").c_str(), 0644), 0);
  EXPECT_FALSE(ReadFileBytes(dir_ / "pipe.sav"));  // and no wait for a writer
}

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

TEST_F(FileFixture, WriteKeepsTheModeOfTheFileItReplaces) {
  const fs::path f = dir_ / "mode.txt";
  Put(f, "old");
  fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
  Put(f, "new");
  EXPECT_EQ(fs::status(f).permissions(), fs::perms::owner_read | fs::perms::owner_write);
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
TEST_F(FileFixture, FailedWritesReportTheFileAndReasonAndLeaveTheOldFileIntact) {
  fs::create_directories(dir_ / "folder.sav");
  ASSERT_EQ(mkfifo((dir_ / "pipe.txt").c_str(), 0644), 0);
  Put(dir_ / "locked.sav", "old contents");
  fs::permissions(dir_ / "locked.sav", fs::perms::owner_read | fs::perms::group_read);

  struct Case {
    fs::path target;
    std::string reason;
  };
  const Case cases[] = {
      {dir_ / "no such folder" / "x.sav", "папка не существует"},
      {dir_ / "folder.sav", "папка"},
      {dir_ / "locked.sav", "защищён от записи"},
      {dir_ / "pipe.txt", "не обычный файл"},
      {dir_ / "", "имя"},
  };
  for (const Case& c : cases) {
    WriteStatus s = WriteFileBytes(c.target, "new contents");
    EXPECT_FALSE(s) << c.target;
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.error.find(c.target.string()), std::string::npos) << s.error;
    EXPECT_NE(s.error.find(c.reason), std::string::npos) << s.error;
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.sav"));
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe.txt"));
  EXPECT_EQ(Read(dir_ / "locked.sav"), "old contents");
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"folder.sav", "locked.sav", "pipe.txt"}));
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
  std::vector<WriteStatus> results;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // One size stays in the stream's buffer until the flush, one does not.
  for (std::size_t size : {3000u, 1u << 20})
    results.push_back(WriteFileBytes(f, std::string(size, 'x')));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  for (const WriteStatus& s : results) {
    EXPECT_FALSE(s);
    EXPECT_NE(s.error.find(f.string()), std::string::npos) << s.error;
  }
  EXPECT_EQ(Read(f), "old library");
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"BaseRingCores.txt"});
}

TEST_F(FileFixture, ReadOnlyFolderIsReportedAsNoAccess) {
  const fs::path folder = dir_ / "ro";
  fs::create_directories(folder);
  Put(folder / "Quenmar.ini", "old");
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  WriteStatus s = WriteFileBytes(folder / "Quenmar.ini", "new");
  fs::permissions(folder, fs::perms::owner_all);
  if (s) GTEST_SKIP() << "permission bits do not stop this process (running as root)";
  EXPECT_NE(s.error.find("нет доступа"), std::string::npos) << s.error;
  EXPECT_EQ(Read(folder / "Quenmar.ini"), "old");
  EXPECT_EQ(Entries(folder), std::vector<std::string>{"Quenmar.ini"});
}

TEST(CaseFolding, FoldsAsciiAndTheCyrillicLettersOfCp1251) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"D 27,69 AbC", "d 27,69 abc"},
      {"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", "абвгдежзийклмнопрстуфхцчшщъыьэюя"},
      {"Ё", "ё"},
      {"ЂЃЄЅІЇЈЉЊЋЌЎЏҐ", "ђѓєѕіїјљњћќўџґ"},
      {"кольцо МП140 №5 µ", "кольцо мп140 №5 µ"},
      {"a\xFF\xD0Z", "a\xFF\xD0z"},  // malformed bytes pass unchanged
  };
  for (const Case& c : cases) EXPECT_EQ(FoldCase(c.in), c.out) << c.in;
}

TEST(CaseFolding, OrderIgnoresCaseAndFollowsTheAlphabet) {
  std::vector<std::string> names = {"ж", "Б", "b", "ё",      "A",       "е",   "Я",
                                    "а", "Ё", "B", "D 4,19", "D 10,29", "d 10"};
  std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
  const std::vector<std::string> expected = {"A", "b", "B", "d 10", "D 10,29", "D 4,19", "а",
                                             "Б", "е", "ё", "Ё",    "ж",       "Я"};
  EXPECT_EQ(names, expected);

  EXPECT_FALSE(LessIgnoringCase("Кольцо", "КОЛЬЦО"));
  EXPECT_FALSE(LessIgnoringCase("КОЛЬЦО", "Кольцо"));
}

TEST(CaseFolding, PrefixTestIgnoresCase) {
  struct Case {
    std::string text, prefix;
    bool starts;
  };
  const Case cases[] = {
      {"D 27,69", "d 27", true},      {"D 27,69", "D 27,69", true},
      {"D 27,69", "D 27,690", false}, {"Кольцо К20", "кольцо к", true},
      {"Ёлка", "ёЛ", true},           {"Елка", "ё", false},
      {"anything", "", true},         {"", "a", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StartsWithIgnoringCase(c.text, c.prefix), c.starts) << c.text << " / " << c.prefix;
}

}  // namespace
}  // namespace quenmar
