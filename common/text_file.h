// The file boundary: files hold CP1251 bytes, the program works on UTF-8.
// The codec is lossless: every one of the 256 byte values maps to its own
// character and back (0x98, unassigned in CP1251, maps to U+0098).
#pragma once

#include <string>
#include <string_view>

#include "common/file_io.h"  // the files these bytes come from and go to

namespace quenmar::common {

std::string Cp1251ToUtf8(std::string_view bytes);
// Characters without a CP1251 byte become '?'; invalid UTF-8 bytes too.
std::string Utf8ToCp1251(std::string_view text);

// Case-insensitive ordering and prefix test on names, folding ASCII and the
// Cyrillic letters of CP1251.
bool LessIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

}  // namespace quenmar::common
