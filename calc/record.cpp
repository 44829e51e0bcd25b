/*
 * Holds the one table of every design field (its key, kind, window, two numbers and default text)
 * and derives from it the field lookups, the persisted, core-data and result ranges, and the
 * defaults a new DesignRecord starts with. Info and the ranges rest on the table listing fields in
 * Field order with each group contiguous, which the static_asserts check at compile time. The
 * parsers read texts without the process locale: ConvertNumber first turns decimal commas into
 * points, then ParseDouble and ParseInt give 0 for text that holds no number.
 */
#include "calc/record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace quenmar {
namespace {

using K = FieldKind;
using W = Window;
using F = Field;

// Rows must stay in Field order, since Info indexes this array by the enum value. Default texts
// with a decimal comma, such as "0,02", are read through ConvertNumber, which turns the comma into
// a point; the Selector defaults are read with ParseInt.
constexpr std::array<FieldInfo, kFieldCount> kFields{{
    {F::core, "core", K::Name, W::Main, 1034, 0, ""},
    {F::mater, "mater", K::Name, W::Main, 1153, 0, "60u Kool Mu"},
    {F::stek, "stek", K::Integer, W::Main, 1126, 0, "1"},
    {F::Umin, "Umin", K::Number, W::Main, 1002, 0, "200"},
    {F::Unom, "Unom", K::Number, W::Main, 1103, 0, "290"},
    {F::Umax, "Umax", K::Number, W::Main, 1004, 0, "350"},
    {F::setevoe, "setevoe", K::Selector, W::Main, 1050, 1051, "0"},
    {F::F, "F", K::Number, W::Main, 1005, 0, "100"},
    {F::Umirror, "Umirror", K::Number, W::Main, 1007, 0, "125"},
    {F::Utrmax, "Utrmax", K::Number, W::Main, 1006, 0, "600"},
    {F::j, "j", K::Number, W::Main, 1009, 0, "5"},
    {F::Rds, "Rds", K::Number, W::Main, 1128, 0, "1.2"},
    {F::Unas, "Unas", K::Number, W::Main, 1003, 0, "1"},
    {F::rds, "rds", K::Selector, W::Main, 1130, 1129, "1"},
    {F::Iccm, "Iccm", K::Number, W::Main, 1016, 0, "50"},
    {F::U21, "U21", K::Number, W::Main, 1010, 0, "24"},
    {F::U22, "U22", K::Number, W::Main, 1020, 0, "14"},
    {F::U23, "U23", K::Number, W::Main, 1035, 0, ""},
    {F::U24, "U24", K::Number, W::Main, 1036, 0, ""},
    {F::U25, "U25", K::Number, W::Main, 1055, 0, ""},
    {F::I21, "I21", K::Number, W::Main, 1011, 0, "2"},
    {F::I22, "I22", K::Number, W::Main, 1037, 0, "0,02"},
    {F::I23, "I23", K::Number, W::Main, 1038, 0, ""},
    {F::I24, "I24", K::Number, W::Main, 1039, 0, ""},
    {F::I25, "I25", K::Number, W::Main, 1059, 0, ""},
    {F::Ud1, "Ud1", K::Number, W::Main, 1012, 0, "0,8"},
    {F::Ud2, "Ud2", K::Number, W::Main, 1040, 0, "0,8"},
    {F::Ud3, "Ud3", K::Number, W::Main, 1046, 0, ""},
    {F::Ud4, "Ud4", K::Number, W::Main, 1047, 0, ""},
    {F::Ud5, "Ud5", K::Number, W::Main, 1060, 0, ""},
    {F::d11, "d11", K::Number, W::Main, 1017, 0, "0,38"},
    {F::d21, "d21", K::Number, W::Main, 1018, 0, "0,6"},
    {F::d22, "d22", K::Number, W::Main, 1056, 0, "0,2"},
    {F::d23, "d23", K::Number, W::Main, 1057, 0, ""},
    {F::d24, "d24", K::Number, W::Main, 1058, 0, ""},
    {F::d25, "d25", K::Number, W::Main, 1062, 0, ""},
    {F::Uclamp, "Uclamp", K::Number, W::Clamper, 1004, 0, "100"},
    {F::Ceq, "Ceq", K::Number, W::Clamper, 1017, 0, "64"},
    {F::Ls, "Ls", K::Number, W::Clamper, 1006, 0, "31"},
    {F::TL1, "TL1", K::Number, W::Clamper, 1012, 0, "2"},
    {F::TLs, "TLs", K::Number, W::Clamper, 1014, 0, "0,28"},

    {F::OD, "OD", K::CoreData, W::Main, 1120, 0, ""},
    {F::ID, "ID", K::CoreData, W::Main, 1021, 0, ""},
    {F::H, "H", K::CoreData, W::Main, 1022, 0, ""},
    {F::Ae, "Ae", K::CoreData, W::Main, 1028, 0, ""},
    {F::An, "An", K::CoreData, W::Main, 1029, 0, ""},
    {F::le, "le", K::CoreData, W::Main, 1030, 0, ""},
    {F::Ve, "Ve", K::CoreData, W::Main, 1031, 0, ""},

    {F::AL, "AL", K::Result, W::Main, 1079, 0, ""},
    {F::mue, "mue", K::Result, W::Main, 1081, 0, ""},
    {F::Bm, "Bm", K::Result, W::Main, 1080, 0, ""},
    {F::Pcore, "Pcore", K::Result, W::Main, 1102, 0, ""},
    {F::Kw, "Kw", K::Result, W::Main, 1071, 0, ""},
    {F::L1, "L1", K::Result, W::Main, 1077, 0, ""},
    {F::L1_unit, "L1_unit", K::Result, W::Main, 1084, 0, ""},
    {F::N1, "N1", K::Result, W::Main, 1078, 0, ""},
    {F::wire1, "wire1", K::Result, W::Main, 1075, 0, ""},
    {F::j1, "j1", K::Result, W::Main, 1125, 0, ""},
    {F::Uref, "Uref", K::Result, W::Main, 1092, 0, ""},
    {F::Uspike, "Uspike", K::Result, W::Main, 1095, 0, ""},
    {F::Ipk, "Ipk", K::Result, W::Main, 1086, 0, ""},
    {F::Cmin, "Cmin", K::Result, W::Main, 1089, 0, ""},
    {F::Iin_min, "Iin_min", K::Result, W::Main, 1085, 0, ""},
    {F::Iin_nom, "Iin_nom", K::Result, W::Main, 1097, 0, ""},
    {F::Iin_max, "Iin_max", K::Result, W::Main, 1088, 0, ""},
    {F::Dmin, "Dmin", K::Result, W::Main, 1074, 0, ""},
    {F::Dnom, "Dnom", K::Result, W::Main, 1082, 0, ""},
    {F::Dmax, "Dmax", K::Result, W::Main, 1076, 0, ""},
    {F::Kc_min, "Kc_min", K::Result, W::Main, 1008, 0, ""},
    {F::Kc_nom, "Kc_nom", K::Result, W::Main, 1013, 0, ""},
    {F::Kc_max, "Kc_max", K::Result, W::Main, 1014, 0, ""},
    {F::N21, "N21", K::Result, W::Main, 1090, 0, ""},
    {F::N22, "N22", K::Result, W::Main, 1093, 0, ""},
    {F::N23, "N23", K::Result, W::Main, 1098, 0, ""},
    {F::N24, "N24", K::Result, W::Main, 1100, 0, ""},
    {F::N25, "N25", K::Result, W::Main, 1107, 0, ""},
    {F::wire21, "wire21", K::Result, W::Main, 1091, 0, ""},
    {F::wire22, "wire22", K::Result, W::Main, 1094, 0, ""},
    {F::wire23, "wire23", K::Result, W::Main, 1099, 0, ""},
    {F::wire24, "wire24", K::Result, W::Main, 1101, 0, ""},
    {F::wire25, "wire25", K::Result, W::Main, 1108, 0, ""},
    {F::U21_out, "U21_out", K::Result, W::Main, 1083, 0, ""},
    {F::U22_out, "U22_out", K::Result, W::Main, 1104, 0, ""},
    {F::U23_out, "U23_out", K::Result, W::Main, 1105, 0, ""},
    {F::U24_out, "U24_out", K::Result, W::Main, 1106, 0, ""},
    {F::U25_out, "U25_out", K::Result, W::Main, 1109, 0, ""},
    {F::Ud21_rev, "Ud21_rev", K::Result, W::Main, 1114, 0, ""},
    {F::Ud22_rev, "Ud22_rev", K::Result, W::Main, 1115, 0, ""},
    {F::Ud23_rev, "Ud23_rev", K::Result, W::Main, 1116, 0, ""},
    {F::Ud24_rev, "Ud24_rev", K::Result, W::Main, 1117, 0, ""},
    {F::Ud25_rev, "Ud25_rev", K::Result, W::Main, 1118, 0, ""},
    {F::Ic21, "Ic21", K::Result, W::Main, 1087, 0, ""},
    {F::Ic22, "Ic22", K::Result, W::Main, 1110, 0, ""},
    {F::Ic23, "Ic23", K::Result, W::Main, 1111, 0, ""},
    {F::Ic24, "Ic24", K::Result, W::Main, 1112, 0, ""},
    {F::Ic25, "Ic25", K::Result, W::Main, 1113, 0, ""},
    {F::j21, "j21", K::Result, W::Main, 1119, 0, ""},
    {F::j22, "j22", K::Result, W::Main, 1121, 0, ""},
    {F::j23, "j23", K::Result, W::Main, 1122, 0, ""},
    {F::j24, "j24", K::Result, W::Main, 1123, 0, ""},
    {F::j25, "j25", K::Result, W::Main, 1124, 0, ""},

    {F::coreToSelect, "coreToSelect", K::Name, W::None, 0, 0, "D 27,69"},
}};

// Lets Info and the span helpers index by Field without a search: a row inserted out of order
// fails the build rather than returning another field's row.
constexpr bool TableIsInFieldOrder() {
  for (std::size_t i = 0; i < kFields.size(); ++i)
    if (static_cast<std::size_t>(kFields[i].field) != i) return false;
  return true;
}
static_assert(TableIsInFieldOrder(), "kFields must list every field in Field order");
// The persisted fields are exactly the first kPersistedCount rows, ending with TLs, so a row
// placed between TLs and OD breaks this assert.
static_assert(static_cast<std::size_t>(Field::TLs) + 1 == kPersistedCount);

// Core data run from OD up to AL and results from AL up to coreToSelect, which is in neither
// range; CoreDataFields and ResultFields cut the table at these bounds.
constexpr std::size_t kFirstCoreData = static_cast<std::size_t>(Field::OD);
constexpr std::size_t kFirstResult = static_cast<std::size_t>(Field::AL);
constexpr std::size_t kEndResult = static_cast<std::size_t>(Field::coreToSelect);

// The whitespace set of isspace in the "C" locale, fixed here so that parsing does not follow the
// process locale.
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
  // Each hex digit counts as 4 binary places, so pos is in bits for hex and in decimal places
  // otherwise.
  const long long digitWeight = hex ? 4 : 1;
  bool seenPoint = false, found = false;
  long long intDigits = 0, leadingFracZeros = 0;
  std::size_t i = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '.') { seenPoint = true; continue; }
    if (!(hex ? IsHexDigit(c) : IsDigit(c))) break;
    // Leading zeros are skipped; those after the point move the first significant digit further
    // down.
    if (!found) {
      if (c == '0') { if (seenPoint) ++leadingFracZeros; continue; }
      found = true;
    }
    if (!seenPoint) ++intDigits;
  }
  // For "5e308" pos is 0 and the sum 308 > 0, so the text overflows; for "0.0012e-330" pos is -3
  // and the sum -333 means underflow.
  const long long pos =
      intDigits > 0 ? digitWeight * (intDigits - 1) : -digitWeight * (leadingFracZeros + 1);
  long long exp = 0;
  const char marker = hex ? 'p' : 'e';
  if (i < s.size() && (s[i] == marker || s[i] == marker - ('a' - 'A'))) {
    ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    for (; i < s.size() && IsDigit(s[i]); ++i) {
      // The exponent stops growing at 100000, far beyond any double, so a long run of digits
      // cannot overflow exp.
      if (exp < 100000) exp = exp * 10 + (s[i] - '0');
    }
    if (neg) exp = -exp;
  }
  return pos + exp > 0;
}

}  // namespace

