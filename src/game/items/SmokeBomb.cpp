#include "game/items/SmokeBomb.h"

#include "engine/GameObject.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkTime.h"

namespace tdw {

double SmokeBomb::SmokeEndTime(const engine::GameObject* object) {
  if (!object) return 0;
  if (const auto* stats = object->GetComponent<PlayerStatsOnline>()) return stats->smokeEndTime;
  if (const auto* npc = object->GetComponent<NpcIdentityOnline>()) return npc->smokeEndTime;
  return 0;
}

bool SmokeBomb::IsSmoked(const engine::GameObject* object) {
  if (!object) return false;
  const double end = SmokeEndTime(object);
  return end > 0 && net::NetworkTime::time() < end;
}

}  // namespace tdw
