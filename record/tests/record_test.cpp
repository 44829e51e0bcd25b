/*
 * Tests the design record's defaults and key table, and the number rule that reads field text.
 * ConvertNumber is checked on its two effects: the value it reads, compared with C's conversion
 * rule, and the field text it leaves after turning commas into points. ParseDouble is checked to
 * leave the text alone and to match strtod on many random short decimals. ParseInt is checked to
 * clamp to the int range.
 */
#include "record/number_rule.h"
#include "record/record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <string>

namespace quenmar::record {
namespace {

TEST(DesignRecordTest, NewRecordHoldsTheDefaults) {
  // The non-empty defaults of a new design; every other field starts empty.
  const std::pair<std::string_view, std::string_view> expected[] = {
      {"mater", "60u Kool Mu"}, {"stek", "1"},     {"Umin", "200"},   {"Unom", "290"},
      {"Umax", "350"},          {"F", "100"},      {"Umirror", "125"}, {"Utrmax", "600"},
      {"j", "5"},               {"Rds", "1.2"},    {"Unas", "1"},     {"Iccm", "50"},
      {"U21", "24"},            {"U22", "14"},     {"I21", "2"},      {"I22", "0,02"},
      {"Ud1", "0,8"},           {"Ud2", "0,8"},    {"d11", "0,38"},   {"d21", "0,6"},
      {"d22", "0,2"},           {"Uclamp", "100"}, {"Ceq", "64"},     {"Ls", "31"},
      {"TL1", "2"},             {"TLs", "0,28"},   {"coreToSelect", "D 27,69"},
  };
  const DesignRecord r;
  std::set<Field> withDefault;
  for (const auto& [key, text] : expected) {
    const Field f = FieldByKey(key);
    ASSERT_NE(f, Field::Count) << key;
    EXPECT_EQ(r[f], text) << key;
    withDefault.insert(f);
  }
  for (const FieldInfo& i : Fields()) {
    // Selectors are skipped because their text slots stay empty; their defaults live in the
    // setevoe and rds members, checked just below.
    if (i.kind == FieldKind::Selector || withDefault.count(i.field)) continue;
    EXPECT_EQ(r[i.field], "") << i.key;
  }
  EXPECT_EQ(r.setevoe, 0);
  EXPECT_EQ(r.rds, 1);
}

TEST(DesignRecordTest, TableKeysAreUniqueAndFoundByKey) {
  std::set<std::string_view> keys;
  for (const FieldInfo& i : Fields()) {
    EXPECT_TRUE(keys.insert(i.key).second) << "duplicate key " << i.key;
    EXPECT_EQ(FieldByKey(i.key), i.field) << i.key;
  }
  EXPECT_EQ(FieldByKey("umin"), Field::Count);  // keys are case-sensitive
  EXPECT_EQ(PersistedFields().size(), kPersistedCount);
  // TLs is the last persisted enumerator, so this also pins the persisted block to the first 41
  // entries of Field.
  EXPECT_EQ(PersistedFields().back().key, "TLs");
  EXPECT_EQ(Secondary(Field::U21, 2), Field::U23);
  EXPECT_EQ(Secondary(Field::j21, 4), Field::j25);
}

struct NumberCase {
  std::string text;
  double value;
  std::string textAfter;  // the field after the conversion rewrote its commas
};

class NumberRuleTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberRuleTest, ConvertsLikeTheCRuleAfterTurningCommasIntoPoints) {
  const NumberCase& c = GetParam();
  std::string field = c.text;
  // ConvertNumber takes the field by reference and rewrites every comma in it. So "1,5,5" becomes
  // "1.5.5" and reads as 1.5, because the second point ends the number.
  const double v = ConvertNumber(field);
  // NaN never compares equal to itself, so a NaN case is checked with isnan instead of EXPECT_EQ.
  if (std::isnan(c.value))
    EXPECT_TRUE(std::isnan(v));
  else
    EXPECT_EQ(v, c.value);
  EXPECT_EQ(field, c.textAfter);
}

const double kInf = std::numeric_limits<double>::infinity();

// The edge cases follow C parsing. "+-1" has no digits after its sign and reads 0. In "1e" the
// exponent has no digits, so it reads 1. "0x10" is hex 16. "1e-400" underflows to 0 and "1e400"
// overflows to infinity.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberRuleTest,
    ::testing::Values(NumberCase{"0,8", 0.8, "0.8"}, NumberCase{"0.8", 0.8, "0.8"},
                      NumberCase{"12,5abc", 12.5, "12.5abc"}, NumberCase{"", 0, ""},
                      NumberCase{"abc", 0, "abc"}, NumberCase{" 1e3", 1000, " 1e3"},
                      NumberCase{"\t-2,5", -2.5, "\t-2.5"}, NumberCase{"1,5,5", 1.5, "1.5.5"},
                      NumberCase{".5", 0.5, ".5"}, NumberCase{"+-1", 0, "+-1"},
                      NumberCase{"1e", 1, "1e"}, NumberCase{"0x10", 16, "0x10"},
                      NumberCase{"1e400", kInf, "1e400"}, NumberCase{"-1e400", -kInf, "-1e400"},
                      NumberCase{"1e-400", 0, "1e-400"},
                      // A hex number too small for a double is 0, not infinite.
                      NumberCase{"0x1p-5000", 0, "0x1p-5000"},
                      NumberCase{"0x1p5000", kInf, "0x1p5000"}, NumberCase{"inf", kInf, "inf"},
                      NumberCase{"nan", std::numeric_limits<double>::quiet_NaN(), "nan"}));

