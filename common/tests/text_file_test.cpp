#include "common/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quenmar::common {
namespace {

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

// Two names are the same ignoring case when each starts with the other.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return StartsWithIgnoringCase(a, b) && StartsWithIgnoringCase(b, a);
}

TEST(CaseFolding, FoldsAsciiAndTheCyrillicLettersOfCp1251) {
  struct Case {
    std::string upper, lower;
  };
  const Case cases[] = {
      {"D 27,69 AbC", "d 27,69 abc"},
      {"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", "абвгдежзийклмнопрстуфхцчшщъыьэюя"},
      {"Ё", "ё"},
      {"ЂЃЄЅІЇЈЉЊЋЌЎЏҐ", "ђѓєѕіїјљњћќўџґ"},
      {"кольцо МП140 №5 µ", "кольцо мп140 №5 µ"},
      {"a\xFF\xD0Z", "a\xFF\xD0z"},  // malformed bytes match only themselves
  };
  for (const Case& c : cases) EXPECT_TRUE(SameIgnoringCase(c.upper, c.lower)) << c.upper;
  // Letters that only look alike, or differ by a mark, stay apart.
  const Case apart[] = {{"е", "ё"}, {"и", "й"}, {"A", "А"}, {"\xFF", "\xD0"}, {"ё", "\xD1"}};
  for (const Case& c : apart) EXPECT_FALSE(SameIgnoringCase(c.upper, c.lower)) << c.upper << " / " << c.lower;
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
}  // namespace quenmar::common
