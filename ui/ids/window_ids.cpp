/*
 * Holds the id tables behind the lookups: field to control (with a second radio for selectors),
 * result tip to tooltip regions, and clamper field to clamper control. The field rows are written
 * in any order and are placed into an array indexed by field at compile time. The tip and clamper
 * tables are indexed directly by enum value, and static_asserts stop the build when their rows
 * leave enum order. Every lookup is a plain array index with no range check.
 */
#include "ui/ids/window_ids.h"

#include <array>

namespace quenmar::ui {
namespace {

using F = record::Field;

struct FieldControls {
  record::Field field;
  int control;
  int alt = 0;
};

// Rows may come in any order and may leave fields out; an id may repeat across fields shown in
// different windows.
constexpr FieldControls kFieldControls[] = {
    {F::core, 1034},
    {F::mater, 1153},
    {F::stek, 1126},
    {F::Umin, 1002},
    {F::Unom, 1103},
    {F::Umax, 1004},
    {F::setevoe, 1050, 1051},
    {F::F, 1005},
    {F::Umirror, 1007},
    {F::Utrmax, 1006},
    {F::j, 1009},
    {F::Rds, 1128},
    {F::Unas, 1003},
    {F::rds, 1130, 1129},
    {F::Iccm, 1016},
    {F::U21, 1010},
    {F::U22, 1020},
    {F::U23, 1035},
    {F::U24, 1036},
    {F::U25, 1055},
    {F::I21, 1011},
    {F::I22, 1037},
    {F::I23, 1038},
    {F::I24, 1039},
    {F::I25, 1059},
    {F::Ud1, 1012},
    {F::Ud2, 1040},
    {F::Ud3, 1046},
    {F::Ud4, 1047},
    {F::Ud5, 1060},
    {F::d11, 1017},
    {F::d21, 1018},
    {F::d22, 1056},
    {F::d23, 1057},
    {F::d24, 1058},
    {F::d25, 1062},
    {F::Uclamp, 1004},
    {F::Ceq, 1017},
    {F::Ls, 1006},
    {F::TL1, 1012},
    {F::TLs, 1014},
    {F::OD, 1120},
    {F::ID, 1021},
    {F::H, 1022},
    {F::Ae, 1028},
    {F::An, 1029},
    {F::le, 1030},
    {F::Ve, 1031},
    {F::AL, 1079},
    {F::mue, 1081},
    {F::Bm, 1080},
    {F::Pcore, 1102},
    {F::Kw, 1071},
    {F::L1, 1077},
    {F::L1_unit, 1084},
    {F::N1, 1078},
    {F::wire1, 1075},
    {F::j1, 1125},
    {F::Uref, 1092},
    {F::Uspike, 1095},
    {F::Ipk, 1086},
    {F::Cmin, 1089},
    {F::Iin_min, 1085},
    {F::Iin_nom, 1097},
    {F::Iin_max, 1088},
    {F::Dmin, 1074},
    {F::Dnom, 1082},
    {F::Dmax, 1076},
    {F::Kc_min, 1008},
    {F::Kc_nom, 1013},
    {F::Kc_max, 1014},
    {F::N21, 1090},
    {F::N22, 1093},
    {F::N23, 1098},
    {F::N24, 1100},
    {F::N25, 1107},
    {F::wire21, 1091},
    {F::wire22, 1094},
    {F::wire23, 1099},
    {F::wire24, 1101},
    {F::wire25, 1108},
    {F::U21_out, 1083},
    {F::U22_out, 1104},
    {F::U23_out, 1105},
    {F::U24_out, 1106},
    {F::U25_out, 1109},
    {F::Ud21_rev, 1114},
    {F::Ud22_rev, 1115},
    {F::Ud23_rev, 1116},
    {F::Ud24_rev, 1117},
    {F::Ud25_rev, 1118},
    {F::Ic21, 1087},
    {F::Ic22, 1110},
    {F::Ic23, 1111},
    {F::Ic24, 1112},
    {F::Ic25, 1113},
    {F::j21, 1119},
    {F::j22, 1121},
    {F::j23, 1122},
    {F::j24, 1123},
    {F::j25, 1124},
};

// Each row is copied to the slot of its field's enum value. A field without a row keeps a
// value-initialized entry whose control and alt are 0, which is the "no control" answer. A field
// listed twice keeps its last row.
constexpr auto kControlByField = [] {
  std::array<FieldControls, record::kFieldCount> t{};
  for (const FieldControls& c : kFieldControls) t[static_cast<std::size_t>(c.field)] = c;
  return t;
}();

// The skin diameter shows beside the primary's and the secondaries' wires;
// the rms current of secondary k over its current density field.
struct TipPlaces {
  present::ResultTip tip;
  std::array<int, 2> regions;
  // The number of regions in use, 1 or 2; the unused slot is 0 and is never handed out.
  std::size_t count;
};
// Rows must follow ResultTip order. Too many rows fail to compile, and missing rows become
// zero-filled entries that TipsInOrder rejects.
constexpr std::array<TipPlaces, present::kResultTipCount> kTipPlaces{{
    {present::ResultTip::SkinDiameter, {1075, 1091}, 2},
    {present::ResultTip::InductanceLimit, {1077}, 1},
    {present::ResultTip::PrimaryRmsAtMax, {1088}, 1},
    {present::ResultTip::PrimaryRmsAtNom, {1097}, 1},
    {present::ResultTip::PrimaryRmsAtMin, {1085}, 1},
    {present::ResultTip::FluxSwing, {1080}, 1},
    {present::ResultTip::SecondaryRms1, {1119}, 1},
    {present::ResultTip::SecondaryRms2, {1121}, 1},
    {present::ResultTip::SecondaryRms3, {1122}, 1},
    {present::ResultTip::SecondaryRms4, {1123}, 1},
    {present::ResultTip::SecondaryRms5, {1124}, 1},
}};

constexpr bool TipsInOrder() {
  for (std::size_t i = 0; i < kTipPlaces.size(); ++i)
    if (static_cast<std::size_t>(kTipPlaces[i].tip) != i) return false;
  return true;
}
static_assert(TipsInOrder(), "kTipPlaces must list every tip in ResultTip order");

using CF = clamper::ClampField;
// These ids belong to the clamper window, so they may equal main-window ids. Rows follow
// ClampField order, which ClampControlsInOrder checks.
constexpr std::array<std::pair<clamper::ClampField, int>, clamper::kClampFieldCount> kClampControls{{
    {CF::Uref, 1001},         {CF::Uclamp, 1004},     {CF::Ipk, 1005},
    {CF::Ls, 1006},           {CF::F, 1009},          {CF::Ceq, 1017},
    {CF::Cclamp, 1019},       {CF::L1, 1011},         {CF::L1unit, 1000},
    {CF::TL1, 1012},          {CF::TLs, 1014},        {CF::Result, 1007},
    {CF::Resistor, 1008},     {CF::ResistorPower, 1016}, {CF::Diode, 1010},
    {CF::FastResistor, 1025}, {CF::FastResistorPower, 1026}, {CF::CeqFound, 1013},
    {CF::LsFound, 1015},      {CF::ResultCaption, 1022}, {CF::ResultUnit, 1023},
}};

constexpr bool ClampControlsInOrder() {
  for (std::size_t i = 0; i < kClampControls.size(); ++i)
    if (static_cast<std::size_t>(kClampControls[i].first) != i) return false;
  return true;
}
static_assert(ClampControlsInOrder(), "kClampControls must list every field in ClampField order");

}  // namespace

// f must be a valid Field value; setevoe gives 1050 here and 1051 from FieldAltControl.
int FieldControl(record::Field f) { return kControlByField[static_cast<std::size_t>(f)].control; }
int FieldAltControl(record::Field f) { return kControlByField[static_cast<std::size_t>(f)].alt; }

std::span<const int> TipRegions(present::ResultTip tip) {
  const TipPlaces& p = kTipPlaces[static_cast<std::size_t>(tip)];
  // first(count) trims the two-slot array, so SkinDiameter yields 1075 and 1091, and
  // InductanceLimit yields only 1077; the span points into static storage.
  return std::span<const int>(p.regions).first(p.count);
}

int ClampControl(clamper::ClampField f) { return kClampControls[static_cast<std::size_t>(f)].second; }

}  // namespace quenmar::ui
