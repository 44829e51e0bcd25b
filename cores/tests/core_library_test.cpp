#include "cores/core_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "calc/ring.h"

namespace quenmar::cores {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using namespace std::string_literals;

std::string Record(std::string_view name, std::string_view od, std::string_view id,
                   std::string_view h, std::string_view ae, std::string_view le) {
  std::string r = "[" + std::string(name) + "]\r\n";
  r += "OD = " + std::string(od) + "\r\n";
  r += "ID = " + std::string(id) + "\r\n";
  r += "H  = " + std::string(h) + "\r\n";
  r += "Ae = " + std::string(ae) + "\r\n";
  r += "le = " + std::string(le) + "\r\n\r\n";
  return r;
}

std::string WithLfOnly(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '\r') out.push_back(c);
  return out;
}

CoreLibrary LibraryOf(std::string text) {
  CoreLibrary lib;
  lib.SetText(std::move(text));
  return lib;
}

class LibraryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("quenmar-cores-" + std::to_string(rd()));
    fs::create_directories(dir_);
    file_ = dir_ / kLibraryFileName;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string FileBytes() {
    const common::Result<std::string, common::FileError> bytes = common::ReadFileBytes(file_);
    return bytes ? *bytes : "<missing>";
  }
  fs::path dir_, file_;
};

TEST(CoreNames, AreListedInTextOrderFromTheBrackets) {
  struct Case {
    std::string text;
    Names names;
  };
  const Case cases[] = {
      {"", {}},
      {"no record here\r\nOD = 5\r\n", {}},
      {"preamble\r\n" + Record("B", "1", "1", "1", "1", "1") + Record("A", "2", "2", "2", "2", "2"),
       {"B", "A"}},
      {"[]\r\n[К20x12x6,5]\r\n", {"", "К20x12x6,5"}},
      {"[A]\r\nOD = 1\r\n[B", {"A", ""}},         // "[" without "]": empty name, end
      {"[A]\r\nOD = 1 [mm]\r\n", {"A", "mm"}},    // a "[" in a value starts an entry
      {"[A]\r\n[A]\r\n", {"A", "A"}},             // duplicates both listed
      {"[A]\r\n\0junk\r\n[B]\r\n"s, {"A", "B"}},  // past a NUL too
  };
  for (const Case& c : cases) EXPECT_EQ(LibraryOf(c.text).GetNames(), c.names) << c.text;
}

// A library whose records test the matching rules: names that are prefixes of
// or contained in earlier names, key letters inside names, odd spacing.
std::string LookupFixture() {
  return "[K20x]\r\n"
         "OD = 21\r\nID = 11\r\nH  = 7\r\nAe = 30\r\nle = 50\r\n\r\n"
         "[K20]\r\n"
         "OD2 = 99\r\n"            // a longer key on its own line is no "OD"
         "  OD=20,5\r\n"           // leading blanks, no blank around "="
         "ID\t \t=     10,25\r\n"  // blanks and TABs before "=", many spaces after
         "od = 77\r\n"             // other letter case does not match
         "Ae = 12,5 мм2\r\n"       // the value ends at the Cyrillic unit
         "le =\t3\r\n"             // a TAB after "=" ends the value at once
         "\r\n"
         "[HH 1]\r\n"
         "H  = 4\r\n"
         "le 8\r\n"  // no "=": no value
         "\r\n"
         "[Dup]\r\nOD = 1\r\n\r\n"
         "[Dup]\r\nOD = 2\r\nle = 6\r\n\r\n"
         "[Odd] OD = 3\r\n"  // the header's own line holds no key
         "OD = 4\r\n"
         "Ae = 5 le = 7\r\n"  // a key's letters inside a value do not count
         "\r\n"
         "[Last]\r\nle = 9";  // last line without a line end
}

// The picker's core column: numbers by value, letters as the core list orders them.
TEST(CoreNames, NaturalOrderReadsNumbersByValue) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  const Case cases[] = {
      {"D 23,70", "D 103,00", true},   // 23 < 103, where text order puts "1" first
      {"D 103,00", "D 23,70", false},
      {"D 23,70", "D 23,100", true},   // the part after the comma by value too
      {"T50", "T106", true},
      {"T50", "T050", false},          // the same value: the text decides, "T0" before "T5"
      {"d 9", "D 10", true},           // case ignored around the numbers
      {"К 20", "к 100", true},         // Cyrillic as well
      {"D", "D 1", true},              // a prefix first
      {"D 1", "D", false},
      {"E 10", "D 20", false},         // the letters decide before the numbers
  };
  for (const Case& c : cases) EXPECT_EQ(NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
  Names names{"D 103,00", "D 23,70", "D 9,5", "D 36,71"};
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
  EXPECT_EQ(names, (Names{"D 9,5", "D 23,70", "D 36,71", "D 103,00"}));
}

