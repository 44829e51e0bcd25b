#include "common/text_file.h"

#include <array>
#include <cstdint>

namespace quenmar::common {
namespace {

// Characters of the bytes 0x80-0xFF. 0x98 has no character in CP1251; it is
// carried as U+0098 so that every byte survives a trip through UTF-8.
constexpr std::array<char32_t, 128> kHighHalf{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xC0 А..
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // ..Я
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xE0 а..
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // ..я
};

struct Utf8Unit {
  std::uint8_t size;
  std::array<char, 3> bytes;
};

constexpr Utf8Unit Encode(char32_t c) {
  if (c < 0x80) return {1, {static_cast<char>(c), 0, 0}};
  if (c < 0x800)
    return {2, {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0}};
  return {3,
          {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
           static_cast<char>(0x80 | (c & 0x3F))}};
}

constexpr std::array<Utf8Unit, 128> MakeEncodeTable() {
  std::array<Utf8Unit, 128> t{};
  for (std::size_t i = 0; i < 128; ++i) t[i] = Encode(kHighHalf[i]);
  return t;
}
constexpr auto kEncode = MakeEncodeTable();

// Reverse lookup, split by the two ranges that CP1251 uses beyond ASCII:
// two-byte characters (U+0080-U+07FF) and the punctuation block U+2000-U+21FF.
// 0 means "no byte" (no character above 0x7F maps to byte 0).
constexpr char32_t kPunctBase = 0x2000;
constexpr std::size_t kPunctSize = 0x200;

constexpr std::array<std::uint8_t, 0x800> MakeTwoByteTable() {
  std::array<std::uint8_t, 0x800> t{};
  for (std::size_t i = 0; i < 128; ++i)
    if (kHighHalf[i] < 0x800) t[kHighHalf[i]] = static_cast<std::uint8_t>(0x80 + i);
  return t;
}
constexpr std::array<std::uint8_t, kPunctSize> MakePunctTable() {
  std::array<std::uint8_t, kPunctSize> t{};
  for (std::size_t i = 0; i < 128; ++i)
    if (kHighHalf[i] >= kPunctBase && kHighHalf[i] < kPunctBase + kPunctSize)
      t[kHighHalf[i] - kPunctBase] = static_cast<std::uint8_t>(0x80 + i);
  return t;
}
constexpr auto kFromTwoByte = MakeTwoByteTable();
constexpr auto kFromPunct = MakePunctTable();

constexpr bool EveryByteHasAReverse() {
  for (std::size_t i = 0; i < 128; ++i) {
    char32_t c = kHighHalf[i];
    std::uint8_t b = c < 0x800                                          ? kFromTwoByte[c]
                     : (c >= kPunctBase && c < kPunctBase + kPunctSize) ? kFromPunct[c - kPunctBase]
                                                                        : 0;
    if (b != 0x80 + i) return false;
  }
  return true;
}
static_assert(EveryByteHasAReverse(), "the CP1251 table must be one-to-one");

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one UTF-8 character at text[i]. On a malformed sequence returns
// kInvalid and skips its longest well-formed beginning (at least one byte).
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  std::size_t need = 0;
  char32_t c = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, c = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, c = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    ++i;
    return kInvalid;
  }
  ++i;
  for (std::size_t k = 0; k < need; ++k, ++i) {
    if (i >= text.size()) return kInvalid;
    unsigned char b = byte(i);
    if (k == 0 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return kInvalid;
    c = (c << 6) | (b & 0x3F);
  }
  return c;
}

// Lower case of the letters the core names can hold: ASCII and the Cyrillic
// letters of CP1251 (А-Я, Ё, Ђ Ѓ Є Ѕ І Ї Ј Љ Њ Ћ Ќ Ў Џ, Ґ).
constexpr char32_t Fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
  if (c == 0x0490) return 0x0491;
  return c;
}

// Walks the folded characters of a text; a malformed byte is yielded as a
// value above every character so it neither matches nor sorts among letters.
class FoldedReader {
 public:
  explicit FoldedReader(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  char32_t Next() {
    std::size_t start = pos_;
    char32_t c = DecodeUtf8(text_, pos_);
    if (c == kInvalid) {
      pos_ = start + 1;
      return 0x110000 + static_cast<unsigned char>(text_[start]);
    }
    return Fold(c);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Alphabetical weight: Ё/ё sorts right after Е/е, as in the Russian alphabet.
constexpr std::uint64_t SortWeight(char32_t folded) {
  if (folded == 0x0451) return 0x0435ull * 2 + 1;
  return static_cast<std::uint64_t>(folded) * 2;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::size_t size = bytes.size();
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80) size += kEncode[b - 0x80].size - 1;
  }
  // Every unit is copied as three bytes and the pointer advanced by its
  // size; the slack at the end absorbs the overshoot of the last one.
  std::string out(size + 2, '\0');
  char* p = out.data();
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      *p++ = ch;
    } else {
      const Utf8Unit& u = kEncode[b - 0x80];
      p[0] = u.bytes[0], p[1] = u.bytes[1], p[2] = u.bytes[2];
      p += u.size;
    }
  }
  out.resize(size);
  return out;
}

std::string Utf8ToCp1251(std::string_view text) {
  std::string out(text.size(), '\0');  // never longer than the text
  char* p = out.data();
  std::size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      *p++ = text[i++];
      continue;
    }
    char32_t c = DecodeUtf8(text, i);
    std::uint8_t mapped = 0;
    if (c < 0x800)
      mapped = kFromTwoByte[c];
    else if (c >= kPunctBase && c < kPunctBase + kPunctSize)
      mapped = kFromPunct[c - kPunctBase];
    *p++ = mapped ? static_cast<char>(mapped) : '?';
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
  FoldedReader ra(a), rb(b);
  while (!ra.AtEnd() && !rb.AtEnd()) {
    std::uint64_t wa = SortWeight(ra.Next()), wb = SortWeight(rb.Next());
    if (wa != wb) return wa < wb;
  }
  return ra.AtEnd() && !rb.AtEnd();
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  FoldedReader rt(text), rp(prefix);
  while (!rp.AtEnd()) {
    if (rt.AtEnd() || rt.Next() != rp.Next()) return false;
  }
  return true;
}

}  // namespace quenmar::common
