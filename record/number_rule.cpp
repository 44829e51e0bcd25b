#include "record/number_rule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

namespace quenmar::record {
namespace {

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Exponent (decimal, or binary for a hex mantissa) of the leading significant
// digit of a number text, used to tell overflow from underflow when
// from_chars gives up. For hex, s starts after the "0x".
bool OverflowsRatherThanUnderflows(std::string_view s, bool hex) {
  const long long digitWeight = hex ? 4 : 1;
  bool seenPoint = false, found = false;
  long long intDigits = 0, leadingFracZeros = 0;
  std::size_t i = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '.') { seenPoint = true; continue; }
    if (!(hex ? IsHexDigit(c) : IsDigit(c))) break;
    if (!found) {
      if (c == '0') { if (seenPoint) ++leadingFracZeros; continue; }
      found = true;
    }
    if (!seenPoint) ++intDigits;
  }
  const long long pos =
      intDigits > 0 ? digitWeight * (intDigits - 1) : -digitWeight * (leadingFracZeros + 1);
  long long exp = 0;
  const char marker = hex ? 'p' : 'e';
  if (i < s.size() && (s[i] == marker || s[i] == marker - ('a' - 'A'))) {
    ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    for (; i < s.size() && IsDigit(s[i]); ++i) {
      if (exp < 100000) exp = exp * 10 + (s[i] - '0');
    }
    if (neg) exp = -exp;
  }
  return pos + exp > 0;
}

constexpr int kShortDigits = 15;  // a mantissa of up to 15 digits is below 2^53
constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The common short decimal ("200", "0.02", "65.4") without the general
// conversion: at most 15 digits make a mantissa below 2^53, and a power of
// ten up to 10^22 is exact, so one division gives the correctly rounded value
// that from_chars gives. Nothing for anything else (an exponent, more digits).
std::optional<double> ShortDecimal(std::string_view s) {
  std::uint64_t mantissa = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  std::size_t i = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (IsDigit(c)) {
      if (++digits > kShortDigits) return std::nullopt;
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      decimals += point;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0 || (i < s.size() && (s[i] == 'e' || s[i] == 'E'))) return std::nullopt;
  return static_cast<double>(mantissa) / kPow10[decimals];
}

}  // namespace

double ParseDouble(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string_view rest = text.substr(i);
  if (rest.empty() || rest.front() == '+' || rest.front() == '-') return 0.0;

  double value = 0.0;
  const char* first = rest.data();
  const char* last = rest.data() + rest.size();
  std::from_chars_result r{first, std::errc::invalid_argument};
  bool hex = rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') &&
             ((rest.size() > 2 && IsHexDigit(rest[2])) ||
              (rest.size() > 3 && rest[2] == '.' && IsHexDigit(rest[3])));
  if (hex) {
    r = std::from_chars(first + 2, last, value, std::chars_format::hex);
  } else if (const std::optional<double> quick = ShortDecimal(rest)) {
    return negative ? -*quick : *quick;
  } else {
    r = std::from_chars(first, last, value, std::chars_format::general);
  }
  if (r.ec == std::errc::result_out_of_range) {
    value = OverflowsRatherThanUnderflows(hex ? rest.substr(2) : rest, hex)
                ? std::numeric_limits<double>::infinity()
                : 0.0;
  } else if (r.ec != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

double ConvertNumber(std::string& text) {
  // One pass turns the commas into points and reads the common plain decimal
  // ("200", "0,38") as ShortDecimal would; anything else goes the whole way.
  std::uint64_t mantissa = 0;
  int digits = 0, digitsBeforePoint = -1;  // -1: no point yet
  bool plain = true;
  for (char& c : text) {
    if (c == ',') c = '.';
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit <= 9) {
      mantissa = mantissa * 10 + digit;
      ++digits;
    } else if (c == '.' && digitsBeforePoint < 0) {
      digitsBeforePoint = digits;
    } else {
      plain = false;
    }
  }
  if (plain && digits > 0 && digits <= kShortDigits) {
    const auto whole = static_cast<double>(mantissa);
    const int decimals = digitsBeforePoint < 0 ? 0 : digits - digitsBeforePoint;
    return decimals == 0 ? whole : whole / kPow10[decimals];  // the same value, a whole number without the division
  }
  return ParseDouble(text);
}

int ParseInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long v = 0;
  constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > kLimit) v = kLimit;
  }
  if (negative) v = -v;
  v = std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  return static_cast<int>(v);
}

}  // namespace quenmar::record