std::span<const FieldInfo, kFieldCount> Fields() { return kFields; }
std::span<const FieldInfo> PersistedFields() {
  return std::span<const FieldInfo>(kFields).first(kPersistedCount);
}
std::span<const FieldInfo> CoreDataFields() {
  return std::span<const FieldInfo>(kFields).subspan(kFirstCoreData, kFirstResult - kFirstCoreData);
}
std::span<const FieldInfo> ResultFields() {
  return std::span<const FieldInfo>(kFields).subspan(kFirstResult, kEndResult - kFirstResult);
}
// Direct index, relying on the order that TableIsInFieldOrder checks.
const FieldInfo& Info(Field f) { return kFields[static_cast<std::size_t>(f)]; }

// Exact, case-sensitive match over all rows, coreToSelect included; Field::Count marks an unknown
// key, so callers test for it before passing the result to Info.
Field FieldByKey(std::string_view key) {
  auto it = std::find_if(kFields.begin(), kFields.end(),
                         [&](const FieldInfo& i) { return i.key == key; });
  return it == kFields.end() ? Field::Count : it->field;
}

// Every field starts from its default: selectors hold the number parsed from the default text
// (setevoe 0, rds 1), all others the text itself, so core-data and result fields start empty.
DesignRecord::DesignRecord() {
  for (const FieldInfo& i : kFields) {
    if (i.kind == FieldKind::Selector)
      Selector(i.field) = ParseInt(i.defaultText);
    else
      text_[Index(i.field)] = std::string(i.defaultText);
  }
}

