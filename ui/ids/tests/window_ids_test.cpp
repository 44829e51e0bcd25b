/*
 * Checks the id tables against the fields and tips they serve. Each clamper field must map to a
 * distinct control. Each main-window field must have a control of its own, with a second one
 * exactly when it is a selector. Each result tip must land in the expected tooltip regions. Spot
 * checks pin a few known ids.
 */
#include "ui/ids/window_ids.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace quenmar::ui {
namespace {

TEST(WindowIds, EveryClampFieldHasItsOwnControl) {
  std::set<int> ids;
  for (const clamper::ClampFieldInfo& i : clamper::ClampFields()) ids.insert(ClampControl(i.field));
  // The set reaches the field count only when no two clamper fields share a control.
  EXPECT_EQ(ids.size(), clamper::kClampFieldCount);
  EXPECT_EQ(ClampControl(clamper::ClampField::Cclamp), 1019);
  EXPECT_EQ(ClampControl(clamper::ClampField::L1unit), 1000);
  EXPECT_EQ(ClampControl(clamper::ClampField::Result), 1007);
}

TEST(WindowIds, EveryMainWindowFieldHasItsOwnControl) {
  std::map<int, record::Field> owner;
  for (const record::FieldInfo& i : record::Fields()) {
    // Uniqueness is checked among main-window fields only; the shared table also gives 1004 to
    // both Umax and Uclamp.
    if (i.form != record::Form::Main) continue;
    // Both radios of a selector are counted, so a radio that collides with another field's control
    // is caught; the alt id 0 of other kinds is skipped.
    for (int id : {FieldControl(i.field), FieldAltControl(i.field)}) {
      if (id == 0) continue;
      const auto [it, fresh] = owner.emplace(id, i.field);
      EXPECT_TRUE(fresh) << i.key << " and " << record::Info(it->second).key << " share " << id;
    }
    EXPECT_NE(FieldControl(i.field), 0) << i.key;
    EXPECT_EQ(FieldAltControl(i.field) != 0, i.kind == record::FieldKind::Selector) << i.key;
  }
  EXPECT_EQ(FieldControl(record::Field::Umin), 1002);
  EXPECT_EQ(FieldAltControl(record::Field::setevoe), 1051);
}

TEST(WindowIds, TipsShowInTheirRegions) {
  using Regions = std::vector<int>;
  const auto regions = [](present::ResultTip t) {
    const auto r = TipRegions(t);
    return Regions(r.begin(), r.end());
  };
  // The skin diameter shows over both wire columns; the rms current of a
  // secondary over its current density.
  EXPECT_EQ(regions(present::ResultTip::SkinDiameter), (Regions{1075, 1091}));
  EXPECT_EQ(regions(present::ResultTip::InductanceLimit), Regions{1077});
  EXPECT_EQ(regions(present::ResultTip::PrimaryRmsAtMin), Regions{1085});
  // Each secondary's rms tip must show over exactly one region, the control of that secondary's
  // j21 field.
  for (std::size_t k = 0; k < calc::kSecondaryCount; ++k)
    EXPECT_EQ(regions(present::SecondaryRmsTip(k)), Regions{FieldControl(record::Secondary(record::Field::j21, k))}) << k;
}

}  // namespace
}  // namespace quenmar::ui
