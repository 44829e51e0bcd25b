// Fixed-decimal number texts ("%.3f" and the like) that never depend on the
// process locale, written into caller-owned buffers and strings so that a
// calculation run does not allocate for its field texts.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quenmar::common {

// "00" ... "99": two digits at a time.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of v with a point before the last decimals of them, written so
// that they end at end; returns where they start.
template <class Unsigned>
[[gnu::always_inline]] inline char* WriteDigits(char* end, Unsigned v, int decimals) {
  char* p = end;
  const auto pair = [&](Unsigned two) {
    p -= 2;
    p[0] = kDigitPairs[2 * two];
    p[1] = kDigitPairs[2 * two + 1];
  };
  int left = decimals;
  for (; left >= 2; left -= 2) {
    pair(v % 100);
    v /= 100;
  }
  if (left == 1) {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  if (decimals > 0) *--p = '.';
  while (v >= 100) {
    pair(v % 100);
    v /= 100;
  }
  if (v >= 10)
    pair(v);
  else
    *--p = static_cast<char>('0' + v);
  return p;
}

// The common case of "%.<decimals>f" without the general conversion: value *
// 10^decimals below 2^52 and clearly away from a rounding tie, so that
// rounding the product (off by at most half an ulp) gives the same digits as
// the exact value. Writes the text so that it ends at end and returns where
// it starts (at most 24 characters); nullptr for anything else, which is left
// to std::to_chars.
inline char* FormatFixedFast(char* end, double value, int decimals) {
  static constexpr double kScale[] = {1, 10, 100, 1000, 1e4, 1e5, 1e6};
  if (decimals < 0 || decimals > 6) return nullptr;
  const double scaled = std::fabs(value) * kScale[decimals];
  if (!(scaled < 0x1p52)) return nullptr;  // also refuses inf and nan
  // The conversion truncates, which for a non-negative value is the floor,
  // without the library call std::floor makes on plain x86-64.
  const auto whole = static_cast<std::uint64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);  // both exact below 2^52
  if (std::fabs(fraction - 0.5) <= scaled * 0x1p-49 + 0x1p-1000) return nullptr;
  const auto digits = whole + (fraction > 0.5 ? 1 : 0);

  // Digits from the right, two at a time, with at least one in front of the
  // point; 32-bit arithmetic for the common short numbers.
  char* p = end;
  if (digits <= 0xFFFFFFFFu)
    p = WriteDigits(p, static_cast<std::uint32_t>(digits), decimals);
  else
    p = WriteDigits(p, digits, decimals);
  if (std::signbit(value)) *--p = '-';
  return p;
}

// Large enough for any finite double in fixed notation with up to 6 decimals
// plus a prefix and suffix of a few words. A text of its own that needs no
// allocation: the calculation's tooltips are held as these.
class FixedText {
 public:
  FixedText() = default;
  FixedText(std::string_view text) { Append(text); }  // NOLINT: implicit, as a string is
  FixedText(const char* text) : FixedText(std::string_view(text)) {}  // NOLINT: implicit
  FixedText(std::string_view prefix, double value, int decimals, std::string_view suffix = {}) {
    Append(prefix);
    AppendFixed(value, decimals);
    Append(suffix);
  }

  FixedText& Append(std::string_view s) {
    if (!s.empty() && s.size() <= static_cast<std::size_t>(kCapacity - size_)) {
      s.copy(buffer_ + size_, s.size());
      size_ += static_cast<int>(s.size());
    }
    return *this;
  }
  // "%.<decimals>f" in the "C" locale: round to nearest (ties by the exact
  // binary value, as printf does), "-" for negatives, "inf"/"nan" for values
  // that are not finite.
  FixedText& AppendFixed(double value, int decimals) {
    if (size_ <= kCapacity - 2 * kFastLength) {
      // The digits written into the room after the text, then moved to its
      // end as one fixed-size block: no copy of a length known only now.
      char* const end = buffer_ + size_ + kFastLength;
      if (const char* start = FormatFixedFast(end, value, decimals)) {
        char block[kFastLength];
        std::memcpy(block, start, kFastLength);
        std::memcpy(buffer_ + size_, block, kFastLength);
        size_ += static_cast<int>(end - start);
        return *this;
      }
    }
    auto r = std::to_chars(buffer_ + size_, buffer_ + kCapacity, value, std::chars_format::fixed,
                           decimals);
    if (r.ec == std::errc()) size_ = static_cast<int>(r.ptr - buffer_);
    return *this;
  }

  std::string_view view() const { return {buffer_, static_cast<std::size_t>(size_)}; }
  operator std::string_view() const { return view(); }  // NOLINT: implicit, as a string is
  bool ends_with(std::string_view s) const { return view().ends_with(s); }
  friend bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }
  template <class Stream>
  friend Stream& operator<<(Stream& out, const FixedText& text) {
    out << text.view();
    return out;
  }
  void AssignTo(std::string& out) const {
    out.clear();  // keeps the capacity: a field rewritten by every run stops allocating
    out.append(buffer_, static_cast<std::size_t>(size_));
  }
  std::string str() const { return std::string(view()); }

 private:
  static constexpr int kFastLength = 24;
  static constexpr int kCapacity = 480;  // DBL_MAX has 309 integer digits
  char buffer_[kCapacity];
  int size_ = 0;
};

// out = "%.<decimals>f" of value followed by suffix (a few bytes), keeping
// out's room: the short way of FixedText for the common field text.
// The general way of AssignFixed (format.cpp), kept out of its short way.
void AssignFixedText(std::string& out, double value, int decimals, std::string_view suffix);

inline void AssignFixed(std::string& out, double value, int decimals, std::string_view suffix = {}) {
  constexpr std::size_t kRoom = 48;
  char text[kRoom];
  char* end = text + kRoom - suffix.size();
  const char* start = suffix.size() <= 16 ? FormatFixedFast(end, value, decimals) : nullptr;
  if (start == nullptr) return AssignFixedText(out, value, decimals, suffix);
  if (!suffix.empty()) suffix.copy(end, suffix.size());
  out.clear();  // keeps the room: appending needs no allocation and no overlap checks
  out.append(start, static_cast<std::size_t>(end - start) + suffix.size());
}

// The text of value with the given decimals, e.g. Fixed(0.38532, 3) == "0.385".
inline std::string Fixed(double value, int decimals) {
  return FixedText({}, value, decimals).str();
}

// The same, but a value that rounds to zero is written without a sign:
// Fixed(-0.04, 1) == "-0.0", UnsignedZeroFixed(-0.04, 1) == "0.0".
inline std::string UnsignedZeroFixed(double value, int decimals) {
  if (std::abs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;
  return Fixed(value, decimals);
}

}  // namespace quenmar::common
