#include "game/trophy_room/TrophyRoomModule.h"

#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/items/LootEvents.h"
#include "game/level/LevelEvents.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyBonusManager.h"

namespace tdw::TrophyRoomModule {

void InstallServer(engine::World& world) {
  ListenToPlayerDamage(world);
  ListenToLoadout(world);
  ListenToNpc(world);
  GameEvent<LootTrophyProgress>::Subscribe(
      world, [](const LootTrophyProgress& e) { PlayerTrophyOnline::ServerAdd(e.collector, e.key, e.amount); });
  world.Service<LootBonuses>().chestReward = [](const engine::GameObject& collector, int amount) {
    return TrophyBonusManager::Boost(collector, "ChestRewardPercent", amount);
  };
  GameEvent<LevelReached>::Subscribe(
      world, [](const LevelReached& e) { PlayerTrophyOnline::ServerAtLeast(e.player, "level", e.level); });
}

}  // namespace tdw::TrophyRoomModule
