// "Определение кольца": an unlabelled ring measured with a caliper (or a
// library core) and a coil wound on it measured with an LC meter give its
// le, Ae, Ve, permeability, AL and the nearest catalogue materials. The
// results follow every keystroke; a wrong input is told beside them.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <optional>
#include <string>

#include "cores/core_library.h"
#include "ring/unknown_ring.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

namespace quenmar::ui {

class DesignSession;

// The nearest materials: name, colour code, mu_i and the difference.
class MaterialMatchModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  // The nearest of identification's ranking, or none.
  void setIdentification(const std::optional<ring::Identification>& identification);
  // The material of a row (its catalogue name).
  std::string_view materialName(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::optional<ring::Identification> identification_;
};

class RingWindow : public QWidget {
  Q_OBJECT

 public:
  explicit RingWindow(DesignSession& session);

  // What the inputs give now: the ring (none while an input is wrong or
  // missing) and, with a measurement, the identification.
  const std::optional<ring::RingParameters>& ring() const { return ring_; }
  const std::optional<ring::Identification>& identification() const { return identification_; }
  // The library's names again (after the main window added or removed a core).
  void refillCores();

  // "Выбрать в расчете": the selected material (else the nearest) chosen for the design.
  void chooseInDesign();
  // "Заполнить для базы": the ring's OD, ID, H, Ae and le handed over as a new core's.
  void fillForLibrary();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void recompute();
  void showSource();
  // The dimension texts the library would hold: as typed, "," as "."; or the core's own.
  cores::CoreRecord ringTexts() const;

  DesignSession& session_;
  QRadioButton* byDimensions_ = nullptr;
  QRadioButton* fromLibrary_ = nullptr;
  QComboBox* coreBox_ = nullptr;
  QLineEdit* od_ = nullptr;
  QLineEdit* id_ = nullptr;
  QLineEdit* h_ = nullptr;
  QLineEdit* coating_ = nullptr;
  QSpinBox* stack_ = nullptr;
  QLineEdit* turns_ = nullptr;
  QLineEdit* inductance_ = nullptr;
  QLabel* le_ = nullptr;
  QLabel* ae_ = nullptr;
  QLabel* ve_ = nullptr;
  QLabel* mu_ = nullptr;
  QLabel* al_ = nullptr;
  QLabel* verdict_ = nullptr;
  QLabel* notice_ = nullptr;
  QTableView* table_ = nullptr;
  MaterialMatchModel* model_ = nullptr;
  QPushButton* choose_ = nullptr;
  QPushButton* fill_ = nullptr;
  std::optional<ring::RingParameters> ring_;
  std::optional<ring::Identification> identification_;
};

}  // namespace quenmar::ui
