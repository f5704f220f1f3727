#include "game/trophy_room/PlayerTrophyOnline.h"

#include "engine/World.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/player/PlayerShipProfileOnline.h"

namespace tdw {

void PlayerTrophyOnline::ServerRecordPvpKill(const engine::Component* killer, const engine::Component* victim) {
  if (!killer || !victim) return;
  auto* trophies = killer->GetComponent<PlayerTrophyOnline>();
  auto* kp = killer->GetComponent<PlayerShipProfileOnline>();
  auto* vp = victim->GetComponent<PlayerShipProfileOnline>();
  if (!trophies || !kp || !vp || kp->accountId < 1 || vp->accountId < 1 || kp->accountId == vp->accountId) return;
  auto* kg = killer->GetComponent<PlayerGuildOnline>();
  auto* vg = victim->GetComponent<PlayerGuildOnline>();
  if (kg && vg && kg->guildId > 0 && kg->guildId == vg->guildId) return;
  auto* kl = killer->GetComponent<PlayerLevelOnline>();
  auto* vl = victim->GetComponent<PlayerLevelOnline>();
  const int killerLevel = kl ? kl->currentLevel.Value() : 1;
  const int victimLevel = vl ? vl->currentLevel.Value() : 1;
  if (victimLevel < killerLevel - 1) return;
  const int64_t day = killer->world().utc().UnixSeconds() / 86400;
  int& counted = trophies->pvpPairCounts[{vp->accountId, day}];
  if (counted >= 3) return;
  ++counted;
  ServerAdd(killer, "pvp_kill", 1);
  if (victimLevel >= killerLevel) ServerAdd(killer, "pvp_kill_equal", 1);
}

}  // namespace tdw