TEST(CoreLookup, FindsTheRecordByItsHeaderAndTheKeyAtTheStartOfALine) {
  struct Case {
    std::string name, key, value;
  };
  const Case cases[] = {
      {"K20x", "OD", "21"},   {"K20", "OD", "20.5"},  // not "K20x", which holds "K20" first
      {"K20", "ID", "10.25"}, {"K20", "H", ""},  // missing key: empty, not the next record's "H"
      {"K20", "Ae", "12.5 "}, {"K20", "le", ""},     {"HH 1", "H", "4"},  // the "H" of the name
                                                                          // does not count
      {"HH 1", "le", ""},                          // missing "=": empty, not "6" of a later record
      {"HH 1", "ID", ""},     {"Dup", "OD", "1"},  // duplicates: the first record
      {"Dup", "le", ""},  // the first has no "le"; the second's is not taken
      {"Odd", "OD", "4"},     {"Odd", "le", ""},     {"Odd", "Ae", "5 le = 7"}, {"Last", "le", "9"},
      {"Missing", "OD", ""},  // missing name: empty
      {"K2", "OD", ""},       // a prefix of a name is no name
      {"", "OD", ""},
  };
  for (bool lfOnly : {false, true}) {
    CoreLibrary lib = LibraryOf(lfOnly ? WithLfOnly(LookupFixture()) : LookupFixture());
    for (const Case& c : cases)
      EXPECT_EQ(lib.GetValue(c.name, c.key), c.value)
          << c.name << " / " << c.key << (lfOnly ? " (LF only)" : " (CR LF)");
  }
}

TEST(CoreLookup, StopsAtNulAndAtTheNextHeaderLine) {
  CoreLibrary lib = LibraryOf("[A]\r\nOD = 5\0 7\r\n  [B]\r\nID = 3\r\n"s);
  EXPECT_EQ(lib.GetValue("A", "OD"), "5");
  EXPECT_EQ(lib.GetValue("A", "ID"), "");  // "ID" belongs to B
  EXPECT_EQ(lib.GetValue("B", "ID"), "3");
}

TEST_F(LibraryFile, LoadsTheShippedLibrary) {
  CoreLibrary lib(fs::path(QUENMAR_DATA_DIR) / kLibraryFileName);
  ASSERT_TRUE(lib.Load());
  Names names = lib.GetNames();
  ASSERT_EQ(names.size(), 65u);
  EXPECT_EQ(names.front(), "D 4,19");
  EXPECT_EQ(names.back(), "К55x32x9");  // Cyrillic К arrives as UTF-8
  const std::pair<const char*, const char*> expected[] = {
      {"OD", "27.69"}, {"ID", "14.10"}, {"H", "11.99"}, {"Ae", "65.4"}, {"le", "63.5"}};
  for (auto [key, value] : expected) EXPECT_EQ(lib.GetValue("D 27,69", key), value) << key;
  EXPECT_EQ(lib.GetValue("К17,5x8,2x5", "OD"), "17.5");
}

TEST_F(LibraryFile, ShippedCoresAreTypedOnce) {
  CoreLibrary lib(fs::path(QUENMAR_DATA_DIR) / kLibraryFileName);
  ASSERT_TRUE(lib.Load());
  ASSERT_EQ(lib.Cores().size(), 65u);
  const LibraryCore* core = lib.Find("D 27,69");
  ASSERT_NE(core, nullptr);
  // The catalogue figures of the ring, as the file gives them [mm, mm2].
  EXPECT_EQ(core->dims, (calc::CoreDimensions{27.69, 14.10, 11.99, 65.4, 63.5}));
  EXPECT_EQ(core->text[0], "27.69");
  // Every shipped core is a ring the picker and the winding analysis can use.
  for (const LibraryCore& c : lib.Cores()) EXPECT_TRUE(calc::IsRing(c.dims)) << c.name;
}