// Skips the "C" whitespace and takes one sign itself, so that a second sign, as in "+-5", yields 0
// instead of reaching from_chars, which would accept a minus. Text after the number is ignored,
// and text with no number yields 0.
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
  // from_chars in hex mode takes no "0x" prefix, so it is stripped, but only when a hex digit
  // follows, possibly after a point; "0x" alone or "0xg" is read as the general number 0.
  bool hex = rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') &&
             ((rest.size() > 2 && IsHexDigit(rest[2])) ||
              (rest.size() > 3 && rest[2] == '.' && IsHexDigit(rest[3])));
  if (hex) {
    r = std::from_chars(first + 2, last, value, std::chars_format::hex);
  } else {
    r = std::from_chars(first, last, value, std::chars_format::general);
  }
  // from_chars leaves value unchanged when out of range, so the magnitude is decided from the text
  // instead: overflow gives infinity, underflow 0, each signed below.
  if (r.ec == std::errc::result_out_of_range) {
    value = OverflowsRatherThanUnderflows(hex ? rest.substr(2) : rest, hex)
                ? std::numeric_limits<double>::infinity()
                : 0.0;
  } else if (r.ec != std::errc()) {
    value = 0.0;
  }
  // The sign is applied last, so "-1e999" gives minus infinity and "-0" gives -0.0.
  return negative ? -value : value;
}

// Rewrites the caller's text in place, so a stored "0,38" becomes "0.38"; with several commas, as
// in "1,2,3", parsing stops at the second point and gives 1.2.
double ConvertNumber(std::string& text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return ParseDouble(text);
}

// Reads an optional sign and the leading digits, ignoring the rest; no digits give 0.
int ParseInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long v = 0;
  // Saturating at INT_MAX + 1 keeps v from overflowing on long digit runs and still lets a minus
  // sign reach INT_MIN exactly; "99999999999" clamps to INT_MAX.
  constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > kLimit) v = kLimit;
  }
  if (negative) v = -v;
  v = std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  return static_cast<int>(v);
}

}  // namespace quenmar
