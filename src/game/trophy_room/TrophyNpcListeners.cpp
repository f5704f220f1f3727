/*
 * Translates hits, kills and harpoon damage against computer ships and monsters into trophy
 * progress, and supplies the trophies' boost on gold from computer ships. One event can feed
 * several keys: a general one, one built from the target's name, and extra ones for event ships.
 * PlayerTrophyOnline takes the reports, while TrophyBonusManager works out the gold.
 */
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/npc/NpcEvents.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyBonusManager.h"
#include "game/trophy_room/TrophyProgressKeys.h"
#include "game/trophy_room/TrophyRoomModule.h"
#include "game/trophy_room/TrophyStat.h"
#include "util/Text.h"

namespace tdw::TrophyRoomModule {

namespace {
// Gives null both for a missing object and for one without the component, and the callers hand
// that on to ServerAdd unchecked.
const PlayerTrophyOnline* Trophies(const engine::GameObject* g) { return g ? g->GetComponent<PlayerTrophyOnline>() : nullptr; }
}  // namespace

void ListenToNpc(engine::World& world) {
  GameEvent<ComputerShipHit>::Subscribe(world, [](const ComputerShipHit& e) {
    PlayerTrophyOnline::ServerRecordHit(e.attacker, e.npcName);
    PlayerTrophyOnline::ServerAdd(Trophies(e.attacker), TrophyProgressKeys::HitNpc, 1);
    if (e.isEventNpc) PlayerTrophyOnline::ServerAdd(Trophies(e.attacker), TrophyProgressKeys::HitEventAdmiral, 1);
    PlayerTrophyOnline::ServerRecordNpcDamage(e.attacker, e.npcName, e.isEventNpc, e.dealt);
  });
  GameEvent<ComputerShipSunk>::Subscribe(world, [](const ComputerShipSunk& e) {
    // A blank name must not produce a bare "sink:" key, so an empty string goes in its place. For
    // " Rat " the key is "sink:Rat".
    const bool named = !util::Trim(e.npcName).empty();
    PlayerTrophyOnline::ServerRecordKill(e.killer, e.contributors, TrophyProgressKeys::SinkNpc,
                                         named ? TrophyProgressKeys::Sink(e.npcName) : std::string());
    // The last hit is credited to the killer alone, whereas ServerRecordKill above also receives
    // the contributors.
    if (e.killer && named) PlayerTrophyOnline::ServerAdd(Trophies(e.killer), TrophyProgressKeys::LastHit(e.npcName), 1);
    PlayerTrophyOnline::ServerRecordAdmiralSunk(e.killer, e.contributors, e.npcName, e.isEventNpc);
  });
  GameEvent<MonsterHit>::Subscribe(world, [](const MonsterHit& e) {
    PlayerTrophyOnline::ServerRecordHit(e.attacker, e.monsterName);
    PlayerTrophyOnline::ServerAdd(Trophies(e.attacker), TrophyProgressKeys::HitMonster, 1);
  });
  GameEvent<MonsterKilled>::Subscribe(world, [](const MonsterKilled& e) {
    const bool named = !util::Trim(e.monsterName).empty();
    PlayerTrophyOnline::ServerRecordKill(e.killer, e.contributors, TrophyProgressKeys::KillMonster,
                                         named ? TrophyProgressKeys::Kill(e.monsterName) : std::string());
    if (e.killer && named) PlayerTrophyOnline::ServerAdd(Trophies(e.killer), TrophyProgressKeys::LastHit(e.monsterName), 1);
  });
  GameEvent<HarpoonDamageDealt>::Subscribe(world, [](const HarpoonDamageDealt& e) {
    PlayerTrophyOnline::ServerAdd(Trophies(e.shooter), TrophyProgressKeys::HarpoonDamage, e.counted);
  });
  // This is a single function slot, not a subscription: assigning it replaces whatever was set
  // before.
  world.Service<NpcBonuses>().trophyNpcGold = [](const engine::GameObject& player, int gold) {
    return TrophyBonusManager::Boost(player, TrophyStat::NpcGold, gold);
  };
}

}  // namespace tdw::TrophyRoomModule
