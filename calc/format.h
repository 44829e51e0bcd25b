// Fixed-decimal number texts ("%.3f" and the like) that never depend on the
// process locale, written into caller-owned buffers and strings so that a
// calculation run does not allocate for its field texts.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

namespace quenmar {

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
  // "%.<decimals>f" in the "C" locale: round to nearest, "-" for negatives,
  // "inf"/"nan" for values that are not finite.
  FixedText& AppendFixed(double value, int decimals) {
    auto r = std::to_chars(buffer_ + size_, buffer_ + kCapacity, value, std::chars_format::fixed,
                           decimals);
    if (r.ec == std::errc()) size_ = static_cast<int>(r.ptr - buffer_);
    return *this;
  }

  std::string_view view() const { return {buffer_, static_cast<std::size_t>(size_)}; }
  void AssignTo(std::string& out) const { out.assign(buffer_, static_cast<std::size_t>(size_)); }
  std::string str() const { return std::string(view()); }

 private:
  static constexpr int kCapacity = 480;  // DBL_MAX has 309 integer digits
  char buffer_[kCapacity];
  int size_ = 0;
};

// The text of value with the given decimals, e.g. Fixed(0.38532, 3) == "0.385".
inline std::string Fixed(double value, int decimals) {
  return FixedText({}, value, decimals).str();
}

}  // namespace quenmar
