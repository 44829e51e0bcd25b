/*
 * Builds the text in a FixedText with no prefix, then copies it into out while keeping out's
 * capacity.
 */
#include "common/format.h"

namespace quenmar::common {

void AssignFixedText(std::string& out, double value, int decimals, std::string_view suffix) {
  FixedText({}, value, decimals, suffix).AssignTo(out);
}

}  // namespace quenmar::common
