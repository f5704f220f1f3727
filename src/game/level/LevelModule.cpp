/*
 * Loads the quest and map level tables, then on the server routes combat, loot and sinking events
 * to the quest and level components of the ships concerned. The listeners look the component up
 * when the event arrives and pass over objects without one, so they keep no player state of their
 * own. The item code is served differently, through three functions placed in the world's
 * ItemInventoryHooks.
 */
#include "game/level/LevelModule.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatEvents.h"
#include "game/common/GameEvent.h"
#include "game/items/ItemInventoryHooks.h"
#include "game/items/LootEvents.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/level/MapLevelRequirementDatabase.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/level/QuestDatabase.h"
#include "game/player/PlayerEvents.h"

namespace tdw::LevelModule {

bool InstallShared(engine::World& world) {
  bool ok = QuestDatabase::Ensure(world);
  // Ensure stands before `&& ok` so that the map table is loaded, and its faults logged, even when
  // the quest table has failed.
  ok = MapLevelRequirementDatabase::Ensure(world) && ok;
  return ok;
}

void InstallServer(engine::World& world) {
  ListenToPlayerStats(world);
  ListenToLoadout(world);
  ListenToNpc(world);
  ListenToCombat(world);
  // Quest goals count the damage a player's cannons deal to computer ships of each name.
  GameEvent<ComputerShipShot>::Subscribe(world, [](const ComputerShipShot& e) {
    auto* quests = e.shooter ? e.shooter->GetComponent<PlayerQuestOnline>() : nullptr;
    // Damage is credited by the target's name, so a target without an NPC identity counts for no
    // goal.
    auto* npc = e.target ? e.target->GetComponent<NpcIdentityOnline>() : nullptr;
    if (quests && npc) quests->ServerNotifyNpcDamage(npc->npcName, e.dealt);
  });
  GameEvent<ChestOpened>::Subscribe(world, [](const ChestOpened& e) {
    if (auto* quests = e.collector.GetComponent<PlayerQuestOnline>()) quests->ServerNotifyChestOpened(e.chestId);
  });
  GameEvent<GlitterCollected>::Subscribe(world, [](const GlitterCollected& e) {
    if (auto* quests = e.collector.GetComponent<PlayerQuestOnline>()) quests->ServerNotifyGlitter(e.glitterId);
  });
  // A novice sunk after breaking the protection gets it back later.
  GameEvent<PlayerShipSinking>::Subscribe(world, [](const PlayerShipSinking& e) {
    // Every sinking is passed on; ServerOnSunk itself ignores ships whose protection is unbroken
    // or whose level is past the novice range.
    if (auto* level = e.ship->GetComponent<PlayerLevelOnline>()) level->ServerOnSunk();
  });
  // The map levels and novice protection for the items.
  auto& items = world.Service<ItemInventoryHooks>();
  items.canAccessMap = [](const engine::GameObject& ship, int mapNumber) {
    auto* level = ship.GetComponent<PlayerLevelOnline>();
    // A ship without a level component may enter any map.
    return !level || level->CanAccessMap(mapNumber);
  };
  items.blocksAttack = [](const engine::GameObject& shooter, const engine::GameObject& target) {
    // The warning is always asked for here, so the shooter is told why the item was refused.
    return PlayerLevelOnline::ServerBlocksAttack(&shooter, &target, true);
  };
  items.attackedPlayer = [](const engine::GameObject& shooter, const engine::GameObject& target) {
    PlayerLevelOnline::ServerOnAttackedPlayer(&shooter, &target);
  };
}

}  // namespace tdw::LevelModule
