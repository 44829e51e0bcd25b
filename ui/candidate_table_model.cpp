/*
 * Presents the picker's ranked candidates as a flat Qt table with three fixed columns (rank, core,
 * material) followed by one column per entry of picker::kCandidateColumns. setCandidates replaces
 * the list inside a model reset. It also works out, for each candidate, the place of its core name
 * in natural order. data() hands that place out under kSortRole, so a sort proxy orders the core
 * column by number and never compares names. Shown texts are rounded to each column's decimals
 * while kSortRole carries the raw values. Number titles are split onto two lines in the header.
 */
#include "ui/candidate_table_model.h"

#include <algorithm>

#include <cstdlib>

#include "picker/rank_texts.h"
#include "cores/core_library.h"
#include "ui/qt_text.h"

namespace quenmar::ui {
namespace {

// The columns after the fixed three map one to one onto kCandidateColumns, so the count is 3 plus
// that table's size.
constexpr int kColumnCount = CandidateTableModel::kFirstNumberColumn + static_cast<int>(picker::kCandidateColumns.size());

// Precondition: kFirstNumberColumn <= column < kColumnCount. Callers handle the fixed columns
// before they reach here.
const picker::CandidateColumn& NumberColumn(int column) {
  return picker::kCandidateColumns[static_cast<std::size_t>(column - CandidateTableModel::kFirstNumberColumn)];
}

// A title on two lines at the blank nearest its middle ("L1,\nмкГн",
// "Iпик при\nUмин, А"), so that the number columns stay narrow.
QString Title(std::string_view title) {
  QString text = ToQString(title);
  qsizetype split = -1;
  // Keeps the blank nearest the middle, and the earlier one on a tie. "Iпик при Uмин, А" has 16
  // characters and blanks at 4, 8 and 14, so it splits at 8.
  for (qsizetype i = text.indexOf(u' '); i >= 0; i = text.indexOf(u' ', i + 1))
    if (split < 0 || std::abs(i - text.size() / 2) < std::abs(split - text.size() / 2)) split = i;
  // A title without a blank stays on one line.
  if (split >= 0) text[split] = u'\n';
  return text;
}

}  // namespace

void CandidateTableModel::setCandidates(std::vector<picker::Candidate> candidates) {
  // The reset comes before the swap so that attached views drop every index into the old list.
  beginResetModel();
  candidates_ = std::move(candidates);
  // The core column sorts as a reader would: D 23,70 before D 103,00.
  std::vector<std::string_view> names;
  // The views point into candidates_, which outlives the local list.
  for (const picker::Candidate& c : candidates_) names.push_back(c.core);
  std::sort(names.begin(), names.end(), cores::NaturalLess);
  // Removing duplicates gives equal cores the same place. For cores D 103,00, D 23,70, D 23,70,
  // nameOrder_ becomes 1, 0, 0.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  nameOrder_.clear();
  for (const picker::Candidate& c : candidates_)
    nameOrder_.push_back(static_cast<std::size_t>(
        std::lower_bound(names.begin(), names.end(), std::string_view(c.core), cores::NaturalLess) - names.begin()));
  endResetModel();
}

// Linear scan on core, material and stack only, so a candidate whose numbers changed still
// matches. The first match wins.
std::optional<int> CandidateTableModel::rowOf(const picker::Candidate& c) const {
  for (std::size_t i = 0; i < candidates_.size(); ++i) {
    const picker::Candidate& o = candidates_[i];
    if (o.core == c.core && o.material == c.material && o.stack == c.stack) return static_cast<int>(i);
  }
  return std::nullopt;
}

int CandidateTableModel::rowCount(const QModelIndex& parent) const {
  // Flat table: a valid parent has no children.
  return parent.isValid() ? 0 : static_cast<int>(candidates_.size());
}

int CandidateTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant CandidateTableModel::data(const QModelIndex& index, int role) const {
  // Also refuses rows past the current list, such as a stale index.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const picker::Candidate& c = candidate(index.row());
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      // The rank shown is 1-based. Its sort value below is the 0-based row, which keeps the same
      // order.
      if (column == kRankColumn) return index.row() + 1;
      if (column == kCoreColumn) return ToQString(c.core);
      if (column == kMaterialColumn) return ToQString(c.materialName());
      return QString::number(NumberColumn(column).value(c), 'f', NumberColumn(column).decimals);
    case kSortRole:
      if (column == kRankColumn) return index.row();
      // The precomputed natural place, not the name, so D 23,70 sorts before D 103,00.
      if (column == kCoreColumn) return static_cast<qulonglong>(nameOrder_[static_cast<std::size_t>(index.row())]);
      if (column == kMaterialColumn) return static_cast<qulonglong>(c.material);
      // The unrounded value, so rows that show the same rounded text still sort apart.
      return NumberColumn(column).value(c);
    case Qt::TextAlignmentRole:
      if (column == kCoreColumn || column == kMaterialColumn) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant CandidateTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers and other roles fall back to the base class.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (section == kRankColumn) return QStringLiteral("№");
  if (section == kCoreColumn) return ToQString(picker::kCoreColumnTitle);
  if (section == kMaterialColumn) return ToQString(picker::kMaterialColumnTitle);
  // Sections past the last column get nothing.
  if (section < kColumnCount) return Title(NumberColumn(section).title);
  return {};
}

}  // namespace quenmar::ui
