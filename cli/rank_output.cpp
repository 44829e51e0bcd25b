#include "cli/rank_output.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "cli/run_output.h"
#include "cli/text_table.h"
#include "common/format.h"
#include "picker/rank_texts.h"

namespace quenmar::cli {

std::string FormatRankText(const picker::Ranking& ranking, std::size_t shown) {
  std::string out = picker::RankCountsText(ranking.counts) + "\n";
  const std::size_t rows = std::min(shown, ranking.candidates.size());
  if (rows == 0) return out + "Ни один вариант не подходит.\n";
  if (rows < ranking.candidates.size()) {
    out += rows == 1 ? std::string("Показан первый") : "Показаны первые " + std::to_string(rows);
    out += " из " + std::to_string(ranking.candidates.size()) + ".\n";
  }
  out += "\n";

  // Cells by row, the title row first: rank, core, material, then the numbers.
  constexpr std::size_t kNameColumns = 3;
  std::vector<std::vector<std::string>> cells(rows + 1);
  cells[0] = {"№", std::string(picker::kCoreColumnTitle), std::string(picker::kMaterialColumnTitle)};
  for (const picker::CandidateColumn& column : picker::kCandidateColumns) cells[0].emplace_back(column.title);
  for (std::size_t i = 0; i < rows; ++i) {
    const picker::Candidate& c = ranking.candidates[i];
    auto& row = cells[i + 1];
    row = {std::to_string(i + 1), c.core, std::string(c.materialName())};
    for (const picker::CandidateColumn& column : picker::kCandidateColumns)
      row.push_back(common::Fixed(column.value(c), column.decimals));
  }
  // Names read from the left, numbers line up on the right.
  return out + AlignedTable(cells, [](std::size_t k) { return k == 0 || k >= kNameColumns; });
}

std::string FormatRankJson(const picker::Ranking& ranking, std::size_t shown) {
  const picker::RankCounts& n = ranking.counts;
  std::string out = "{\n";
  out += "  \"evaluated\": " + std::to_string(n.evaluated) + ",\n";
  out += "  \"feasible\": " + std::to_string(n.feasible) + ",\n";
  out += "  \"rejected\": {\"stopped\": " + std::to_string(n.stopped) + ", \"fill\": " + std::to_string(n.fill) +
         ", \"rise\": " + std::to_string(n.rise) + "},\n";
  out += "  \"skipped\": " + std::to_string(n.skipped) + ",\n";
  out += "  \"candidates\": [";
  const std::size_t rows = std::min(shown, ranking.candidates.size());
  for (std::size_t i = 0; i < rows; ++i) {
    const picker::Candidate& c = ranking.candidates[i];
    out += i == 0 ? "\n    " : ",\n    ";
    out += "{\"core\": " + JsonString(c.core) + ", \"material\": " + JsonString(c.materialName());
    for (const picker::CandidateColumn& column : picker::kCandidateColumns) {
      out += ", \"";
      out += column.key;
      out += "\": " + NumberText(column.value(c));
    }
    out += "}";
  }
  out += rows == 0 ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

}  // namespace quenmar::cli
