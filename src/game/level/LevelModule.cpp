#include "game/level/LevelModule.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatEvents.h"
#include "game/common/GameEvent.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/level/MapLevelRequirementDatabase.h"
#include "game/level/QuestDatabase.h"

namespace tdw::LevelModule {

bool InstallShared(engine::World& world) {
  bool ok = QuestDatabase::Ensure(world);
  ok = MapLevelRequirementDatabase::Ensure(world) && ok;
  return ok;
}

void InstallServer(engine::World& world) {
  // Quest goals count the damage a player's cannons deal to computer ships of each name.
  GameEvent<ComputerShipShot>::Subscribe(world, [](const ComputerShipShot& e) {
    auto* quests = e.shooter ? e.shooter->GetComponent<PlayerQuestOnline>() : nullptr;
    auto* npc = e.target ? e.target->GetComponent<NpcIdentityOnline>() : nullptr;
    if (quests && npc) quests->ServerNotifyNpcDamage(npc->npcName, e.dealt);
  });
}

}  // namespace tdw::LevelModule
