// PlayerCombatOnline: heal ammunition. Heal cannons fire at a player ship or a tower in heal
// groups of their own (the reload key plus HealGroupKeyOffset), and the projectile restores
// hit points when it lands, less the nearer the target is to full.
#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatRange.h"
#include "game/combat/HealerXpShare.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/maps/MapLocationOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"

namespace tdw {

namespace {
constexpr std::string_view kClass = "PlayerCombatOnline";

// Returns 0 for a null object as well as for one without a network identity, so callers need no
// null check of their own.
uint32_t NetIdOf(const engine::GameObject* g) {
  auto* id = g ? g->GetComponent<net::NetworkIdentity>() : nullptr;
  return id ? id->netId() : 0;
}
}  // namespace

bool PlayerCombatOnline::TakesHealShots(const HitPoints* hp) {
  return hp && (hp->HpKind() == HitPointKind::PlayerShip || hp->HpKind() == HitPointKind::Tower);
}

// Both outputs are zeroed first, so a caller that ignores a false result reads 0 of 0, not
// leftovers. A maximum of 0 also counts as unknown.
bool PlayerCombatOnline::TryGetHealTargetHp(const engine::GameObject* target, int& hp, int& maxHp) {
  hp = maxHp = 0;
  const HitPoints* points = HitPoints::Of(target);
  if (!TakesHealShots(points)) return false;
  hp = points->HpCurrent();
  maxHp = points->HpMax();
  return maxHp > 0;
}

// A target whose hit points can't be read is not full: 500 of 500 is full, 499 of 500 is not, and
// 0 of 0 is not, because the lookup fails first.
bool PlayerCombatOnline::IsHealTargetFull(const engine::GameObject* target) {
  int hp = 0, maxHp = 0;
  return TryGetHealTargetHp(target, hp, maxHp) && hp >= maxHp;
}

float PlayerCombatOnline::HealFalloff(const engine::GameObject* target) {
  int hp = 0, maxHp = 0;
  const bool known = TryGetHealTargetHp(target, hp, maxHp);
  return CombatRules::HealFalloff(known, hp, maxHp);
}

int PlayerCombatOnline::CalculateGroupHeal(std::span<const SalvoMember> members, const AmmoDefinition& ammo) const {
  return CombatRules::GroupHeal(members, ammo);
}

// Looks the selected id up afresh on each call and leaves the cache behind ServerGetSelectedAmmo
// alone. No inventory, no table, an empty id or an unknown id all mean no heal mode.
bool PlayerCombatOnline::LocalHealMode() const {
  auto* inv = Ammo();
  const AmmoDatabase* table = AmmoDatabase::Instance();
  if (!inv || !table || inv->selectedAmmoId.Value().empty()) return false;
  const AmmoDefinition* def = table->GetAmmo(inv->selectedAmmoId.Value());
  return def && def->isHealAmmo;
}

// Must run after MayFireAtTarget, which fills cache_.hp for the present target;
// TryServerAttackAllReadyCannons, its caller, sees to that. Running out of ammunition, a full
// target or no heal cannon in range ends the attack, whereas a group that is merely reloading is
// skipped.
void PlayerCombatOnline::TryServerHealAllReadyCannons(const AmmoDefinition& ammo) {
  if (!RequireServer(*this, kClass, "TryServerHealAllReadyCannons")) return;
  auto* inv = Ammo();
  if (!inv || !inv->ServerHasAmmo(ammo.ammoId, 1)) {
    StopAttackServer();
    return;
  }
  // The caller checked the target with the one rule of valid targets.
  engine::GameObject* target = target_.Get();
  const HitPoints* hp = target ? cache_.hp.Get() : nullptr;
  if (!hp) {
    StopAttackServer();
    return;
  }
  if (IsHealTargetFull(target)) {
    if (auto* conn = connectionToClient()) TargetHealTargetFull(conn, hp->HpKind() == HitPointKind::PlayerShip);
    StopAttackServer();
    return;
  }
  const double now = NetworkTimeNow();
  // Returns early only while both times lie ahead. A due full check therefore still tests range
  // during a reload, and a target that has moved away ends the attack before the next shot.
  if (now < nextFireTime && now < healNextFullCheck) return;
  healNextFullCheck = now + HealFullCheckInterval;

  auto* cannons = Cannons();
  const CannonDatabase* table = CannonDatabase::Instance();
  if (!cannons || !table) {
    StopAttackServer();
    return;
  }
  engine::GameObject& me = gameObject();
  const float d = CombatRange::Distance(transform().position(), target->transform().position());
  const CombatRange::Reach reach = CombatRange::ReachOf(&me);
  // The lists are emptied but their keys stay in the map, so healGroupOrder gains a key only when
  // try_emplace creates it and holds no duplicates. A key without cannons this time is skipped
  // below as an empty list.
  for (auto& [key, list] : healGroups) list.clear();
  bool anyHeal = false, anyInRange = false;
  for (const auto& e : cannons->equippedCannons) {
    if (e.count < 1) continue;
    const CannonDefinition* def = table->GetCannon(e.id);
    if (!def || !def->isHealCannon) continue;
    anyHeal = true;
    anyInRange |= CombatRange::InServerRange(d, reach.For(def));
    // The offset keeps heal and attack cannons of equal reload apart in the shared
    // nextFireTimePerCannon. RecalculateNextFireTime has to add the same offset to find these
    // entries.
    const int key = CombatRules::ReloadGroupKey(def->reloadSeconds) + HealGroupKeyOffset;
    auto [it, made] = healGroups.try_emplace(key);
    if (made) healGroupOrder.push_back(key);
    it->second.push_back({def, e.count});
  }
  if (!anyHeal || !anyInRange) {
    StopAttackServer();
    return;
  }
  const int maxCount = cannons->CurrentMaxEquippedCannons();
  const float reloadFactor = ReloadFactor();
  healFireTimesBuffer.clear();
  for (int key : healGroupOrder) {
    const auto& list = healGroups[key];
    if (list.empty()) continue;
    if (auto t = nextFireTimePerCannon.find(key); t != nextFireTimePerCannon.end() && now < t->second) continue;
    std::vector<SalvoMember> members;
    int amount = 0;
    for (const auto& m : list)
      if (CombatRange::InServerRange(d, reach.For(m.cannon))) {
        members.push_back({m.cannon, CombatRules::BroadsideCount(m.count, maxCount)});
        amount += members.back().count;
      }
    // A group is paid for in full or does not fire: with 30 rounds left, a group needing 40 is
    // skipped without starting its reload, and a later one needing 20 can still fire.
    if (members.empty() || !inv->ServerHasAmmo(ammo.ammoId, amount) || !inv->ServerConsumeAmmo(ammo.ammoId, amount))
      continue;
    // Read before members is moved into FireHealGroup, which leaves the vector without usable
    // content.
    const float reload = members.front().cannon->reloadSeconds;
    FireHealGroup(std::move(members), ammo);
    healFireTimesBuffer.emplace_back(key, now + reloadFactor * CastleAdjustedReload(reload));
  }
  for (const auto& [key, at] : healFireTimesBuffer) nextFireTimePerCannon[key] = at;
  healFireTimesBuffer.clear();
  RecalculateNextFireTime();
}

void PlayerCombatOnline::FireHealGroup(std::vector<SalvoMember> members, const AmmoDefinition& ammo) {
  if (!RequireServer(*this, kClass, "FireHealGroup")) return;
  engine::GameObject* target = target_.Get();
  if (!target) return;
  // The group total is capped first and the falloff applied to the capped value. Falloff uses the
  // hit points at launch, so groups fired in one pass don't see each other's healing.
  const int heal = CombatRules::CapHeal(CalculateGroupHeal(members, ammo), ammo);
  const int amount = CombatRules::FalloffHeal(HealFalloff(target), heal);
  PlayProjectile(ammo);
  StartRoutine(ApplyHealAfterProjectile(target, amount, &ammo, std::move(members)));
}

// The handle is resolved again after the flight because the target may vanish meanwhile. The
// members are owned by the routine, but ammo is a plain pointer, so the definition must outlive
// the flight.
engine::Routine PlayerCombatOnline::ApplyHealAfterProjectile(engine::Handle<engine::GameObject> target, int amount,
                                                             const AmmoDefinition* ammo,
                                                             std::vector<SalvoMember> members) {
  auto flight = engine::WaitSeconds(projectileFlyDuration);
  co_await flight;
  engine::GameObject* t = target.Get();
  if (!t || t->Destroyed()) co_return;
  const engine::Vec3 at = t->transform().position();
  auto* conn = connectionToClient();
  const uint32_t targetNetId = NetIdOf(t);
  HitPoints* hp = HitPoints::Of(t);
  // A target that died during the flight is not revived, and its shot brings no rewards or hit
  // effect.
  if (!TakesHealShots(hp) || hp->HpDead()) co_return;
  const int healed = hp->ServerHealHit(amount);
  if (auto* p = t->GetComponent<PlayerStatsOnline>()) HealerXpShare::ServerRecordHeal(p, Stats());
  if (conn) TargetUpdateCombatHealth(conn, targetNetId, std::max(0, hp->EffectiveRemainingHp()), hp->HpMax());
  // Account 0 skips the farm guard in GiveShotRewards, and false keeps the computer ship
  // experience events out of a heal.
  for (const auto& m : members) GiveShotRewards(m.cannon, ammo, m.count, 0, false);
  RpcHealHit(at, healed, targetNetId, ammo ? ammo->ammoId : std::string());
}

// --- client ---

void PlayerCombatOnline::TargetHealTargetFullBody(net::NetworkConnection*, bool isPlayer) {
  ViewEvent<ShortNotice>::Raise(world(), {isPlayer ? LocalizationManager::Text("HEAL_TARGET_PLAYER_FULL", "Oyuncunun canı full!")
                                                   : LocalizationManager::Text("HEAL_TARGET_TOWER_FULL", "Kulenin canı full!")});
}

}  // namespace tdw
