#include "cli/rank_output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

#include "cli/run_output.h"
#include "picker/rank_texts.h"

namespace quenmar::cli {
namespace {

std::string NumberText(double value) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string FixedText(double value, int decimals) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return std::string(buf, static_cast<std::size_t>(std::max(n, 0)));
}

// Characters a terminal shows for a UTF-8 text: every byte that does not
// continue a sequence.
std::size_t Width(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void Pad(std::string& out, std::string_view text, std::size_t width, bool right) {
  const std::string spaces(width > Width(text) ? width - Width(text) : 0, ' ');
  if (right) out += spaces;
  out += text;
  if (!right) out += spaces;
}

}  // namespace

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
  constexpr std::size_t kColumns = kNameColumns + picker::kCandidateColumns.size();
  std::vector<std::array<std::string, kColumns>> cells(rows + 1);
  cells[0][0] = "№";
  cells[0][1] = picker::kCoreColumnTitle;
  cells[0][2] = picker::kMaterialColumnTitle;
  for (std::size_t k = 0; k < picker::kCandidateColumns.size(); ++k)
    cells[0][kNameColumns + k] = picker::kCandidateColumns[k].title;
  for (std::size_t i = 0; i < rows; ++i) {
    const picker::Candidate& c = ranking.candidates[i];
    auto& row = cells[i + 1];
    row[0] = std::to_string(i + 1);
    row[1] = c.core;
    row[2] = c.materialName();
    for (std::size_t k = 0; k < picker::kCandidateColumns.size(); ++k)
      row[kNameColumns + k] = FixedText(picker::kCandidateColumns[k].value(c), picker::kCandidateColumns[k].decimals);
  }
  std::array<std::size_t, kColumns> widths{};
  for (const auto& row : cells)
    for (std::size_t k = 0; k < kColumns; ++k) widths[k] = std::max(widths[k], Width(row[k]));
  for (const auto& row : cells) {
    std::string line;
    for (std::size_t k = 0; k < kColumns; ++k) {
      if (k > 0) line += "  ";
      // Names read from the left, numbers line up on the right.
      Pad(line, row[k], widths[k], k == 0 || k >= kNameColumns);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

std::string FormatRankJson(const picker::Ranking& ranking, std::size_t shown) {
  const picker::RankCounts& n = ranking.counts;
  std::string out = "{\n";
  out += "  \"evaluated\": " + std::to_string(n.evaluated) + ",\n";
  out += "  \"feasible\": " + std::to_string(n.feasible) + ",\n";
  out += "  \"rejected\": {\"stopped\": " + std::to_string(n.stopped) + ", \"fill\": " + std::to_string(n.fill) +
         ", \"wind\": " + std::to_string(n.wind) + ", \"rise\": " + std::to_string(n.rise) +
         ", \"loss\": " + std::to_string(n.loss) + "},\n";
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
