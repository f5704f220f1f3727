#include "game/trophy_room/PlayerTrophyOnline.h"

#include "engine/World.h"
#include "game/common/GuildMembership.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "util/Text.h"

namespace tdw {

bool PlayerTrophyOnline::IsAdmiral(std::string_view npcName, bool isEventNpc) {
  if (isEventNpc) return true;
  return util::StartsWithOrdinalIgnoreCase(npcName, "Admiral ");
}

bool PlayerTrophyOnline::AdmiralNearLevel(const engine::Component* player, std::string_view npcName, bool isEventNpc) {
  if (npcName.empty() || isEventNpc) return true;
  const std::string trimmed = util::Trim(npcName);
  for (const AdmiralLevel& a : AdmiralTopMap) {
    if (!util::EqualsOrdinalIgnoreCase(a.name, trimmed)) continue;
    auto* level = player ? player->GetComponent<PlayerLevelOnline>() : nullptr;
    const int playerLevel = level ? level->currentLevel.Value() : 0;
    return playerLevel <= a.level + AdmiralLevelSlack;
  }
  return true;
}

void PlayerTrophyOnline::ServerRecordNpcDamage(const engine::GameObject* attacker, std::string_view npcName,
                                               bool isEventNpc, int realDamage) {
  if (realDamage < 1 || !attacker) return;
  auto* t = attacker->GetComponent<PlayerTrophyOnline>();
  if (!npcName.empty()) ServerAdd(t, "damage:" + std::string(util::Trim(npcName)), realDamage);
  if (IsAdmiral(npcName, isEventNpc) && AdmiralNearLevel(t, npcName, isEventNpc)) ServerAdd(t, "admiral_damage", realDamage);
}

void PlayerTrophyOnline::ServerRecordPvpKill(const engine::Component* killer, const engine::Component* victim) {
  if (!killer || !victim) return;
  auto* trophies = killer->GetComponent<PlayerTrophyOnline>();
  auto* kp = killer->GetComponent<PlayerShipProfileOnline>();
  auto* vp = victim->GetComponent<PlayerShipProfileOnline>();
  if (!trophies || !kp || !vp || kp->accountId < 1 || vp->accountId < 1 || kp->accountId == vp->accountId) return;
  if (GuildMembership::Same(killer->Owner(), victim->Owner())) return;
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
