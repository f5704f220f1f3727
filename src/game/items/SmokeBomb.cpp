/*
 * Hides an object by writing an end time to its health component and answers queries by comparing
 * that time with the network clock. No timer runs and nothing has to be cleared: the smoke is over
 * once the clock reaches the end. ServerApply and EndTime try the player, computer ship and holder
 * components in the same order, so the time that is read is the one that was set.
 */
#include "game/items/SmokeBomb.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/HitPoints.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/items/SmokeEndHolder.h"
#include "game/maps/ShipMovement.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkServer.h"
#include "net/NetworkTime.h"

namespace tdw {

bool SmokeBomb::ServerApply(engine::GameObject* target, float durationSeconds) {
  auto* w = engine::World::Current();
  // The null test comes first, so the world is dereferenced only when there is one.
  if (!RequireServer(w && net::NetworkServer::For(*w).active(), "SmokeBomb", "ServerApply")) return false;
  if (!target || !(durationSeconds > 0)) return false;
  const double until = net::NetworkTime::time() + durationSeconds;
  if (auto* stats = target->GetComponent<PlayerStatsOnline>()) {
    if (stats->isDead) return false;
    // A shorter bomb never cuts a longer one: with an end at 20, 5 s applied at 12 would give 17,
    // so 20 stays.
    stats->smokeEndTime = std::max(stats->smokeEndTime.Value(), until);
    if (auto* combat = target->GetComponent<PlayerCombatOnline>()) combat->ServerForceStopAttack();
    if (auto* harpoon = target->GetComponent<PlayerHarpoonOnline>()) harpoon->StopHarpoonServer();
  } else if (auto* npc = target->GetComponent<NpcIdentityOnline>()) {
    if (npc->currentHp < 1) return false;
    npc->smokeEndTime = std::max(npc->smokeEndTime.Value(), until);
  } else if (auto* holder = target->GetComponent<SmokeEndHolder>()) {
    // The holder keeps only the time, so its hit points are looked up separately; an object
    // without any is refused like a sunk one.
    if (const HitPoints* hp = HitPoints::Of(target); !hp || hp->HpCurrent() < 1) return false;
    holder->SetSmokeEndTime(std::max(holder->SmokeEndTime(), until));
  } else {
    return false;
  }
  // Reached only after an end time was set. The mover is optional, so an object without one is
  // still smoked.
  if (auto* mover = target->GetComponent<ShipMovement>()) mover->ServerForceStopMovement("sis bombası");
  return true;
}

// Keep this lookup order equal to the one in ServerApply, or an object with two of these
// components would be read from the wrong one.
double SmokeBomb::EndTime(const engine::GameObject* object) {
  if (!object) return 0;
  if (const auto* stats = object->GetComponent<PlayerStatsOnline>()) return stats->smokeEndTime;
  if (const auto* npc = object->GetComponent<NpcIdentityOnline>()) return npc->smokeEndTime;
  if (const auto* holder = object->GetComponent<SmokeEndHolder>()) return holder->SmokeEndTime();
  return 0;
}

bool SmokeBomb::IsSmoked(const engine::GameObject* object) {
  if (!object) return false;
  const double end = EndTime(object);
  // An end of 0 means no smoke, whatever the clock reads.
  return end > 0 && net::NetworkTime::time() < end;
}

bool SmokeBomb::IsSmoked(const engine::Component* component) {
  return component && IsSmoked(&component->gameObject());
}

void SmokeBomb::ShowCloud(engine::GameObject* object) {
  if (object) ViewEvent<SmokeCloudChanged>::Raise(object->world(), {object});
}

}  // namespace tdw
