// What the commands print numbers and tables with: numbers as JSON, rows of
// cells as aligned columns two spaces apart.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quenmar::cli {

// The shortest text that reads back as the same double (JSON numbers).
std::string NumberText(double value);

// Characters a terminal shows for a UTF-8 text: every byte that does not
// continue a sequence.
std::size_t TerminalWidth(std::string_view text);

// Every row a line; a column as wide as its widest cell, aligned to the
// right where rightAligned(column) says so, else to the left; no trailing blanks.
std::string AlignedTable(const std::vector<std::vector<std::string>>& rows,
                         const std::function<bool(std::size_t column)>& rightAligned);

}  // namespace quenmar::cli
