/*
 * Formats numbers and lays out text tables for the command-line tools. AlignedTable first finds
 * each column's widest cell with TerminalWidth, then pads every cell with spaces on the side
 * rightAligned picks and puts two spaces between columns.
 */
#include "cli/text_table.h"

#include <algorithm>
#include <charconv>

namespace quenmar::cli {

std::string NumberText(double value) {
  char buf[32];
  // With no format given, to_chars writes the shortest text that reads back as the same double.
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::size_t TerminalWidth(std::string_view text) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so "ё" (two bytes) counts as one.
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string AlignedTable(const std::vector<std::vector<std::string>>& rows,
                         const std::function<bool(std::size_t column)>& rightAligned) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    // Rows may differ in length; widths grows to the longest row.
    if (widths.size() < row.size()) widths.resize(row.size());
    for (std::size_t k = 0; k < row.size(); ++k) widths[k] = std::max(widths[k], TerminalWidth(row[k]));
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t k = 0; k < row.size(); ++k) {
      if (k > 0) line += "  ";
      // The first pass makes widths[k] at least this cell's width, so the subtraction cannot wrap.
      const std::string spaces(widths[k] - TerminalWidth(row[k]), ' ');
      if (rightAligned(k)) line += spaces;
      line += row[k];
      if (!rightAligned(k)) line += spaces;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

}  // namespace quenmar::cli
