// The loot's reports reach the later subsystems through the module list: once each, however
// often a world installs its server part (a host started again), and a world without those
// subsystems adds no bonus.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/items/LootEvents.h"
#include "game/network/GameModules.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyBonusManager.h"

namespace tdw {
namespace {

PlayerTrophyOnline* TrophyShip(engine::World& world) {
  engine::GameObject* g = world.CreateObject("Ship");
  g->AddComponent<TrophyBonusManager>()->percents["ChestRewardPercent"] = 50;
  return g->AddComponent<PlayerTrophyOnline>();
}

TEST(LootReports, AServerPartInstalledTwiceReportsOnceAndABareWorldAddsNothing) {
  {
    engine::World bare;
    engine::World::Scope scope(bare);
    PlayerTrophyOnline* trophies = TrophyShip(bare);
    EXPECT_FALSE(GameEvent<LootTrophyProgress>::Raise(bare, {trophies, "chest_open", 1}));
    EXPECT_TRUE(trophies->progress.empty());
    EXPECT_EQ(LootBonuses::ChestReward(bare, trophies->gameObject(), 100), 100);
  }
  engine::World w;
  engine::World::Scope scope(w);
  ASSERT_TRUE(GameModules::InstallServer(w));
  GameModules::InstallServer(w);
  PlayerTrophyOnline* trophies = TrophyShip(w);
  EXPECT_TRUE(GameEvent<LootTrophyProgress>::Raise(w, {trophies, "chest_open", 1}));
  EXPECT_EQ(trophies->progress["chest_open"], 1);
  EXPECT_EQ(LootBonuses::ChestReward(w, trophies->gameObject(), 100), 150);
}

}  // namespace
}  // namespace tdw
