#include "ui/ids/window_ids.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace quenmar::ui {
namespace {

TEST(WindowIds, EveryClampFieldHasItsOwnControl) {
  std::set<int> ids;
  for (const ClampFieldInfo& i : ClampFields()) ids.insert(ClampControl(i.field));
  EXPECT_EQ(ids.size(), kClampFieldCount);
  EXPECT_EQ(ClampControl(ClampField::Cclamp), 1019);
  EXPECT_EQ(ClampControl(ClampField::L1unit), 1000);
  EXPECT_EQ(ClampControl(ClampField::Result), 1007);
}

TEST(WindowIds, EveryMainWindowFieldHasItsOwnControl) {
  std::map<int, Field> owner;
  for (const FieldInfo& i : Fields()) {
    if (i.window != Window::Main) continue;
    for (int id : {FieldControl(i.field), FieldAltControl(i.field)}) {
      if (id == 0) continue;
      const auto [it, fresh] = owner.emplace(id, i.field);
      EXPECT_TRUE(fresh) << i.key << " and " << Info(it->second).key << " share " << id;
    }
    EXPECT_NE(FieldControl(i.field), 0) << i.key;
    EXPECT_EQ(FieldAltControl(i.field) != 0, i.kind == FieldKind::Selector) << i.key;
  }
  EXPECT_EQ(FieldControl(Field::Umin), 1002);
  EXPECT_EQ(FieldAltControl(Field::setevoe), 1051);
}

TEST(WindowIds, TipsShowInTheirRegions) {
  using Regions = std::vector<int>;
  const auto regions = [](ResultTip t) {
    const auto r = TipRegions(t);
    return Regions(r.begin(), r.end());
  };
  // The skin diameter shows over both wire columns; the rms current of a
  // secondary over its current density.
  EXPECT_EQ(regions(ResultTip::SkinDiameter), (Regions{1075, 1091}));
  EXPECT_EQ(regions(ResultTip::InductanceLimit), Regions{1077});
  EXPECT_EQ(regions(ResultTip::PrimaryRmsAtMin), Regions{1085});
  for (std::size_t k = 0; k < kSecondaryCount; ++k)
    EXPECT_EQ(regions(SecondaryRmsTip(k)), Regions{FieldControl(Secondary(Field::j21, k))}) << k;
}

}  // namespace
}  // namespace quenmar::ui
