// What the trophies hear from cannon combat: a paid player kill counts for the killer's
// "pvp_kill" keys.
#include "engine/World.h"
#include "game/combat/CombatEvents.h"
#include "game/common/GameEvent.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyRoomModule.h"

namespace tdw::TrophyRoomModule {

void ListenToCombat(engine::World& world) {
  GameEvent<PlayerKillPaid>::Subscribe(
      world, [](const PlayerKillPaid& e) { PlayerTrophyOnline::ServerRecordPvpKill(e.killer, e.victim); });
}

}  // namespace tdw::TrophyRoomModule