TEST(CoreTypes, FollowEveryEditAndTheNumberRule) {
  CoreLibrary lib = LibraryOf(Record("A", "10,5", "5", "x", "", "7") + Record("A", "1", "1", "1", "1", "1"));
  ASSERT_EQ(lib.Cores().size(), 2u);
  // A decimal comma reads as a point; a text that is no number, or none, is 0.
  EXPECT_EQ(lib.Find("A")->dims, (calc::CoreDimensions{10.5, 5, 0, 0, 7}));
  EXPECT_EQ(lib.Find("A"), &lib.Cores().front());  // the first of a repeated name
  EXPECT_FALSE(calc::IsRing(lib.Find("A")->dims));

  ASSERT_TRUE(lib.AddCore({"B", "20", "10", "5", "30", "40"}).ok());
  ASSERT_NE(lib.Find("B"), nullptr);
  EXPECT_EQ(lib.Find("B")->dims.le, 40);
  lib.RemoveCore("B");
  EXPECT_EQ(lib.Find("B"), nullptr);
  EXPECT_EQ(lib.Cores().size(), 2u);
}

TEST(CoreTypes, NewCoreMustBeARing) {
  struct Case {
    CoreRecord core;
    const char* refused;  // the key named, or nullptr when accepted
  };
  const Case cases[] = {
      {{"K", "20", "10", "5", "30", "40"}, nullptr},
      {{"K", "20,5", "10,2", "5", "30", "40"}, nullptr},  // decimal commas as typed
      {{"K", "10", "10", "5", "30", "40"}, "OD"},        // OD must exceed ID
      {{"K", "8", "10", "5", "30", "40"}, "OD"},
      {{"K", "20", "0", "5", "30", "40"}, "ID"},
      {{"K", "20", "10", "-5", "30", "40"}, "H"},
      {{"K", "20", "10", "5", "nan", "40"}, "Ae"},
      {{"K", "20", "10", "5", "30", "1e999"}, "le"},
      {{"K", "inf", "10", "5", "30", "40"}, "OD"},
  };
  for (const Case& c : cases) {
    const common::Status<LibraryError> s = CheckNewCoreData(c.core);
    EXPECT_EQ(s.ok(), c.refused == nullptr) << c.core.OD << " " << c.core.ID;
    if (!s.ok() && c.refused) {
      EXPECT_EQ(s.failure().reason, LibraryError::NotPhysical);
      EXPECT_EQ(s.failure().subject, c.refused);
      EXPECT_FALSE(Message(s.failure()).empty());
    }
  }
}

// Finite sizes no real ring has (calc/ring.h: 1000 mm, Ae 1000² mm², le
// π·1000 = 3141.6 mm) are refused too, naming the value.
TEST(CoreTypes, NewCoreMustBeNoLargerThanAnyRealRing) {
  struct Case {
    CoreRecord core;
    const char* refused;  // the key named, or nullptr when accepted
  };
  const Case cases[] = {
      {{"K", "1000", "10", "1000", "1000000", "3141"}, nullptr},  // at the limits
      {{"K", "1e308", "10", "5", "30", "40"}, "OD"},
      {{"K", "1000,5", "10", "5", "30", "40"}, "OD"},
      {{"K", "20", "10", "1e308", "30", "40"}, "H"},
      {{"K", "20", "10", "5", "1000001", "40"}, "Ae"},
      {{"K", "20", "10", "5", "30", "3142"}, "le"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.core.OD + " " + c.core.H + " " + c.core.Ae + " " + c.core.le);
    const common::Status<LibraryError> s = CheckNewCoreData(c.core);
    ASSERT_EQ(s.ok(), c.refused == nullptr);
    if (s.ok()) continue;
    EXPECT_EQ(s.failure().reason, LibraryError::BeyondLargestRing);
    EXPECT_EQ(s.failure().subject, c.refused);
    EXPECT_EQ(Message(s.failure()), "Значение " + std::string(c.refused) +
                                        " не может быть у настоящего кольца (колец больше 1000 мм не бывает).\n"
                                        "Проверьте размеры и данные сердечника.");
  }
}

