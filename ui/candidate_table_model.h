// The picker's feasible candidates as a table: the rank, the core, the
// material, then the numbers of kCandidateColumns. The shown texts are
// rounded; kSortRole gives the numbers themselves, so a sort proxy orders by
// value (names by their place in the library's list and the catalogue).
#pragma once

#include <QAbstractTableModel>
#include <optional>
#include <vector>

#include "picker/core_picker.h"

namespace quenmar::ui {

class CandidateTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kSortRole = Qt::UserRole;
  static constexpr int kRankColumn = 0;
  static constexpr int kCoreColumn = 1;
  static constexpr int kMaterialColumn = 2;
  static constexpr int kFirstNumberColumn = 3;

  using QAbstractTableModel::QAbstractTableModel;

  // The candidates in rank order (best first), replacing the ones shown.
  void setCandidates(std::vector<picker::Candidate> candidates);
  const std::vector<picker::Candidate>& candidates() const { return candidates_; }
  const picker::Candidate& candidate(int row) const { return candidates_[static_cast<std::size_t>(row)]; }
  // The row of the same core, material and stack; nothing when it is gone.
  std::optional<int> rowOf(const picker::Candidate& c) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::vector<picker::Candidate> candidates_;
  std::vector<std::size_t> nameOrder_;  // by candidate: its core name's place in natural order
};

}  // namespace quenmar::ui
