// Fixed-decimal number texts ("%.3f" and the like) that never depend on the
// process locale, written into caller-owned buffers and strings so that a
// calculation run does not allocate for its field texts.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace quenmar {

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
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;  // exact below 2^52
  if (std::fabs(fraction - 0.5) <= scaled * 0x1p-49 + 0x1p-1000) return nullptr;
  auto digits = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);

  // Digits from the right, with at least one in front of the point.
  char* p = end;
  for (int i = 0; i < decimals; ++i) {
    *--p = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  if (decimals > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + digits % 10);
    digits /= 10;
  } while (digits != 0);
  if (std::signbit(value)) *--p = '-';
  return p;
}

// Large enough for any finite double in fixed notation with up to 6 decimals
// plus a prefix and suffix of a few words.
class FixedText {
 public:
  FixedText() = default;
  FixedText(std::string_view prefix, double value, int decimals, std::string_view suffix = {}) {
    Append(prefix);
    AppendFixed(value, decimals);
    Append(suffix);
  }

  FixedText& Append(std::string_view s) {
    if (s.size() <= static_cast<std::size_t>(kCapacity - size_)) {
      s.copy(buffer_ + size_, s.size());
      size_ += static_cast<int>(s.size());
    }
    return *this;
  }
  // "%.<decimals>f" in the "C" locale: round to nearest (ties by the exact
  // binary value, as printf does), "-" for negatives, "inf"/"nan" for values
  // that are not finite.
  FixedText& AppendFixed(double value, int decimals) {
    char digits[kFastLength];
    char* end = digits + kFastLength;
    if (const char* start = FormatFixedFast(end, value, decimals))
      return Append(std::string_view(start, static_cast<std::size_t>(end - start)));
    auto r = std::to_chars(buffer_ + size_, buffer_ + kCapacity, value, std::chars_format::fixed,
                           decimals);
    if (r.ec == std::errc()) size_ = static_cast<int>(r.ptr - buffer_);
    return *this;
  }

  std::string_view view() const { return {buffer_, static_cast<std::size_t>(size_)}; }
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
inline void AssignFixed(std::string& out, double value, int decimals, std::string_view suffix = {}) {
  constexpr std::size_t kRoom = 48;
  char text[kRoom];
  char* end = text + kRoom - suffix.size();
  const char* start = suffix.size() <= 16 ? FormatFixedFast(end, value, decimals) : nullptr;
  if (start == nullptr) {
    FixedText({}, value, decimals, suffix).AssignTo(out);
    return;
  }
  suffix.copy(end, suffix.size());
  out.assign(start, static_cast<std::size_t>(end - start) + suffix.size());
}

// The text of value with the given decimals, e.g. Fixed(0.38532, 3) == "0.385".
inline std::string Fixed(double value, int decimals) {
  return FixedText({}, value, decimals).str();
}

}  // namespace quenmar