TEST(NumberRuleTest, ParseDoubleLeavesTheTextAlone) {
  EXPECT_EQ(ParseDouble("0,8"), 0.0);  // without the comma rewrite "0,8" reads as 0
  EXPECT_EQ(ParseDouble("0.8"), 0.8);
}

// Short decimals take a quicker road than the general conversion; both must
// give the correctly rounded value that the C library's strtod gives.
TEST(NumberRuleTest, ShortDecimalsReadExactlyAsStrtod) {
  // A fixed seed makes every run try the same 200000 texts, so a failure can be repeated.
  std::mt19937_64 random(12345);
  for (int n = 0; n < 200000; ++n) {
    std::string text;
    const int digits = 1 + static_cast<int>(random() % 18);  // past the 15 of the quick road
    // When point is -1 or equals digits, the i == point test never fires and the text has no
    // point. When point is 0, the text starts with ".".
    const int point = static_cast<int>(random() % (digits + 2)) - 1;  // -1: no point
    for (int i = 0; i < digits; ++i) {
      if (i == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (random() % 4 == 0) text += "5x";  // a tail that ends the number
    if (random() % 8 == 0) text = "-" + text;
    EXPECT_EQ(ParseDouble(text), std::strtod(text.c_str(), nullptr)) << text;
    // The field's own reading takes a decimal comma the same way.
    std::string field = text;
    // The points become commas. ConvertNumber must then give strtod's value and turn the text back
    // exactly, which shows it changes commas and nothing else.
    std::replace(field.begin(), field.end(), '.', ',');
    EXPECT_EQ(ConvertNumber(field), std::strtod(text.c_str(), nullptr)) << field;
    EXPECT_EQ(field, text);
  }
}

TEST(NumberRuleTest, ParseIntFollowsTheCRuleAndSaturates) {
  // "2.9" stops at the point and gives 2. Text past the int range clamps to INT_MAX or INT_MIN
  // instead of wrapping.
  const std::pair<std::string_view, int> cases[] = {
      {"", 0},          {"abc", 0},        {"7", 7},          {" -3x", -3},
      {"+5", 5},        {"2.9", 2},        {"0", 0},          {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},           {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseInt(text), value) << text;
}

}  // namespace
}  // namespace quenmar::record