TEST(CoreSelection, CopiesTheChosenCoreIntoTheDesign) {
  std::string text;
  for (const char* name : {"G", "F", "E", "D", "C", "B", "A"}) text += Record(name, "9", "4,5", "3", "8", "20");
  const CoreLibrary lib = LibraryOf(text);
  record::DesignRecord r;
  r[record::Field::coreToSelect] = "c";
  const auto chosen = SelectProjectCore(lib, r);
  ASSERT_TRUE(chosen.ok());
  EXPECT_EQ(*chosen, 2u);  // "C" in the sorted list A ... G, by its beginning, ignoring case
  EXPECT_EQ(r[record::Field::core], "C");
  EXPECT_EQ(r[record::Field::ID], "4.5");

  r[record::Field::coreToSelect] = "Z";  // not there: the seventh entry
  ASSERT_TRUE(SelectProjectCore(lib, r).ok());
  EXPECT_EQ(r[record::Field::core], "G");

  const CoreLibrary six = LibraryOf(Record("A", "9", "4", "3", "8", "20"));
  record::DesignRecord untouched;
  untouched[record::Field::coreToSelect] = "Z";
  const auto none = SelectProjectCore(six, untouched);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.failure().reason, LibraryError::NothingToSelect);
  EXPECT_EQ(untouched, [] {
    record::DesignRecord d;
    d[record::Field::coreToSelect] = "Z";
    return d;
  }());
}

TEST_F(LibraryFile, MissingFileLeavesAnEmptyLibraryAndTheFirstAdditionCreatesIt) {
  CoreLibrary lib(file_);
  const common::Status<common::FileError> loaded = lib.Load();
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.failure().reason, common::FileError::Missing);
  EXPECT_TRUE(lib.Text().empty());
  EXPECT_TRUE(lib.GetNames().empty());

  EXPECT_TRUE(lib.AddCore({"К20x12x6,5", "20", "12", "6,5", "24,6", "48,1"}).ok());
  ASSERT_TRUE(lib.Save());
  // CP1251 on disk: "К" is the byte 0xCA; the fields exactly as typed.
  EXPECT_EQ(FileBytes(),
            "[\xCA"
            "20x12x6,5]\r\nOD = 20\r\nID = 12\r\nH  = 6,5\r\nAe = 24,6\r\n"
            "le = 48,1\r\n\r\n");

  CoreLibrary again(file_);
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.GetNames(), Names{"К20x12x6,5"});
  EXPECT_EQ(again.GetValue("К20x12x6,5", "Ae"), "24.6");
}

