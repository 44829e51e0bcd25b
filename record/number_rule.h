// The number rule of the design's texts: how a field's text is read as a
// number, the same everywhere a text becomes one (the calculation's inputs,
// the core library's data, the clamper's fields).
#pragma once

#include <string>
#include <string_view>

namespace quenmar::record {

// The number rule: every "," in the field becomes "." in the field itself,
// then the C strtod prefix rule in the "C" locale (empty or non-numeric: 0).
double ConvertNumber(std::string& text);
// The same conversion without touching the text (no comma replacement).
double ParseDouble(std::string_view text);
// The C text-to-integer rule: blanks, sign, digits; no digits give 0.
// Out-of-range values saturate to the int range.
int ParseInt(std::string_view text);

}  // namespace quenmar::record
