/*
 * Writes a double locale-free through std::to_chars in general form with nine significant digits,
 * giving "0" when formatting fails.
 */
#include "spice/spice_number.h"

#include <charconv>

namespace quenmar::spice {

std::string SpiceNumber(double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
  return ec == std::errc{} ? std::string(buffer, end) : std::string("0");
}

}  // namespace quenmar::spice
