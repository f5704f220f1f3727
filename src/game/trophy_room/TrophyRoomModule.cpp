/*
 * Sets up the trophy side of a world: InstallShared provides the table, and InstallServer adds the
 * listeners and bonus functions that report progress or raise rewards.
 */
#include "game/trophy_room/TrophyRoomModule.h"

#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/items/LootEvents.h"
#include "game/level/LevelEvents.h"
#include "game/player/BattlePointFactors.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyBonusManager.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "game/trophy_room/TrophyStat.h"

namespace tdw::TrophyRoomModule {

bool InstallShared(engine::World& world) { return TrophyDatabase::Ensure(world); }

void InstallServer(engine::World& world) {
  ListenToPlayerDamage(world);
  ListenToLoadout(world);
  ListenToNpc(world);
  GameEvent<LootTrophyProgress>::Subscribe(
      world, [](const LootTrophyProgress& e) { PlayerTrophyOnline::ServerAdd(e.collector, e.key, e.amount); });
  // The chest and battle point bonuses are plain function slots holding one function each, so a
  // later assignment would displace the trophies' boost.
  world.Service<LootBonuses>().chestReward = [](const engine::GameObject& collector, int amount) {
    return TrophyBonusManager::Boost(collector, TrophyStat::ChestReward, amount);
  };
  world.Service<BattlePointFactors>().trophy = [](const engine::GameObject& ship, int64_t amount) {
    return TrophyBonusManager::Boost(ship, TrophyStat::Bp, amount);
  };
  // A level is a height reached, not an amount to sum, so the level itself is passed to
  // ServerAtLeast. Adding would turn levels 2 and 3 into 5.
  GameEvent<LevelReached>::Subscribe(
      world, [](const LevelReached& e) { PlayerTrophyOnline::ServerAtLeast(e.player, TrophyProgressKeys::Level, e.level); });
}

}  // namespace tdw::TrophyRoomModule
