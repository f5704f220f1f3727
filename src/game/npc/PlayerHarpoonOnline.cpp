/*
 * Turns a client's fire request into a server loop that shoots at one sea monster, and keeps the
 * harpoon stock behind it. A command resolves the target's net id, ServerFireHarpoon checks the
 * ship and the monster, FirePass spends a harpoon and reserves its damage, and ApplyHarpoonDamage
 * settles that reservation when the flight time is over. FireLoop repeats FirePass after each
 * cooldown until a pass is refused or StopHarpoonServer runs. The loop and the landings share
 * autoTarget, autoFiring, nextFireTime and pendingHarpoonReservations, so a new exit path must
 * leave these consistent. Results go back to clients through RPC bodies that raise view events.
 */
#include "game/npc/PlayerHarpoonOnline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/player/ActivityLog.h"
#include "game/combat/CombatRange.h"
#include "game/combat/CombatViewEvents.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/combat/CombatViewEvents.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/PercentBoost.h"
#include "game/common/ServerGuard.h"
#include "game/common/WaitCache.h"
#include "game/data/HarpoonDatabase.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/PlayerTargeting.h"
#include "game/npc/HarpoonBonusSource.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcEvents.h"
#include "game/npc/NpcViewEvents.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/ShipSkinBonusManager.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/Rounding.h"
#include "util/Text.h"

