// The toggle supplies and what combat spends: switching, the exclusion of the two salvo
// items, spending powder, shield and salvo items down to the last one and past it, the salvo
// range factor, the one-key save of a spend; speed boosts and the shared speed-stone cooldown.
#include <gtest/gtest.h>

#include "ItemRig.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/ServerGuard.h"
#include "game/data/AmmoDatabase.h"
#include "game/maps/ShipMovement.h"
#include "game/common/PlayerSaveUtility.h"

namespace tdw {
namespace {

using test::ItemRig;
constexpr int kAcc = 7001;

TEST(ItemToggles, SwitchingAndTheSalvoItemsExcludeEachOther) {
  ItemRig rig;
  auto* inv = ItemRig::Items(rig.Ship());
  // Nothing held: nothing switches and nothing is sent.
  inv->ServerToggleBuffItem("eagle_eye", ItemDatabase::Instance()->GetItem("eagle_eye"));
  EXPECT_FALSE(inv->eagleEyeEnabled);
  EXPECT_EQ(inv->buffRefreshCallsSent, 0);
  inv->itemAmounts.Set("eagle_eye", 3);
  inv->itemAmounts.Set("shrapnel_rain", 3);
  inv->CmdToggleBuffItemBody("eagle_eye");
  EXPECT_TRUE(inv->eagleEyeEnabled);
  inv->CmdToggleBuffItemBody(" shrapnel_rain|");
  EXPECT_TRUE(inv->shrapnelEnabled);
  EXPECT_FALSE(inv->eagleEyeEnabled);
  inv->CmdToggleBuffItemBody("shrapnel_rain");
  EXPECT_FALSE(inv->shrapnelEnabled);
  EXPECT_FALSE(inv->eagleEyeEnabled);
  EXPECT_EQ(inv->buffRefreshCallsSent, 3);
  // Not a toggle item, or an id the table lacks: nothing.
  inv->itemAmounts.Set("healing_potion", 1);
  inv->CmdToggleBuffItemBody("healing_potion");
  inv->CmdToggleBuffItemBody("no_such_item");
  EXPECT_EQ(inv->buffRefreshCallsSent, 3);
}

TEST(ItemToggles, APowderBuffUnderAnotherIdSpendsThePowderStack) {
  auto black = test::MadeItem("black_powder");
  black.isToggleBuffItem = true;
  black.isPowderBuff = true;
  ItemRig rig(ItemRig::Table::Shipped, {black});
  auto* inv = ItemRig::Items(rig.Ship());
  inv->itemAmounts.Set("black_powder", 1);
  inv->itemAmounts.Set("powder", 2);
  inv->CmdUseItemBody("black_powder");
  EXPECT_TRUE(inv->powderEnabled);
  EXPECT_TRUE(inv->ServerConsumePowder());
  EXPECT_EQ(inv->GetItemAmount("powder"), 1);
  EXPECT_EQ(inv->GetItemAmount("black_powder"), 1);
}

TEST(ItemToggles, SpendingDownToTheLastAndPastIt) {
  ItemRig rig;
  auto* inv = ItemRig::Items(rig.Ship(kAcc));
  const size_t entries = test::ItemEntries().size();
  // The last powder: spent, the key gone, powder off; the next salvo sends nothing.
  inv->itemAmounts.Set("powder", 1);
  inv->powderEnabled = true;
  EXPECT_TRUE(inv->ServerConsumePowder());
  EXPECT_FALSE(inv->itemAmounts.Contains("powder"));
  EXPECT_FALSE(inv->powderEnabled);
  EXPECT_EQ(PlayerSaveUtility::LoadInt(kAcc, "Item_powder", -1), 0);
  EXPECT_FALSE(inv->ServerConsumePowder());
  EXPECT_EQ(inv->buffRefreshCallsSent, 0);
  // On with none held (a staff removal): off, both refresh calls, false.
  inv->powderEnabled = true;
  EXPECT_FALSE(inv->ServerConsumePowder());
  EXPECT_FALSE(inv->powderEnabled);
  EXPECT_EQ(inv->buffRefreshCallsSent, 1);
  // The shield likewise, one key saved per hit.
  inv->itemAmounts.Set("shield", 5);
  inv->shieldEnabled = true;
  EXPECT_TRUE(inv->ServerConsumeShield());
  EXPECT_EQ(inv->GetShieldAmount(), 4);
  EXPECT_TRUE(inv->IsShieldActive());
  EXPECT_EQ(PlayerSaveUtility::LoadInt(kAcc, "Item_shield", -1), 4);
  // Spending writes no audit entry.
  EXPECT_EQ(test::ItemEntries().size(), entries);
}

TEST(ItemToggles, SalvoItemsAndTheRangeFactor) {
  ItemRig rig;
  auto* ship = rig.Ship(0, [](engine::GameObject*) {});  // the template carries the ammunition
  auto* inv = ItemRig::Items(ship);
  auto* ammo = ship->GetComponent<PlayerAmmoInventoryOnline>();
  AmmoDatabase table;
  auto ammoKind = [](const char* id, const char* name, bool heal) {
    AmmoDefinition d;
    d.ammoId = id;
    d.displayName = name;
    d.isHealAmmo = heal;
    return d;
  };
  table.allAmmos = {ammoKind("ball", "Gülle", false), ammoKind("repair_shot", "Onarım", true)};
  AmmoDatabase::Install(rig.w.world(), table);

  EXPECT_FLOAT_EQ(inv->SalvoRangeMultiplier(), 1.0f);
  EXPECT_FLOAT_EQ(inv->ServerConsumeSalvoItem(), 1.0f);
  inv->itemAmounts.Set("eagle_eye", 3);
  inv->eagleEyeEnabled = true;
  EXPECT_FLOAT_EQ(inv->SalvoRangeMultiplier(), 1.25f);
  ammo->selectedAmmoId = std::string("repair_shot");
  EXPECT_FLOAT_EQ(inv->SalvoRangeMultiplier(), 1.0f);  // healing shots keep their range
  ammo->selectedAmmoId = std::string("ball");
  EXPECT_FLOAT_EQ(inv->SalvoRangeMultiplier(), 1.25f);
  EXPECT_FLOAT_EQ(inv->ServerConsumeSalvoItem(), 0.9f);
  EXPECT_EQ(inv->GetItemAmount("eagle_eye"), 2);

  inv->itemAmounts.Set("shrapnel_rain", 2);
  inv->ServerToggleBuffItem("shrapnel_rain", ItemDatabase::Instance()->GetItem("shrapnel_rain"));
  EXPECT_FALSE(inv->eagleEyeEnabled);
  EXPECT_FLOAT_EQ(inv->SalvoRangeMultiplier(), 0.75f);
  EXPECT_FLOAT_EQ(inv->ServerConsumeSalvoItem(), 1.1f);
  EXPECT_FLOAT_EQ(inv->ServerConsumeSalvoItem(), 1.1f);  // the last one: key gone, flag off
  EXPECT_FALSE(inv->itemAmounts.Contains("shrapnel_rain"));
  EXPECT_FALSE(inv->shrapnelEnabled);
  // Shrapnel on with its stack removed: range 1, and the next salvo switches both off.
  inv->shrapnelEnabled = true;
  inv->eagleEyeEnabled = true;
  inv->itemAmounts.Remove("eagle_eye");
  EXPECT_FLOAT_EQ(inv->SalvoRangeMultiplier(), 1.0f);
  const int sent = inv->buffRefreshCallsSent;
  EXPECT_FLOAT_EQ(inv->ServerConsumeSalvoItem(), 1.0f);
  EXPECT_FALSE(inv->shrapnelEnabled);
  EXPECT_FALSE(inv->eagleEyeEnabled);
  EXPECT_EQ(inv->buffRefreshCallsSent, sent + 1);
}

TEST(ItemToggles, ABoostReplacedKeepsTheNewFactorAndItsOwnEnd) {
  auto fast = test::MadeItem("tailwind");
  fast.speedMultiplier = 1.5f;
  fast.durationSeconds = 10;
  fast.cooldownSeconds = 0;
  auto mild = test::MadeItem("breeze");
  mild.speedMultiplier = 1.25f;
  mild.durationSeconds = 10;
  mild.cooldownSeconds = 0;
  ItemRig rig(ItemRig::Table::Shipped, {fast, mild});
  auto* ship = rig.Ship();
  auto* inv = ItemRig::Items(ship);
  auto* mover = test::Part<ShipMovement>(ship);
  inv->itemAmounts.Set("tailwind", 1);
  inv->itemAmounts.Set("breeze", 1);
  inv->CmdUseItemBody("tailwind");
  EXPECT_FLOAT_EQ(mover->speedMultiplier, 1.5f);
  EXPECT_TRUE(inv->speedBoostActive);
  EXPECT_FALSE(inv->itemAmounts.Contains("tailwind"));  // a plain item removes its emptied key
  rig.w.StepSeconds(4);
  inv->CmdUseItemBody("breeze");
  EXPECT_FLOAT_EQ(mover->speedMultiplier, 1.25f);
  rig.w.StepSeconds(9.5);  // 13.5 s after the first: the first boost's end never runs
  EXPECT_FLOAT_EQ(mover->speedMultiplier, 1.25f);
  EXPECT_TRUE(inv->speedBoostActive);
  rig.w.StepSeconds(1);
  EXPECT_FLOAT_EQ(mover->speedMultiplier, 1.0f);
  EXPECT_FALSE(inv->speedBoostActive);
}

TEST(ItemToggles, TheSpeedStonesShareOneCooldown) {
  ItemRig rig;
  auto* inv = ItemRig::Items(rig.Ship());
  inv->itemAmounts.Set("speed_stone", 2);
  inv->itemAmounts.Set("strong_speed_stone", 2);
  inv->CmdUseItemBody("speed_stone");
  EXPECT_EQ(inv->GetItemAmount("speed_stone"), 1);
  const double cooldownEnd = NetworkTimeNow() + 30;
  EXPECT_NEAR(inv->GetNextUseTime("strong_speed_stone"), cooldownEnd, 0.1);
  EXPECT_NEAR(inv->GetNextUseTime("speed_stone"), cooldownEnd, 0.1);
  EXPECT_TRUE(inv->IsSpeedGroupOnCooldown(NetworkTimeNow()));
  inv->CmdUseItemBody("strong_speed_stone");
  inv->CmdUseItemBody("speed_stone");
  EXPECT_EQ(inv->GetItemAmount("strong_speed_stone"), 2);
  EXPECT_EQ(inv->GetItemAmount("speed_stone"), 1);
  rig.w.StepSeconds(30.2, 0.5);
  inv->CmdUseItemBody("strong_speed_stone");
  EXPECT_EQ(inv->GetItemAmount("strong_speed_stone"), 1);
}

}  // namespace
}  // namespace tdw
