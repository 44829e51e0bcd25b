// The design record: every input and result of one design, held as text
// exactly as the window shows it, plus the two radio-pair selectors. The
// calculation works on numbers (calc/design.h); record/design_inputs.h reads
// them out of the record by the number rule (record/number_rule.h).
//
// One table (kFields) names every field once: its key, its kind and the
// window that shows it. The project file, the window binding and the CLI
// all walk that table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quenmar::record {

// Order matters: the first 41 entries are the persisted keys in project-file
// order; then the seven core data fields; then the results in the order of
// the results table; then the name of the core to select next.
enum class Field : std::uint8_t {
  // persisted inputs
  core, mater, stek, Umin, Unom, Umax, setevoe, F, Umirror, Utrmax, j, Rds, Unas, rds, Iccm,
  U21, U22, U23, U24, U25,
  I21, I22, I23, I24, I25,
  Ud1, Ud2, Ud3, Ud4, Ud5,
  d11,
  d21, d22, d23, d24, d25,
  Uclamp, Ceq, Ls, TL1, TLs,
  // core data
  OD, ID, H, Ae, An, le, Ve,
  // results
  AL, mue, Bm, Pcore, Kw, L1, L1_unit, N1, wire1, j1, Uref, Uspike, Ipk, Cmin,
  Iin_min, Iin_nom, Iin_max, Dmin, Dnom, Dmax, Kc_min, Kc_nom, Kc_max,
  N21, N22, N23, N24, N25,
  wire21, wire22, wire23, wire24, wire25,
  U21_out, U22_out, U23_out, U24_out, U25_out,
  Ud21_rev, Ud22_rev, Ud23_rev, Ud24_rev, Ud25_rev,
  Ic21, Ic22, Ic23, Ic24, Ic25,
  j21, j22, j23, j24, j25,
  // bookkeeping
  coreToSelect,
  Count
};

inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::Count);
inline constexpr std::size_t kPersistedCount = 41;

enum class FieldKind : std::uint8_t {
  Name,      // free text (core, mater, coreToSelect)
  Number,    // decimal number as text
  Integer,   // whole number as text (stek)
  Selector,  // 0/1 integer held in the record, shown by a radio pair
  CoreData,  // core data shown in the "Магнитопровод" group
  Result,    // result text written by the calculation
};

// The form whose control shows a field: the main window's or the clamper's.
enum class Form : std::uint8_t { None, Main, Clamper };

struct FieldInfo {
  Field field;
  std::string_view key;
  FieldKind kind;
  Form form;           // the form whose control shows the field
  std::string_view defaultText;  // UTF-8; selectors hold their default as text
};

// Every field, in Field order.
std::span<const FieldInfo, kFieldCount> Fields();
// The 41 persisted keys in project-file order.
std::span<const FieldInfo> PersistedFields();
// OD, ID, H, Ae, An, le, Ve.
std::span<const FieldInfo> CoreDataFields();
// AL ... j25, in the order of the results table.
std::span<const FieldInfo> ResultFields();

const FieldInfo& Info(Field f);
// Field by key ("Umin", "L1", "j25"...); Field::Count when unknown.
Field FieldByKey(std::string_view key);

// Row k (0-based) of a secondary column: Secondary(Field::U21, 2) is U23.
constexpr Field Secondary(Field first, std::size_t k) {
  return static_cast<Field>(static_cast<std::size_t>(first) + k);
}

class DesignRecord {
 public:
  DesignRecord();  // every field gets its default

  std::string& operator[](Field f) { return text_[Index(f)]; }
  const std::string& operator[](Field f) const { return text_[Index(f)]; }

  // setevoe: 1 = AC mains, anything else DC; rds: 1 = switch given by Rds(on).
  int setevoe = 0;
  int rds = 1;

  // Selector value by field (Field::setevoe or Field::rds).
  int& Selector(Field f) { return f == Field::setevoe ? setevoe : rds; }
  int Selector(Field f) const { return f == Field::setevoe ? setevoe : rds; }

  friend bool operator==(const DesignRecord&, const DesignRecord&) = default;

 private:
  static constexpr std::size_t Index(Field f) { return static_cast<std::size_t>(f); }
  std::array<std::string, kFieldCount> text_;  // selector slots stay empty
};

}  // namespace quenmar::record
