// The loot's reports reach the later subsystems through the module list: once each, however
// often a world installs its server part (a host started again), and a world without those
// subsystems adds no bonus.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/items/LootEvents.h"
#include "game/network/GameModules.h"
#include "game/trophy_room/TrophyTestKit.h"

namespace tdw {
namespace {

TEST(LootReports, AServerPartInstalledTwiceReportsOnceAndABareWorldAddsNothing) {
  {
    engine::World bare;
    engine::World::Scope scope(bare);
    GameModules::InstallTemplates(bare);
    engine::GameObject* ship = bare.Instantiate("Player");
    ASSERT_NE(ship, nullptr);
    auto* trophies = test::Part<PlayerTrophyOnline>(ship);
    EXPECT_FALSE(GameEvent<LootTrophyProgress>::Raise(bare, {trophies, "chest_open", 1}));
    EXPECT_TRUE(test::Part<PlayerDailyMissionsOnline>(ship)->progress.empty());
    EXPECT_EQ(LootBonuses::ChestReward(bare, *ship, 100), 100);
  }
  test::PlayerWorld w;
  GameModules::InstallServer(w.world());
  engine::GameObject* ship = w.NewShip();
  w.Spawn(ship, 61);
  test::CountDaily(ship, {}, 61);
  test::SlotTestBonus(ship, TrophyStat::ChestReward, 50);
  engine::World::Scope scope(w.world());
  EXPECT_TRUE(GameEvent<LootTrophyProgress>::Raise(w.world(), {test::Part<PlayerTrophyOnline>(ship), "chest_open", 1}));
  EXPECT_EQ(test::Forwarded(ship, "chest_open"), 1);
  EXPECT_EQ(LootBonuses::ChestReward(w.world(), *ship, 100), 150);
}

}  // namespace
}  // namespace tdw
