// What the computer ships answer a player ship's hit points: the name a computer ship that
// sank it goes by.
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcModule.h"
#include "game/player/PlayerStatsHooks.h"

namespace tdw::NpcModule {

void AnswerPlayerStats(engine::World& world) {
  world.Service<PlayerStatsHooks>().computerShipName = [](const engine::GameObject& attacker) {
    auto* npc = attacker.GetComponent<NpcIdentityOnline>();
    return npc ? npc->npcName.Value() : std::string();
  };
}

}  // namespace tdw::NpcModule
