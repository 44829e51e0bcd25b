/*
 * Holds the one table that describes each design-record field (key, kind, form, default text) in
 * Field order and hands out slices of it. The static_asserts fix that entry i is field i, so Info
 * indexes the table directly. The persisted, core-data and result views are contiguous ranges
 * bounded by fixed fields: core through TLs, OD up to AL, and AL up to coreToSelect. A new field
 * must take the same position in the enum and the table, inside its range, or the build stops or
 * the field lands in the wrong view.
 */
#include "record/record.h"

#include <algorithm>

#include "record/number_rule.h"

namespace quenmar::record {
namespace {

using K = FieldKind;
using W = Form;
using F = Field;

// Default texts keep the comma decimal form ("0,02", "0,38"); they stay text here until the number
// rule reads them and turns the comma into a point. Selector defaults such as "0" and "1" are
// parsed by the constructor instead.
constexpr std::array<FieldInfo, kFieldCount> kFields{{
    {F::core, "core", K::Name, W::Main, ""},
    {F::mater, "mater", K::Name, W::Main, "60u Kool Mu"},
    {F::stek, "stek", K::Integer, W::Main, "1"},
    {F::Umin, "Umin", K::Number, W::Main, "200"},
    {F::Unom, "Unom", K::Number, W::Main, "290"},
    {F::Umax, "Umax", K::Number, W::Main, "350"},
    {F::setevoe, "setevoe", K::Selector, W::Main, "0"},
    {F::F, "F", K::Number, W::Main, "100"},
    {F::Umirror, "Umirror", K::Number, W::Main, "125"},
    {F::Utrmax, "Utrmax", K::Number, W::Main, "600"},
    {F::j, "j", K::Number, W::Main, "5"},
    {F::Rds, "Rds", K::Number, W::Main, "1.2"},
    {F::Unas, "Unas", K::Number, W::Main, "1"},
    {F::rds, "rds", K::Selector, W::Main, "1"},
    {F::Iccm, "Iccm", K::Number, W::Main, "50"},
    {F::U21, "U21", K::Number, W::Main, "24"},
    {F::U22, "U22", K::Number, W::Main, "14"},
    {F::U23, "U23", K::Number, W::Main, ""},
    {F::U24, "U24", K::Number, W::Main, ""},
    {F::U25, "U25", K::Number, W::Main, ""},
    {F::I21, "I21", K::Number, W::Main, "2"},
    {F::I22, "I22", K::Number, W::Main, "0,02"},
    {F::I23, "I23", K::Number, W::Main, ""},
    {F::I24, "I24", K::Number, W::Main, ""},
    {F::I25, "I25", K::Number, W::Main, ""},
    {F::Ud1, "Ud1", K::Number, W::Main, "0,8"},
    {F::Ud2, "Ud2", K::Number, W::Main, "0,8"},
    {F::Ud3, "Ud3", K::Number, W::Main, ""},
    {F::Ud4, "Ud4", K::Number, W::Main, ""},
    {F::Ud5, "Ud5", K::Number, W::Main, ""},
    {F::d11, "d11", K::Number, W::Main, "0,38"},
    {F::d21, "d21", K::Number, W::Main, "0,6"},
    {F::d22, "d22", K::Number, W::Main, "0,2"},
    {F::d23, "d23", K::Number, W::Main, ""},
    {F::d24, "d24", K::Number, W::Main, ""},
    {F::d25, "d25", K::Number, W::Main, ""},
    {F::Uclamp, "Uclamp", K::Number, W::Clamper, "100"},
    {F::Ceq, "Ceq", K::Number, W::Clamper, "64"},
    {F::Ls, "Ls", K::Number, W::Clamper, "31"},
    {F::TL1, "TL1", K::Number, W::Clamper, "2"},
    {F::TLs, "TLs", K::Number, W::Clamper, "0,28"},

    {F::OD, "OD", K::CoreData, W::Main, ""},
    {F::ID, "ID", K::CoreData, W::Main, ""},
    {F::H, "H", K::CoreData, W::Main, ""},
    {F::Ae, "Ae", K::CoreData, W::Main, ""},
    {F::An, "An", K::CoreData, W::Main, ""},
    {F::le, "le", K::CoreData, W::Main, ""},
    {F::Ve, "Ve", K::CoreData, W::Main, ""},

    {F::AL, "AL", K::Result, W::Main, ""},
    {F::mue, "mue", K::Result, W::Main, ""},
    {F::Bm, "Bm", K::Result, W::Main, ""},
    {F::Pcore, "Pcore", K::Result, W::Main, ""},
    {F::Kw, "Kw", K::Result, W::Main, ""},
    {F::L1, "L1", K::Result, W::Main, ""},
    {F::L1_unit, "L1_unit", K::Result, W::Main, ""},
    {F::N1, "N1", K::Result, W::Main, ""},
    {F::wire1, "wire1", K::Result, W::Main, ""},
    {F::j1, "j1", K::Result, W::Main, ""},
    {F::Uref, "Uref", K::Result, W::Main, ""},
    {F::Uspike, "Uspike", K::Result, W::Main, ""},
    {F::Ipk, "Ipk", K::Result, W::Main, ""},
    {F::Cmin, "Cmin", K::Result, W::Main, ""},
    {F::Iin_min, "Iin_min", K::Result, W::Main, ""},
    {F::Iin_nom, "Iin_nom", K::Result, W::Main, ""},
    {F::Iin_max, "Iin_max", K::Result, W::Main, ""},
    {F::Dmin, "Dmin", K::Result, W::Main, ""},
    {F::Dnom, "Dnom", K::Result, W::Main, ""},
    {F::Dmax, "Dmax", K::Result, W::Main, ""},
    {F::Kc_min, "Kc_min", K::Result, W::Main, ""},
    {F::Kc_nom, "Kc_nom", K::Result, W::Main, ""},
    {F::Kc_max, "Kc_max", K::Result, W::Main, ""},
    {F::N21, "N21", K::Result, W::Main, ""},
    {F::N22, "N22", K::Result, W::Main, ""},
    {F::N23, "N23", K::Result, W::Main, ""},
    {F::N24, "N24", K::Result, W::Main, ""},
    {F::N25, "N25", K::Result, W::Main, ""},
    {F::wire21, "wire21", K::Result, W::Main, ""},
    {F::wire22, "wire22", K::Result, W::Main, ""},
    {F::wire23, "wire23", K::Result, W::Main, ""},
    {F::wire24, "wire24", K::Result, W::Main, ""},
    {F::wire25, "wire25", K::Result, W::Main, ""},
    {F::U21_out, "U21_out", K::Result, W::Main, ""},
    {F::U22_out, "U22_out", K::Result, W::Main, ""},
    {F::U23_out, "U23_out", K::Result, W::Main, ""},
    {F::U24_out, "U24_out", K::Result, W::Main, ""},
    {F::U25_out, "U25_out", K::Result, W::Main, ""},
    {F::Ud21_rev, "Ud21_rev", K::Result, W::Main, ""},
    {F::Ud22_rev, "Ud22_rev", K::Result, W::Main, ""},
    {F::Ud23_rev, "Ud23_rev", K::Result, W::Main, ""},
    {F::Ud24_rev, "Ud24_rev", K::Result, W::Main, ""},
    {F::Ud25_rev, "Ud25_rev", K::Result, W::Main, ""},
    {F::Ic21, "Ic21", K::Result, W::Main, ""},
    {F::Ic22, "Ic22", K::Result, W::Main, ""},
    {F::Ic23, "Ic23", K::Result, W::Main, ""},
    {F::Ic24, "Ic24", K::Result, W::Main, ""},
    {F::Ic25, "Ic25", K::Result, W::Main, ""},
    {F::j21, "j21", K::Result, W::Main, ""},
    {F::j22, "j22", K::Result, W::Main, ""},
    {F::j23, "j23", K::Result, W::Main, ""},
    {F::j24, "j24", K::Result, W::Main, ""},
    {F::j25, "j25", K::Result, W::Main, ""},

    {F::coreToSelect, "coreToSelect", K::Name, W::None, "D 27,69"},
}};

// Evaluated at compile time, so an entry out of place fails the build instead of making Info
// return another field's entry.
constexpr bool TableIsInFieldOrder() {
  for (std::size_t i = 0; i < kFields.size(); ++i)
    if (static_cast<std::size_t>(kFields[i].field) != i) return false;
  return true;
}
static_assert(TableIsInFieldOrder(), "kFields must list every field in Field order");
// Persisted fields are the leading entries: with core at index 0 and TLs at 40, kPersistedCount is
// 41, so the core data and results after TLs are not among them.
static_assert(static_cast<std::size_t>(Field::TLs) + 1 == kPersistedCount);

constexpr std::size_t kFirstCoreData = static_cast<std::size_t>(Field::OD);
constexpr std::size_t kFirstResult = static_cast<std::size_t>(Field::AL);
// coreToSelect, the last entry, is only the end bound, so it is in neither the result view nor the
// persisted view.
constexpr std::size_t kEndResult = static_cast<std::size_t>(Field::coreToSelect);

}  // namespace

std::span<const FieldInfo, kFieldCount> Fields() { return kFields; }
std::span<const FieldInfo> PersistedFields() {
  return std::span<const FieldInfo>(kFields).first(kPersistedCount);
}
std::span<const FieldInfo> CoreDataFields() {
  // The length is AL minus OD, so the view runs OD, ID, H, Ae, An, le, Ve.
  return std::span<const FieldInfo>(kFields).subspan(kFirstCoreData, kFirstResult - kFirstCoreData);
}
std::span<const FieldInfo> ResultFields() {
  return std::span<const FieldInfo>(kFields).subspan(kFirstResult, kEndResult - kFirstResult);
}
// Direct indexing holds only because of the order check above. f must be a real field, because
// Field::Count is not a table index.
const FieldInfo& Info(Field f) { return kFields[static_cast<std::size_t>(f)]; }

// Linear search for an exact key match. An unknown key gives Field::Count, which a caller has to
// test for before passing the result to Info.
Field FieldByKey(std::string_view key) {
  auto it = std::find_if(kFields.begin(), kFields.end(),
                         [&](const FieldInfo& i) { return i.key == key; });
  return it == kFields.end() ? Field::Count : it->field;
}

// Selector fields get their default through ParseInt into the selector storage, so setevoe starts
// at 0 and rds at 1. Every other field takes its default text, which is empty for core data and
// results.
DesignRecord::DesignRecord() {
  for (const FieldInfo& i : kFields) {
    if (i.kind == FieldKind::Selector)
      Selector(i.field) = ParseInt(i.defaultText);
    else
      text_[Index(i.field)] = std::string(i.defaultText);
  }
}

}  // namespace quenmar::record