namespace tdw {

namespace {
constexpr std::string_view kClass = "PlayerHarpoonOnline";

// Gives 0 for a null object or one without a network identity; the callers here treat 0 as "no
// target".
uint32_t NetIdOf(const engine::GameObject* g) {
  auto* id = g ? g->GetComponent<net::NetworkIdentity>() : nullptr;
  return id ? id->netId() : 0;
}

// A negative product becomes 0, so a factor below zero cannot turn damage into healing.
int RoundedProduct(int value, float factor) {
  return std::max(0, util::RoundProductToInt(static_cast<float>(value), factor));
}

// The table's definition of the selected harpoon; null when none is selected or the table
// does not know it.
const HarpoonDefinition* Selected(const PlayerHarpoonOnline& h) {
  const HarpoonDatabase* table = HarpoonDatabase::Instance();
  return table ? table->Get(h.selectedHarpoonId.Value()) : nullptr;
}
}  // namespace

// ---- rules ----

float HarpoonRules::Cooldown(float baseSeconds, float castleReloadSeconds, float skillReloadSeconds) {
  // The two reductions are plain seconds and add up. With a base of 10, reductions of 2 and 1 give
  // 7, while 5 and 3 would give 2 and are held at 4. A sum of zero or less leaves the base
  // untouched, so a negative bonus cannot lengthen the wait.
  const float bonus = castleReloadSeconds + skillReloadSeconds;
  if (!(bonus > 0)) return baseSeconds;
  return std::max(baseSeconds - bonus, 0.4f * baseSeconds);
}

// Each step works on the already rounded result of the one before, so changing the order can
// change the total. With d1 at 50, a castle bonus of 20 gives 60, and if the skill step leaves it
// at 60, a skin multiplier of 1.5 ends at 90.
int HarpoonRules::Damage(int base, float trophyPercent, float castlePercent, float skillPercent, float skinMultiplier) {
  const int d1 = BoostByPercent(base, trophyPercent);
  const int d2 = castlePercent > 0 ? RoundedProduct(d1, 1 + castlePercent / 100.0f) : d1;
  const int d3 = BoostByPercent(d2, skillPercent);
  return skinMultiplier == 1.0f ? d3 : RoundedProduct(d3, skinMultiplier);
}

// ---- queries ----

int PlayerHarpoonOnline::GetCount(std::string_view harpoonId) const { return inventory.CountOf(harpoonId); }

// The remaining time is worked out from the synchronised nextFireTime and the network clock, so
// nothing has to count down. A time already past gives 0.
float PlayerHarpoonOnline::GetCooldownRemaining() const {
  if (selectedHarpoonId.Value().empty()) return 0;
  return static_cast<float>(std::max(0.0, nextFireTime - NetworkTimeNow()));
}

// Runs from 1 just after a shot down to 0 when ready: 3 seconds left of a 6 second cooldown is
// 0.5. The divisor is kept at 0.1 or more so that a zero cooldown in the table does not divide by
// zero, and the clamp covers a cooldown that shrank after the shot was timed.
float PlayerHarpoonOnline::GetCooldownFill01() const {
  const HarpoonDefinition* def = Selected(*this);
  if (!def) return 0;
  const float remaining = static_cast<float>(std::max(0.0, nextFireTime - NetworkTimeNow()));
  return std::clamp(remaining / std::max(HarpoonCooldown(*def), 0.1f), 0.0f, 1.0f);
}

// Bonuses are read afresh on each call, so a change to them counts from the next range check. A
// base of 100 with 10 percent and a flat 5 gives 115.
float PlayerHarpoonOnline::HarpoonRange(const HarpoonDefinition& def) const {
  const HarpoonBonuses b = HarpoonBonusSource::Of(gameObject());
  return HarpoonRules::Range(def.range, b.castleRangePercent, b.skillRangeFlat);
}

float PlayerHarpoonOnline::HarpoonCooldown(const HarpoonDefinition& def) const {
  const HarpoonBonuses b = HarpoonBonusSource::Of(gameObject());
  return HarpoonRules::Cooldown(def.cooldownSeconds, b.castleReloadSeconds, b.skillReloadSeconds);
}

// ---- client requests ----

void PlayerHarpoonOnline::SelectHarpoon(std::string_view harpoonId) {
  ++selectRequests;
  if (!isLocalPlayer()) return;
  CmdSelectHarpoon(std::string(harpoonId));
}

// The checks here only spare a pointless command; the server repeats the monster test in
// ServerFireHarpoon, since the net id comes from a client.
void PlayerHarpoonOnline::RequestFire() {
  ++fireRequests;
  if (!isLocalPlayer()) return;
  auto* targeting = GetComponent<PlayerTargeting>();
  engine::GameObject* target = targeting ? targeting->currentTarget.Get() : nullptr;
  if (!target || !target->GetComponent<MonsterIdentityOnline>()) return;
  if (const uint32_t id = NetIdOf(target)) CmdFireHarpoon(id);
}

void PlayerHarpoonOnline::RequestStop() {
  if (!isLocalPlayer()) return;
  CmdStopHarpoon();
}

// ---- commands ----

// Only an id of the table, as the table spells it, is taken: the selection is copied to
// every observer and into the account file.
void PlayerHarpoonOnline::CmdSelectHarpoonBody(std::string harpoonId) {
  if (!RequireServer(*this, kClass, "CmdSelectHarpoon")) return;
  // The length is tested first so that an overlong client string is dropped before it is cleaned
  // or looked up.
  if (harpoonId.size() > PlayerSaveUtility::MaxKeyLength) return;
  const std::string id = PlayerSaveUtility::CleanKey(harpoonId);
  const HarpoonDatabase* table = HarpoonDatabase::Instance();
  // An id that cleaning would alter is refused rather than corrected, which keeps the stored
  // selection identical to the key used in the stock.
  if (id.empty() || id != harpoonId || !table || !table->Get(id)) return;
  selectedHarpoonId = id;
}

void PlayerHarpoonOnline::CmdFireHarpoonBody(uint32_t targetNetId) {
  if (!RequireServer(*this, kClass, "CmdFireHarpoon")) return;
  // An id of 0 or one no longer spawned becomes a null target, which ServerFireHarpoon turns away
  // without touching the loop.
  net::NetworkIdentity* id = targetNetId ? net::NetworkServer::For(world()).FindSpawned(targetNetId) : nullptr;
  ServerFireHarpoon(id ? id->Owner() : nullptr);
}

void PlayerHarpoonOnline::CmdStopHarpoonBody() {
  if (!RequireServer(*this, kClass, "CmdStopHarpoon")) return;
  StopHarpoonServer();
}

// ---- firing ----

engine::GameObject* PlayerHarpoonOnline::AutoTargetObject() const {
  // The target is held as a net id and resolved again on each pass, so a monster that despawned
  // between two shots yields null here instead of a stale pointer.
  if (autoTarget == 0) return nullptr;
  net::NetworkIdentity* id = net::NetworkServer::For(world()).FindSpawned(autoTarget);
  engine::GameObject* g = id ? id->Owner() : nullptr;
  return g && !g->Destroyed() ? g : nullptr;
}

void PlayerHarpoonOnline::ServerFireHarpoon(engine::GameObject* target) {
  if (!RequireServer(*this, kClass, "ServerFireHarpoon")) return;
  if (auto* stats = GetComponent<PlayerStatsOnline>(); stats && (stats->isDead || stats->currentHp < 1)) return;
  // A request during a running loop is ignored, even for another monster: the loop has to be
  // stopped before the ship can switch targets.
  if (autoFiring) return;
  // StopHarpoonServer leaves nextFireTime alone, so stopping and starting again does not shorten
  // the cooldown.
  if (NetworkTimeNow() < nextFireTime) return;
  auto* monster = target && !target->Destroyed() ? target->GetComponent<MonsterIdentityOnline>() : nullptr;
  if (!monster || monster->EffectiveRemainingHp() < 1) return;
  // The ship's other attack is stopped before the harpoon loop begins, so the two do not run side
  // by side from this call.
  if (auto* combat = GetComponent<PlayerCombatOnline>()) combat->ServerForceStopAttack();
  // Both fields must be set before FirePass, which finds its monster through autoTarget.
  autoTarget = NetIdOf(target);
  autoFiring = true;
  if (fireLoopRoutine_) StopRoutine(fireLoopRoutine_);
  fireLoopRoutine_ = 0;
  // The first harpoon leaves in this call; the loop takes over after its cooldown.
  if (!FirePass()) {
    StopHarpoonServer();
    return;
  }
  fireLoopRoutine_ = StartRoutine(FireLoop());
}

// May be called when nothing is firing. Harpoons already in flight are not recalled: their
// routines are separate from the loop and still land and release their reservations.
void PlayerHarpoonOnline::StopHarpoonServer() {
  if (!RequireServer(*this, kClass, "StopHarpoonServer")) return;
  autoFiring = false;
  autoTarget = 0;
  if (fireLoopRoutine_) StopRoutine(fireLoopRoutine_);
  fireLoopRoutine_ = 0;
}

engine::Routine PlayerHarpoonOnline::FireLoop() {
  for (;;) {
    // Definition and cooldown are read anew on every turn, so a newly selected harpoon or changed
    // bonus sets the next wait. With no usable definition the loop waits one second, and FirePass
    // then ends it unless a selection has appeared.
    const HarpoonDefinition* def = Selected(*this);
    co_await *WaitCache::Seconds(def ? HarpoonCooldown(*def) : 1.0f);
    if (!autoFiring) co_return;
    if (!FirePass()) {
      // The loop ends itself: forget its handle so the stop does not stop it from inside.
      fireLoopRoutine_ = 0;
      StopHarpoonServer();
      co_return;
    }
  }
}

// All refusals come before the first change, so a false result has cost no harpoon, started no
// cooldown and reserved nothing. Keep new checks above the line that sets nextFireTime. The caller
// stops the loop on false.
bool PlayerHarpoonOnline::FirePass() {
  // A sunk ship fires nothing (the sinking also stops the loop).
  if (auto* stats = GetComponent<PlayerStatsOnline>(); stats && (stats->isDead || stats->currentHp < 1)) return false;
  engine::GameObject* target = AutoTargetObject();
  auto* monster = target ? target->GetComponent<MonsterIdentityOnline>() : nullptr;
  if (!monster || monster->EffectiveRemainingHp() <= 0) return false;
  const std::string& id = selectedHarpoonId.Value();
  const HarpoonDefinition* def = Selected(*this);
  if (!def) return false;
  if (inventory.CountOf(id) <= 0) return false;
  // Range is measured again for each shot, with the current positions and bonuses, because ship
  // and monster may both have moved since the last one.
  const float distance = CombatRange::Distance(transform().position(), target->transform().position());
  if (!CombatRange::InServerRange(distance, HarpoonRange(*def))) return false;
  auto* mine = GetComponent<MapLocationOnline>();
  auto* theirs = target->GetComponent<MapLocationOnline>();
  // Positions alone do not tell maps apart, so the maps are compared too. When either side has no
  // map component the test is skipped and the shot is allowed.
  if (mine && theirs && !mine->IsSameMap(theirs)) return false;

  nextFireTime = NetworkTimeNow() + HarpoonCooldown(*def);
  if (auto* repair = GetComponent<PlayerRepairOnline>(); repair && repair->isRepairing) repair->ServerCancelRepairByAttack();
  inventory.Set(id, inventory.CountOf(id) - 1);
  // The same base amount goes on the monster and into this ship's own list. The list is what lets
  // OnStopServer give the reservation back if the ship leaves before the harpoon lands.
  monster->ServerAddPendingDamage(def->damage);
  pendingHarpoonReservations.push_back({monster, def->damage});
  engine::GameObject* fp = firePoint.Get();
  const engine::Vec3 from = fp ? fp->transform().position() : transform().position();
  ServerSpawnHarpoonProjectile(from, NetIdOf(target), target->transform().position(), def->harpoonId,
                               def->projectileFlyDuration);
  // The routine takes its own copy of the definition, so choosing another harpoon during the
  // flight changes neither the flight time nor the damage of this one.
  StartRoutine(ApplyHarpoonDamage(target, *def, monster));
  return true;
}

// Removes one match and stops: with two harpoons of 50 in flight to the same monster, the first
// landing must leave the second one's entry in place.
void PlayerHarpoonOnline::ReleaseReservation(const engine::Handle<MonsterIdentityOnline>& monster, int amount) {
  for (auto it = pendingHarpoonReservations.begin(); it != pendingHarpoonReservations.end(); ++it)
    if (it->monster == monster && it->amount == amount) {
      pendingHarpoonReservations.erase(it);
      return;
    }
}

engine::Routine PlayerHarpoonOnline::ApplyHarpoonDamage(engine::Handle<engine::GameObject> target, HarpoonDefinition def,
                                                        engine::Handle<MonsterIdentityOnline> monsterHandle) {
  co_await *WaitCache::Seconds(def.projectileFlyDuration);
  // Handles are resolved only after the wait, since monster and target can vanish during the
  // flight. The list entry is dropped even then, so the list does not keep dead reservations.
  MonsterIdentityOnline* monster = monsterHandle.Get();
  engine::GameObject* t = target.Get();
  ReleaseReservation(monsterHandle, def.damage);
  if (!t || t->Destroyed() || !monster) co_return;
  // The release uses the base damage, exactly what FirePass reserved, and not the boosted figure.
  // It comes before the hit and before the exit for a monster that something else has sunk
  // meanwhile.
  monster->ServerReleasePendingDamage(def.damage);
  if (monster->currentHp <= 0) co_return;
  engine::GameObject& me = gameObject();
  NpcItemHooks::BreakInvisible(me);
  auto* skin = GetComponent<ShipSkinBonusManager>();
  const HarpoonBonuses b = HarpoonBonusSource::Of(me);
  const int dealt = HarpoonRules::Damage(def.damage, b.trophyDamagePercent, b.castleDamagePercent, b.skillDamagePercent,
                                         skin ? skin->GetHarpoonDamageMultiplier() : 1.0f);
  // Must be taken before the damage is applied, while the old hit points are still there. A hit of
  // 120 on a monster with 80 left counts as 80, both in the event and in the popup.
  const int counted = std::min(dealt, monster->currentHp.Value());
  // Position and net id are saved now because the hit may remove the monster, and the messages
  // below still need them.
  const engine::Vec3 at = t->transform().position();
  const uint32_t targetNetId = NetIdOf(t);
  monster->ServerTakeDamage(dealt, &me);
  GameEvent<HarpoonDamageDealt>::Raise(world(), {&me, counted});
  NpcItemHooks::CancelChannelByAttack(me);
  RpcDamagePopup(at, counted);
  RpcPlayImpactEffect();
  if (auto* conn = connectionToClient()) {
    // The monster may be gone by now (the hit killed it): the panel shows it at 0.
    MonsterIdentityOnline* still = monsterHandle.Get();
    TargetUpdateCombatHealth(conn, targetNetId, still ? still->currentHp.Value() : 0,
                             still ? still->maxHp.Value() : 0);
  }
}

void PlayerHarpoonOnline::ServerSpawnHarpoonProjectile(engine::Vec3 from, uint32_t targetNetId, engine::Vec3 targetPos,
                                                       const std::string& harpoonId, float duration) {
  if (!RequireServer(*this, kClass, "ServerSpawnHarpoonProjectile")) return;
  // The projectile is only a picture: damage is timed by ApplyHarpoonDamage, so without a spawner
  // the shot still counts and the sound is still sent.
  if (auto* spawner = CombatVisualSpawner::Instance()) {
    auto* loc = GetComponent<MapLocationOnline>();
    spawner->ServerPlayProjectileToTarget(netIdentity(), from, targetNetId, targetPos, harpoonId, duration,
                                          loc ? loc->mapNumber.Value() : 0, loc ? loc->mapLayer.Value() : 0, 0);
  }
  RpcPlayFireSound();
}

// ---- stock ----

void PlayerHarpoonOnline::Journal(std::string_view id, int64_t delta, int64_t after, std::string_view caller,
                                  std::string_view callerFile) const {
  // The table is consulted just for the display name; a missing table or unknown id is journaled
  // with an empty one.
  const HarpoonDatabase* table = HarpoonDatabase::Instance();
  const HarpoonDefinition* def = table ? table->Get(id) : nullptr;
  ActivityLog::Item(this, 0, "harpoon", id, def ? std::string_view(def->displayName) : std::string_view(), delta, after,
                    caller, callerFile);
}

bool PlayerHarpoonOnline::ServerAddHarpoon(std::string_view harpoonId, int amount, std::string_view caller,
                                           std::string_view callerFile) {
  if (!RequireServer(*this, kClass, "ServerAddHarpoon")) return false;
  if (util::Trim(harpoonId).empty()) {
    engine::Log::Warning("[Harpoon] ServerAddHarpoon: harpoonId boş/null — zıpkın verilemedi.");
    return false;
  }
  if (amount <= 0) {
    engine::Log::Warning("[Harpoon] ServerAddHarpoon: '{}' için amount <= 0 ({}) — zıpkın verilemedi.", harpoonId, amount);
    return false;
  }
  // A missing table and an unknown id are handled differently: without a table the grant goes on
  // with a warning, with a table an id it does not know is refused.
  const HarpoonDatabase* table = HarpoonDatabase::Instance();
  if (!table) {
    engine::Log::Warning(
        "[Harpoon] ServerAddHarpoon: HarpoonDatabase.Instance sunucuda NULL — '{}' doğrulanamadan yine de veriliyor "
        "(eski davranışla aynı, ama bu normalde olmamalı — sahnede HarpoonDatabase eksik/hazır değil olabilir).",
        harpoonId);
  } else if (!table->Get(harpoonId)) {
    engine::Log::Warning(
        "[Harpoon] ServerAddHarpoon: '{}' HarpoonDatabase'de bulunamadı — zıpkın verilemedi. Görev ödülündeki/paketteki "
        "rewardId'nin ilgili HarpoonDefinition'ın Harpoon Id alanıyla HARFİ HARFİNE (büyük/küçük harf dahil) aynı "
        "olduğundan emin ol.",
        harpoonId);
    return false;
  }
  // Without a table the id still becomes a key: it must be one a save can hold.
  if (!table && PlayerSaveUtility::CleanKey(harpoonId) != harpoonId) return false;
  const int before = inventory.CountOf(harpoonId);
  // The sum is made in 64 bits and capped at the 32-bit maximum. Holding 2147483640 and adding 100
  // gives 2147483647, and the journal then records the 7 really added.
  const int after = static_cast<int>(std::min<int64_t>(int64_t{before} + amount, std::numeric_limits<int32_t>::max()));
  inventory.Set(harpoonId, after);
  Journal(harpoonId, int64_t{after} - before, after, caller, callerFile);
  engine::Log::Info("[Harpoon] ServerAddHarpoon: '{}' x{} envantere eklendi (yeni toplam: {}).", harpoonId, amount, after);
  return true;
}

bool PlayerHarpoonOnline::ServerRemoveHarpoon(std::string_view harpoonId, int amount, std::string_view caller,
                                              std::string_view callerFile) {
  if (!RequireServer(*this, kClass, "ServerRemoveHarpoon")) return false;
  if (amount <= 0 || util::Trim(harpoonId).empty()) return false;
  const int32_t* held = inventory.Find(harpoonId);
  if (!held || *held <= 0) return false;
  const int count = *held;
  // Takes what is there when less is held than asked: with 3 held and 5 asked, 3 go and the result
  // is still true. True therefore means something was removed, not that the full amount was.
  const int removed = std::min(count, amount);
  const int after = count - removed;
  // An emptied kind loses its key instead of staying in the stock with a count of 0.
  if (after < 1) inventory.Remove(harpoonId);
  else inventory.Set(harpoonId, after);
  Journal(harpoonId, -int64_t{removed}, after, caller, callerFile);
  engine::Log::Info("[Harpoon] ServerRemoveHarpoon: '{}' x{} envanterden silindi (yeni toplam: {}).", harpoonId, removed,
                    after);
  return true;
}

void PlayerHarpoonOnline::ServerEnsureDefaultHarpoonSelected() {
  if (!RequireServer(*this, kClass, "ServerEnsureDefaultHarpoonSelected")) return;
  // A selection already made, by the player or by the account load, is kept, so the delayed call
  // from OnStartServer cannot overwrite it.
  if (!selectedHarpoonId.Value().empty()) return;
  const HarpoonDatabase* table = HarpoonDatabase::Instance();
  if (const HarpoonDefinition* first = table ? table->Default() : nullptr; first && !first->harpoonId.empty())
    selectedHarpoonId = first->harpoonId;
}

void PlayerHarpoonOnline::ServerRestoreSaved(const std::vector<std::pair<std::string, int>>& counts,
                                             std::string_view selected) {
  if (!RequireServer(*this, kClass, "ServerRestoreSaved")) return;
  {
    // Journaling is silenced for this block only. The counts are added to whatever the stock
    // already holds, so restoring twice would double them.
    auto quiet = ActivityLog::Suppress();
    for (const auto& [id, count] : counts)
      if (count > 0) ServerAddHarpoon(id, count, "ServerLoadLastSessionDelayed", __FILE__);
  }
  const HarpoonDatabase* table = HarpoonDatabase::Instance();
  if (!selected.empty()) {
    // A saved selection the table no longer knows falls back to the default.
    if (!table || table->Get(selected)) {
      selectedHarpoonId = std::string(selected);
      return;
    }
  }
  // Reached with no saved selection or with one the table has dropped; with no table the current
  // selection stays.
  if (const HarpoonDefinition* first = table ? table->Default() : nullptr) selectedHarpoonId = first->harpoonId;
}

// ---- life cycle ----

void PlayerHarpoonOnline::OnStartServer() {
  // The handle is cleared inside the callback so that OnStopServer does not cancel a call that has
  // already run.
  defaultSelect_ = Invoke(
      [this] {
        defaultSelect_ = 0;
        ServerEnsureDefaultHarpoonSelected();
      },
      DefaultSelectDelaySeconds);
}

// Harpoons in flight from a ship that goes: their reservations leave the monsters.
void PlayerHarpoonOnline::OnStopServer() {
  if (defaultSelect_) CancelInvoke(defaultSelect_);
  defaultSelect_ = 0;
  // The monsters outlive this ship, and an amount left on them would keep counting as damage still
  // to come. The floor of 0 guards against taking off more than is pending.
  for (const auto& r : pendingHarpoonReservations)
    if (MonsterIdentityOnline* m = r.monster.Get(); m && !m->gameObject().Destroyed())
      m->pendingDamage = std::max(0, m->pendingDamage - r.amount);
  pendingHarpoonReservations.clear();
}

// ---- client ----

// The view plays it (HarpoonSoundPlayed).
void PlayerHarpoonOnline::PlaySound(const std::string& clip) {
  if (clip.empty()) return;
  ViewEvent<HarpoonSoundPlayed>::Raise(world(), {&gameObject(), clip});
}

void PlayerHarpoonOnline::RpcPlayFireSoundBody() {
  // The call reaches other players' copies of this ship too; only the shooter hears the sound.
  if (!isLocalPlayer()) return;
  ++clientFireSounds;
  if (const HarpoonDefinition* def = Selected(*this)) PlaySound(def->fireSound);
}

void PlayerHarpoonOnline::RpcPlayImpactEffectBody() {
  if (!isLocalPlayer()) return;
  ++clientImpactSounds;
  if (const HarpoonDefinition* def = Selected(*this)) PlaySound(def->impactSound);
}

void PlayerHarpoonOnline::RpcDamagePopupBody(engine::Vec3 worldPos, int32_t damage) {
  if (!isClient()) return;
  ++clientPopups;
  ViewEvent<DamageNumberShown>::Raise(world(), {worldPos, damage});
}

void PlayerHarpoonOnline::TargetUpdateCombatHealthBody(net::NetworkConnection*, uint32_t targetNetId, int32_t hp,
                                                       int32_t maxHp) {
  ViewEvent<AttackTargetShown>::Raise(world(), {targetNetId});
  ViewEvent<CombatHealthShown>::Raise(world(), {targetNetId, hp, maxHp});
}

}  // namespace tdw