TEST_F(LibraryFile, LoadAndSaveKeepEveryByteIncludingThoseAfterANul) {
  std::string bytes = Record("D 27,69", "27.69", "14.10", "11.99", "65.4", "63.5");
  bytes +=
      "[\xCA"
      "10x6x4,5]\nOD = 10,0\n";  // LF only, Cyrillic name
  bytes += '\0';
  for (int b = 1; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  bytes += Record("T20", "5.3", "2.2", "1.8", "2.3", "13");
  { ASSERT_TRUE(common::WriteFileBytes(file_, bytes)); }

  CoreLibrary lib(file_);
  ASSERT_TRUE(lib.Load());
  ASSERT_TRUE(lib.Save());
  EXPECT_EQ(FileBytes(), bytes);
}

TEST_F(LibraryFile, AddAndRemoveEditTheTextAndSaveWritesIt) {
  const std::string a = Record("A", "1", "1", "1", "1", "1");
  const std::string b = Record("B", "2", "2", "2", "2", "2");
  const std::string c = Record("C", "3", "3", "3", "3", "3");
  CoreLibrary lib(file_);
  lib.SetText(a + b + c);

  lib.RemoveCore("B");
  EXPECT_EQ(lib.Text(), a + c);
  lib.RemoveCore("C");  // the last record: to the end of the text
  EXPECT_EQ(lib.Text(), a);
  lib.RemoveCore("Z");  // unknown name: nothing happens
  EXPECT_EQ(lib.Text(), a);

  EXPECT_TRUE(lib.AddCore({"B", "2", "2", "2", "2", "2"}).ok());
  EXPECT_EQ(lib.Text(), a + b);
  ASSERT_TRUE(lib.Save());
  EXPECT_EQ(FileBytes(), a + b);
}

TEST(CoreEditing, RemovalTakesTheFirstOfDuplicatesAndTheWholeRecord) {
  const std::string first = "[Dup]\r\nOD = 1\r\nle = 4 [mm]\r\n\r\n";  // "[" inside a value
  const std::string second = "[Dup]\r\nOD = 2\r\n\r\n";
  CoreLibrary lib = LibraryOf(first + second);
  lib.RemoveCore("Dup");
  EXPECT_EQ(lib.Text(), second);
  EXPECT_EQ(lib.GetValue("Dup", "OD"), "2");

  CoreLibrary dangling = LibraryOf("[A]\r\nOD = 1\r\n[Broken\r\nOD = 2\r\n");
  dangling.RemoveCore("");  // the entry of a "[" without "]"
  EXPECT_EQ(dangling.Text(), "[A]\r\nOD = 1\r\n");
}

TEST(CoreEditing, AdditionStartsItsHeaderOnANewLine) {
  CoreLibrary lib = LibraryOf("[A]\r\nle = 5");  // edited by hand, no final line end
  ASSERT_TRUE(lib.AddCore({"B", "1", "2", "3", "4", "6"}).ok());
  EXPECT_EQ(lib.GetValue("A", "le"), "5");
  EXPECT_EQ(lib.GetValue("B", "le"), "6");
  EXPECT_EQ(lib.GetNames(), (Names{"A", "B"}));
}

TEST(CoreEditing, AdditionRefusesNamesAndValuesThatWouldBreakTheFile) {
  const CoreRecord good{"K1", "1", "2", "3", "4", "5"};
  auto with = [&](auto member, std::string text) {
    CoreRecord r = good;
    r.*member = std::move(text);
    return r;
  };
  const CoreRecord refused[] = {
      with(&CoreRecord::name, "K[1"),    with(&CoreRecord::name, "K]1"),
      with(&CoreRecord::name, "K1\r\n"), with(&CoreRecord::name, "K\n1"),
      with(&CoreRecord::OD, "1[2"),      with(&CoreRecord::ID, "2\r\nOD = 9"),
      with(&CoreRecord::H, "3\n"),       with(&CoreRecord::Ae, "[4]"),
      with(&CoreRecord::le, "5\r"),
  };
  const std::string before = Record("A", "1", "1", "1", "1", "1");
  for (const CoreRecord& r : refused) {
    CoreLibrary lib = LibraryOf(before);
    EXPECT_FALSE(lib.AddCore(r).ok()) << r.name << " " << r.OD << " " << r.ID;
    EXPECT_EQ(lib.Text(), before);
  }
  // A "]" in a value does not split anything and is kept as typed.
  CoreLibrary lib = LibraryOf(before);
  EXPECT_TRUE(lib.AddCore(with(&CoreRecord::le, "5]")).ok());
  EXPECT_EQ(lib.GetValue("K1", "le"), "5]");
}

TEST_F(LibraryFile, FailedSaveIsReportedAndKeepsTheChange) {
  CoreLibrary lib(dir_ / "missing folder" / kLibraryFileName);
  ASSERT_TRUE(lib.AddCore({"K1", "1", "2", "3", "4", "5"}).ok());
  const common::Status<common::FileError> s = lib.Save();
  ASSERT_FALSE(s);
  EXPECT_EQ(s.failure().subject, (dir_ / "missing folder" / kLibraryFileName).string());
  EXPECT_EQ(lib.GetNames(), Names{"K1"});
}

TEST(CoreList, SortsIgnoringCaseAndKeepsTheOrderOfEqualNames) {
  const Names names = {"К20", "d 10", "T20", "D 10", "к12", "D 4,19", "ё", "Е1", "Ж"};
  EXPECT_EQ(SortedNames(names),
            (Names{"d 10", "D 10", "D 4,19", "T20", "Е1", "ё", "Ж", "к12", "К20"}));
}

TEST(CoreList, SavedCoreIsTheFirstEntryBeginningWithItsNameElseTheSeventh) {
  const Names seven = SortedNames({"D 27,69", "D 27,69x", "D 4,19", "T20", "T200", "К20", "к10"});
  // sorted: D 27,69 | D 27,69x | D 4,19 | T20 | T200 | к10 | К20
  struct Case {
    std::string name;
    int index;
  };
  const Case cases[] = {
      {"D 27,69", 0}, {"d 27,69X", 1}, {"T2", 3}, {"T200", 4},
      {"к2", 6},      {"К1", 5},       {"X", 6},  {"D 27,690", 6},
  };
  for (const Case& c : cases) EXPECT_EQ(SavedCoreIndex(seven, c.name), c.index) << c.name;

  const Names six(seven.begin(), seven.end() - 1);
  EXPECT_EQ(SavedCoreIndex(six, "X"), -1);
  EXPECT_EQ(SavedCoreIndex(six, "t20"), 3);
  EXPECT_EQ(SavedCoreIndex({}, "D 27,69"), -1);
}

}  // namespace
}  // namespace quenmar::cores
