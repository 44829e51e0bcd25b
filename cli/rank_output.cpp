/*
 * Writes the ranking that the rank command prints, either as an aligned text table or as one JSON
 * object, and sends each row to the stream as soon as it is built. Both writers show the first
 * min(shown, number of candidates) candidates in their stored order. The text writer builds each
 * row's cells twice through one lambda: a first pass finds the column widths, and a second pass
 * pads the cells and writes the lines. The JSON writer writes the counts object first, then one
 * item per candidate, using the same column table for keys and values.
 */
#include "cli/rank_output.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <ostream>

#include "cli/command_output.h"
#include "cli/run_output.h"
#include "cli/text_table.h"
#include "common/format.h"
#include "picker/rank_texts.h"

namespace quenmar::cli {
namespace {

// Pads text to width columns on the left (right) or on the right. Width is measured with
// TerminalWidth, the same measure used for the column widths, so padding and widths agree. Text
// already wider than width gets no spaces: for width 6 and shown 2, right gives four spaces and
// then the text.
void Pad(std::string& out, std::string_view text, std::size_t width, bool right) {
  const std::size_t shown = TerminalWidth(text);
  const std::string spaces(width > shown ? width - shown : 0, ' ');
  if (right) out += spaces;
  out += text;
  if (!right) out += spaces;
}

}  // namespace

void WriteRankText(std::ostream& out, const picker::Ranking& ranking, std::size_t shown) {
  Write(out, picker::RankCountsText(ranking.counts) + "\n");
  // shown 20 with 7 candidates gives 7 rows and no "first N of" line; shown 5 with 7 gives
  // "Показаны первые 5 из 7."
  const std::size_t rows = std::min(shown, ranking.candidates.size());
  if (rows == 0) return Write(out, "Ни один вариант не подходит.\n");
  if (rows < ranking.candidates.size()) {
    Write(out, (rows == 1 ? std::string("Показан первый") : "Показаны первые " + std::to_string(rows)) + " из " +
                   std::to_string(ranking.candidates.size()) + ".\n");
  }
  Write(out, "\n");

  // Cells of one row: rank, core, material, then the numbers; row 0 is the
  // title row. Made twice, for the widths and for the lines, rather than
  // held for every row at once.
  constexpr std::size_t kNameColumns = 3;
  // The rank, core and material columns come before one column per entry of kCandidateColumns. The
  // same table drives the JSON keys, so both outputs list the same values.
  constexpr std::size_t kColumns = kNameColumns + picker::kCandidateColumns.size();
  using Cells = std::array<std::string, kColumns>;
  const auto cellsOf = [&](std::size_t row) {
    Cells cells;
    if (row == 0) {
      cells[0] = "№";
      cells[1] = picker::kCoreColumnTitle;
      cells[2] = picker::kMaterialColumnTitle;
      for (std::size_t k = 0; k < picker::kCandidateColumns.size(); ++k)
        cells[kNameColumns + k] = picker::kCandidateColumns[k].title;
      return cells;
    }
    const picker::Candidate& c = ranking.candidates[row - 1];
    cells[0] = std::to_string(row);
    cells[1] = c.core;
    cells[2] = c.materialName();
    for (std::size_t k = 0; k < picker::kCandidateColumns.size(); ++k)
      cells[kNameColumns + k] =
          common::Fixed(picker::kCandidateColumns[k].value(c), picker::kCandidateColumns[k].decimals);
    return cells;
  };
  std::array<std::size_t, kColumns> widths{};
  // Row runs to rows inclusive because row 0 is the title row, so candidate i sits in row i + 1.
  for (std::size_t row = 0; row <= rows; ++row) {
    const Cells cells = cellsOf(row);
    for (std::size_t k = 0; k < kColumns; ++k) widths[k] = std::max(widths[k], TerminalWidth(cells[k]));
  }
  std::string line;
  for (std::size_t row = 0; row <= rows; ++row) {
    const Cells cells = cellsOf(row);
    line.clear();
    for (std::size_t k = 0; k < kColumns; ++k) {
      if (k > 0) line += "  ";
      // Names read from the left, numbers line up on the right.
      Pad(line, cells[k], widths[k], k == 0 || k >= kNameColumns);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line += "\n";
    Write(out, line);
  }
}

void WriteRankJson(std::ostream& out, const picker::Ranking& ranking, std::size_t shown) {
  const picker::RankCounts& n = ranking.counts;
  // Every count is written even when no candidate is shown, so the sweep's totals stay visible
  // when the list is empty.
  Write(out, "{\n  \"evaluated\": " + std::to_string(n.evaluated) + ",\n  \"feasible\": " + std::to_string(n.feasible) +
                 ",\n  \"rejected\": {\"stopped\": " + std::to_string(n.stopped) +
                 ", \"fill\": " + std::to_string(n.fill) + ", \"wind\": " + std::to_string(n.wind) +
                 ", \"rise\": " + std::to_string(n.rise) + ", \"loss\": " + std::to_string(n.loss) +
                 "},\n  \"skipped\": " + std::to_string(n.skipped) + ",\n  \"candidates\": [");
  const std::size_t rows = std::min(shown, ranking.candidates.size());
  std::string item;
  for (std::size_t i = 0; i < rows; ++i) {
    const picker::Candidate& c = ranking.candidates[i];
    // The comma goes before each item except the first, so no trailing comma is left when the loop
    // stops at rows.
    item = i == 0 ? "\n    " : ",\n    ";
    item += "{\"core\": " + JsonString(c.core) + ", \"material\": " + JsonString(c.materialName());
    for (const picker::CandidateColumn& column : picker::kCandidateColumns) {
      item += ", \"";
      item += column.key;
      item += "\": " + JsonNumber(column.value(c));
    }
    item += "}";
    Write(out, item);
  }
  // With no items the array closes on the same line, which gives "candidates": [].
  Write(out, rows == 0 ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace quenmar::cli
