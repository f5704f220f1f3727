/*
 * A credited kill goes to the player's quests under the victim's name; a null player or one
 * without quests is passed over.
 */
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/level/LevelModule.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/npc/NpcEvents.h"

namespace tdw::LevelModule {

void ListenToNpc(engine::World& world) {
  GameEvent<NpcKillCredited>::Subscribe(world, [](const NpcKillCredited& e) {
    // The false marks a victim that is not a player.
    if (auto* quests = e.player ? e.player->GetComponent<PlayerQuestOnline>() : nullptr)
      quests->ServerNotifyKill(e.name, false);
  });
}

}  // namespace tdw::LevelModule
