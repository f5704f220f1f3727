// Projectile items of PlayerItemInventoryOnline: rockets, slowing shots and smoke bombs fired
// at the selected target. The server checks the shot, takes one item, reserves the damage
// on the target's pending damage at once and lands it after the flight; slow and smoke act
// when the shot is accepted.
#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/combat/CombatRange.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/HitPoints.h"
#include "game/common/ServerGuard.h"
#include "game/common/WaitCache.h"
#include "game/data/ItemDatabase.h"
#include "game/items/ItemInventoryHooks.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/PlayerItemInventoryPresenter.h"
#include "game/items/PlayerSlowEffectOnline.h"
#include "game/items/ProjectileItemRules.h"
#include "game/items/SmokeBomb.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"
#include "net/NetworkTime.h"
#include "util/Rounding.h"

namespace tdw {

namespace {
using PSU = PlayerSaveUtility;
constexpr const char* kHellFire = "hell_fire";
constexpr const char* kRidersFire = "riders_fire";

// Floors the reservation at zero: pending 30 lowered by 50 becomes 0, not -20. A template, so one
// body serves the pending fields of both players and computer ships.
template <typename SyncInt>
void LowerPendingSync(SyncInt& pending, int32_t amount) {
  pending = std::max(0, pending.Value() - amount);
}
// A target with hit points that is neither a ship nor a sea monster (an island tower): what
// a thrown item may hit besides the ships.
HitPoints* OtherTarget(const engine::GameObject* g) {
  HitPoints* hp = HitPoints::Of(g);
  return hp && hp->HpKind() == HitPointKind::Tower ? hp : nullptr;
}
}  // namespace

// --- rules ---

bool PlayerItemInventoryOnline::IsProjectileTargetStillAlive(const engine::GameObject* target) {
  // The first matching component decides, in the order player, computer ship, tower. A player also
  // has to pass the isDead flag, and a null target counts as not alive.
  if (!target) return false;
  if (auto* stats = target->GetComponent<PlayerStatsOnline>()) return !stats->isDead && stats->EffectiveRemainingHp() > 0;
  if (auto* npc = target->GetComponent<NpcIdentityOnline>()) return npc->EffectiveRemainingHp() > 0;
  if (auto* tower = OtherTarget(target)) return tower->EffectiveRemainingHp() > 0;
  // A target with none of these kinds counts as alive, so a caller has to check the kind itself,
  // as the shot command does before it calls this.
  return true;
}

// Two item ids read a reload stat of the shooter; any other id passes a reload of 0 to the
// cooldown rule together with its base seconds.
float PlayerItemInventoryOnline::ProjectileCooldown(std::string_view itemId, float baseSeconds) const {
  float reload = 0;
  if (itemId == kHellFire) reload = ItemInventoryHooks::Stat(gameObject(), ProjectileItemStat::RocketReloadSeconds);
  else if (itemId == kRidersFire) reload = ItemInventoryHooks::Stat(gameObject(), ProjectileItemStat::RidersFireReloadSeconds);
  return ProjectileItemRules::Cooldown(baseSeconds, reload);
}

// Combines the shooter's percentage with the target's reduction; a null target contributes 0. The
// shot uses it for the slow's duration as well as for damage, so a change here moves both.
float PlayerItemInventoryOnline::ProjectileEffect(const engine::GameObject* target, float baseValue) const {
  const float a = ItemInventoryHooks::Stat(gameObject(), ProjectileItemStat::RocketDamagePercent);
  const float b = target ? ItemInventoryHooks::Stat(*target, ProjectileItemStat::RocketDamageTakenReductionPercent) : 0;
  return ProjectileItemRules::Effect(baseValue, a, b);
}

// --- the shot ---

void PlayerItemInventoryOnline::CmdUseProjectileItemBody(std::string itemId, uint32_t targetNetId) {
  if (!CommandAllowed("CmdUseProjectileItem")) return;
  const std::string id = PSU::CleanKey(itemId);
  DebugLastProjectileItem = id;
  DebugLastProjectileTarget = targetNetId;
  // An empty id or a net id of 0 skips the lookup and ends in the same silent return as an id that
  // is not spawned.
  net::NetworkIdentity* targetIdentity =
      id.empty() || targetNetId == 0 ? nullptr : net::NetworkServer::For(world()).FindSpawned(targetNetId);
  if (!targetIdentity) return;
  engine::GameObject* target = targetIdentity->Owner();
  const ItemDatabase* db = ItemDatabase::Instance();
  const UsableItemDefinition* def = db ? db->GetItem(id) : nullptr;
  if (!def || !def->isProjectileItem) return;
  auto* myStats = GetComponent<PlayerStatsOnline>();
  if (myStats && myStats->IsDoomed()) return;
  const int32_t* held = itemAmounts.Find(id);
  if (!held || *held < 1) return;
  if (myStats && (myStats->isDead || myStats->currentHp < 1)) return;
  // Smoke works both ways: a smoked ship can neither fire a projectile item nor be hit by a new
  // one.
  if (SmokeBomb::IsSmoked(&gameObject()) || SmokeBomb::IsSmoked(target)) return;
  if (target->GetComponent<MonsterIdentityOnline>()) return;

  auto* targetStats = target->GetComponent<PlayerStatsOnline>();
  auto* targetNpc = target->GetComponent<NpcIdentityOnline>();
  HitPoints* targetTower = OtherTarget(target);
  // The target is named by the client: only ships and towers may be shot, and only on the
  // shooter's own map and layer, whatever their kind. A target whose map is not known (a
  // tower without a map location) cannot be shown to be there, so it is refused too.
  if (!targetStats && !targetNpc && !targetTower) return;
  auto* myLocation = GetComponent<MapLocationOnline>();
  auto* targetLocation = target->GetComponent<MapLocationOnline>();
  // From here on both locations are known to be non-null.
  if (!myLocation || !targetLocation || !myLocation->IsSameMap(targetLocation)) return;

  if (targetStats) {
    if (target == &gameObject()) return;
    // This applies to player targets alone; computer ships and towers can still be shot on a map
    // without PvP.
    if (myLocation && !MapRulesOnline::IsPvpMap(myLocation->mapNumber, myLocation->mapLayer)) {
      // The one refusal in this method that sends the shooter a notice; the other early returns
      // leave without one.
      if (auto* conn = connectionToClient())
        TargetProjectileItemRefused(
            conn, L("ITEM_NO_PVP_ON_PVE_MAP",
                    "Bu haritada oyunculara saldırı yok — bu eşya burada oyunculara kullanılamaz."));
      return;
    }
    if (auto* theirs = target->GetComponent<PlayerItemInventoryOnline>(); theirs && theirs->invisibleActive) return;
    if (ItemInventoryHooks::BlocksAttack(gameObject(), *target)) return;
    ItemInventoryHooks::AttackedPlayer(gameObject(), *target);
  }
  // A guild's own towers take no fire from its members.
  if (targetTower && targetTower->RefusesAttacker(&gameObject())) return;
  if (!IsProjectileTargetStillAlive(target)) return;
  const double now = Now();
  // The comparison is strict, so a use at exactly the stored time is accepted. The refund below
  // relies on this when it stores the current time.
  if (now < GetNextUseTime(id)) return;

  // Take one, then check the range: a shot out of range is undone and costs nothing.
  TakeOneRemovingEmpty(id, *held);
  // Worked out once, so the time stored on the server and the cooldown sent to the client at the
  // end are the same number.
  const float cooldown = ProjectileCooldown(id, def->cooldownSeconds);
  nextUseTimes.Set(id, now + cooldown);
  const engine::Vec3 from = transform().position();
  const engine::Vec3 at = target->transform().position();
  // A maxRange of 0 or less means the item has no range limit.
  if (def->maxRange > 0 && !CombatRange::InServerRange(CombatRange::Distance(from, at), def->maxRange)) {
    // The sum is done in 64 bits so that adding one cannot overflow before the clamp brings it
    // back to the item's allowed amount.
    itemAmounts.Set(id, ClampItemAmount(id, static_cast<int64_t>(GetItemAmount(id)) + 1));
    nextUseTimes.Set(id, now);
    return;
  }
  // Logging and breaking invisibility wait until the range check has passed, so an undone shot
  // leaves no log entry and does not reveal the shooter.
  LogItemUsed(id);
  ServerBreakInvisible();

  // A multiplier of 1 or more would not slow anything, so such items skip this step. A target with
  // neither a slow component nor a ship movement, such as a plain tower, is left as it is.
  if (def->slowDuration > 0 && def->slowMultiplier < 1) {
    const float duration = ProjectileEffect(target, def->slowDuration);
    if (auto* slow = target->GetComponent<PlayerSlowEffectOnline>()) slow->ServerApplySlow(def->slowMultiplier, duration);
    else if (auto* mover = target->GetComponent<ShipMovement>()) ServerSlowNpc(mover, def->slowMultiplier, duration);
  }
  RpcSpawnProjectileItem(from, targetNetId, at, id, def->projectileFlyDuration);
  const engine::Handle<engine::GameObject> targetHandle(target);
  // The delay passed is 0, so the smoke routine skips its wait and does not follow the flight
  // time.
  if (def->isSmokeBomb && def->smokeDuration > 0) StartRoutine(ApplySmokeAfterFlight(targetHandle, def->smokeDuration, 0));

  if (def->damage >= 1) {
    // At least 1 damage is reserved: an effect of 0.3 rounds to 0 and is raised to 1.
    int32_t amount = std::max(1, util::RoundToInt(ProjectileEffect(target, static_cast<float>(def->damage))));
    bool crit = false;
    // The critical hit is settled before the reservation, so the amount held as pending is the
    // amount that lands. The flag travels with the reservation to the damage call.
    if (targetStats) amount = targetStats->ApplyIncomingBloodlustCrit(amount, crit);
    // Both states are read before the pending damage rises, so the early sinking starts just for
    // the shot that tips the target over. With 40 effective points left, a reservation of 50 tips
    // it; one of 30 does not.
    const bool playerDoomedBefore = targetStats && targetStats->IsDoomed();
    const bool npcDownBefore = targetNpc && (targetNpc->currentHp < 1 || targetNpc->EffectiveRemainingHp() < 1);
    if (targetStats) targetStats->pendingDamage = targetStats->pendingDamage.Value() + amount;
    if (targetNpc) targetNpc->pendingDamage = targetNpc->pendingDamage.Value() + amount;
    if (targetTower) targetTower->ServerAddHpPending(amount);
    if (targetStats && !playerDoomedBefore && targetStats->IsDoomed())
      targetStats->ServerPlaySinkingEarly(def->projectileFlyDuration);
    else if (targetNpc && !npcDownBefore && targetNpc->currentHp > 0 && targetNpc->EffectiveRemainingHp() <= 0)
      targetNpc->ServerPlaySinkingEarly(def->projectileFlyDuration);
    // Shared between the list and the flight routine, so the record stays valid for the routine
    // even after it leaves the list.
    auto reservation = std::make_shared<PendingProjectileItemReservation>();
    reservation->player = targetStats;
    reservation->npc = targetNpc;
    reservation->tower = targetTower;
    reservation->amount = amount;
    reservation->bloodlustCrit = crit;
    pendingProjectileItemReservations.push_back(reservation);
    StartRoutine(ApplyDamageAfterFlight(targetHandle, amount, def->projectileFlyDuration, reservation));
  }
  if (auto* conn = connectionToClient()) TargetItemUsed(conn, id, cooldown);
  SaveItemsNow();
}

// --- after the flight ---

void PlayerItemInventoryOnline::ReturnReservation(PendingProjectileItemReservation& r, int32_t amount) {
  // Each handle is resolved again here, because a target may be gone by the time its reservation
  // is returned. Towers take the change as a negative amount.
  if (auto* p = r.player.Get()) LowerPendingSync(p->pendingDamage, amount);
  if (auto* n = r.npc.Get()) LowerPendingSync(n->pendingDamage, amount);
  if (auto* t = r.tower.Get()) t->ServerAddHpPending(-amount);
}

// Compares pointers, not contents, so two shots with equal target and amount remain separate
// entries. A reservation that is no longer listed changes nothing.
void PlayerItemInventoryOnline::DropReservation(const std::shared_ptr<PendingProjectileItemReservation>& r) {
  auto& list = pendingProjectileItemReservations;
  list.erase(std::remove(list.begin(), list.end(), r), list.end());
}

// The arguments are taken by value so that the coroutine keeps its own copies across the wait; the
// target is a handle because it may disappear during the flight.
engine::Routine PlayerItemInventoryOnline::ApplyDamageAfterFlight(
    engine::Handle<engine::GameObject> target, int32_t damage, float delay,
    std::shared_ptr<PendingProjectileItemReservation> reservation) {
  // One shared wait object per distinct flight time.
  const auto flight = WaitCache::Seconds(delay);
  co_await *flight;
  engine::GameObject* g = target.Get();
  // With the target gone there is no pending damage left to lower, so the entry is just removed
  // from the list.
  if (!g) {
    DropReservation(reservation);
    co_return;
  }
  // The reservation is given back before the damage is dealt. In the other order the same hit
  // would briefly count twice, once as lost hit points and once as pending damage.
  ReturnReservation(*reservation, damage);
  DropReservation(reservation);
  int32_t dealt = 0;
  bool shield = false;
  auto* stats = g->GetComponent<PlayerStatsOnline>();
  auto* npc = g->GetComponent<NpcIdentityOnline>();
  if (stats && !stats->isDead && stats->currentHp >= 1) {
    auto* theirs = g->GetComponent<PlayerItemInventoryOnline>();
    // Read before the damage call, so the popup reports the shield as it was when the shot
    // arrived.
    shield = theirs && theirs->shieldEnabled;
    dealt = stats->ServerTakeDamage(damage, &gameObject(), false, reservation->bloodlustCrit);
    if (stats->isDead || stats->currentHp <= 0) {
      if (auto* combat = GetComponent<PlayerCombatOnline>()) combat->ServerOnPlayerKilledByMe(stats, false);
    }
    ServerCancelTalismanChannelByAttacking();
    stats->ServerPlayImpactVisuals();
  } else {
    if (npc && npc->currentHp > 0) {
      const int32_t before = npc->currentHp;
      npc->ServerTakeDamage(damage, &gameObject());
      // The number shown is capped at what the ship had left: 50 damage on 30 hit points shows 30.
      dealt = std::min(damage, before);
    } else {
      HitPoints* tower = OtherTarget(g);
      // A player or computer ship that sank during the flight also ends up here, since it has no
      // tower part, and gets no popup.
      if (!tower || tower->HpCurrent() < 1) {
        engine::Log::Warning("[ProjectileDmg] Hedef bulunamadi!");
        co_return;
      }
      // Asked again on landing, because the answer may have changed during the flight. A refused
      // hit deals nothing and shows no number.
      if (tower->RefusesAttacker(&gameObject())) co_return;
      dealt = tower->ServerTakeHit(damage, &gameObject());
    }
    ServerCancelTalismanChannelByAttackingNpc();
    shield = false;
  }
  // Uses the target's position on landing, not the one stored when the shot was fired.
  RpcDamagePopup(g->transform().position(), dealt, shield);
}

engine::Routine PlayerItemInventoryOnline::ApplySmokeAfterFlight(engine::Handle<engine::GameObject> target,
                                                                  float duration, float delay) {
  if (delay > 0) {
    const auto flight = WaitCache::Seconds(delay);
    co_await *flight;
  }
  engine::GameObject* g = target.Get();
  // If the smoke does not take effect, no teleport channel is cancelled on either side.
  if (!g || !SmokeBomb::ServerApply(g, duration)) co_return;
  if (g->GetComponent<PlayerStatsOnline>()) {
    ServerCancelTalismanChannelByAttacking();
    // Smoke on a player interrupts both ends: the thrower's channel as attacker and the target's
    // as attacked.
    if (auto* theirs = g->GetComponent<PlayerItemInventoryOnline>()) theirs->ServerCancelTalismanChannelByAttacked();
  } else {
    ServerCancelTalismanChannelByAttackingNpc();
  }
}

// --- computer-ship slows ---

void PlayerItemInventoryOnline::ServerSlowNpc(ShipMovement* mover, float slowFactor, float durationSeconds) {
  if (!mover) return;
  auto& table = mover->world().Service<NpcSlowTable>().entries;
  // Entries whose ship is gone are swept out once the table has grown past the limit, since the
  // routine of a vanished ship does not erase its own entry.
  if (table.size() > NpcSlowPruneAbove)
    std::erase_if(table, [](const auto& e) { return !e.second.mover; });
  const double now = net::NetworkTime::time();
  auto it = table.find(mover->InstanceId());
  // An entry that has run out but is not yet erased counts as fresh, so the new slow does not
  // inherit the old strength.
  const bool fresh = it == table.end() || !(it->second.end > now);
  float current = 1;
  if (fresh) {
    table[mover->InstanceId()] = {engine::Handle<ShipMovement>(mover), now + durationSeconds};
  } else {
    // A second slow can lengthen the first but not shorten it: with 4 seconds left, a new one of 2
    // seconds keeps the 4.
    it->second.end = std::max(it->second.end, now + durationSeconds);
    current = mover->slowEffectMultiplier;
  }
  // The stronger slow wins, meaning the smaller factor: 0.7 running and 0.5 arriving gives 0.5. A
  // fresh slow compares against 1, and the clamp holds the new factor between the minimum and 1.
  mover->slowEffectMultiplier = std::min(current, std::clamp(slowFactor, PlayerSlowEffectOnline::MinSlowFactor, 1.0f));
  // A slow that is still running is not given a second routine; the existing one reads the
  // extended end from the table. The routine is started on the slowed ship, not on the shooter.
  if (fresh && mover->gameObject().activeInHierarchy())
    mover->StartRoutine(SlowNpcRoutine(engine::Handle<ShipMovement>(mover)));
}

// Checks the end time on each tick instead of waiting once for a fixed duration, which is how a
// later extension takes effect. The slow can therefore outlast its end by up to about one tick.
engine::Routine PlayerItemInventoryOnline::SlowNpcRoutine(engine::Handle<ShipMovement> mover) {
  const WaitForSeconds tick(NpcSlowTickSeconds);
  for (;;) {
    ShipMovement* m = mover.Get();
    if (!m) co_return;
    // The table and the entry are looked up anew each round; an iterator kept across the wait
    // could be invalidated by other slows added or pruned meanwhile.
    auto& table = m->world().Service<NpcSlowTable>().entries;
    auto it = table.find(m->InstanceId());
    if (it == table.end() || !(net::NetworkTime::time() < it->second.end)) break;
    co_await tick;
  }
  if (ShipMovement* m = mover.Get()) {
    // Full speed and the erased entry go together, so the next slow on this ship starts fresh with
    // its own routine.
    m->slowEffectMultiplier = 1.0f;
    m->world().Service<NpcSlowTable>().entries.erase(m->InstanceId());
  }
}

// --- clients: handed to the world's presenter ---

void PlayerItemInventoryOnline::TargetProjectileItemRefusedBody(net::NetworkConnection*, std::string message) {
  if (auto* p = Presenter()) p->Notice(*this, message);
}

// The fallback is the target's position at the moment of the shot, sent along with its net id.
void PlayerItemInventoryOnline::RpcSpawnProjectileItemBody(engine::Vec3 from, uint32_t targetNetId,
                                                           engine::Vec3 fallback, std::string itemId, float duration) {
  if (auto* p = Presenter()) p->ProjectileFlight(*this, from, targetNetId, fallback, itemId, duration);
}

void PlayerItemInventoryOnline::RpcDamagePopupBody(engine::Vec3 position, int32_t damage, bool shield) {
  if (auto* p = Presenter()) p->DamagePopup(*this, position, damage, shield);
}

}  // namespace tdw
