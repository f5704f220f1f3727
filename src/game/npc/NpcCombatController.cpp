/*
 * Runs a computer ship's gun on the server as one endless loop plus one short routine per shot.
 * The loop calls Tick, which keeps, drops or picks currentTarget and starts a shot when the
 * cooldown and the distance allow it. The shot routine checks the target again, rolls the damage,
 * sends the projectile, waits out its flight and only then applies the hit. The target can vanish
 * during any wait, so it travels as a handle and is resolved anew afterwards. On clients the code
 * only plays the hit effect of an impact.
 */
#include "game/npc/NpcCombatController.h"

#include <algorithm>
#include <exception>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/combat/CombatRange.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/ServerGuard.h"
#include "game/data/AmmoDatabase.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/npc/NpcEvents.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcLooks.h"
#include "game/common/DedicatedServer.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"

namespace tdw {

namespace {
constexpr const char* kClass = "NpcCombatController";

// Gives 0 for a null object or one without a network identity; the impact RPC takes 0 as nothing
// to show.
uint32_t NetIdOf(const engine::GameObject* g) {
  auto* id = g ? g->GetComponent<net::NetworkIdentity>() : nullptr;
  return id ? id->netId() : 0;
}
}  // namespace

void NpcCombatController::OnStartServer() {
  // A second loop would run Tick twice per interval, so a repeated start is ignored.
  if (loopRunning_) return;
  loopRunning_ = true;
  StartRoutine(CombatLoop());
}

bool NpcCombatController::ShipAlive() const {
  auto* id = GetComponent<NpcIdentityOnline>();
  // An object without an NpcIdentityOnline has no hit points to lose and counts as alive.
  return !id || id->currentHp > 0;
}

const AmmoDefinition* NpcCombatController::Ammo() const {
  // A null result is an ordinary case: RollDamage then uses fallbackDamage and PlayProjectile
  // shows nothing.
  if (ammoId.empty()) return nullptr;
  auto* db = AmmoDatabase::Instance();
  return db ? db->GetAmmo(ammoId) : nullptr;
}

void NpcCombatController::ServerForceTarget(engine::GameObject* target) {
  if (!RequireServer(*this, kClass, "ServerForceTarget")) return;
  // The target's range, map and visibility are not tested here; the next Tick drops it if
  // IsTargetValid refuses it.
  if (ShipAlive()) currentTarget = target;
}

void NpcCombatController::ServerNotifyAttackedBy(engine::GameObject* attacker) {
  if (!RequireServer(*this, kClass, "ServerNotifyAttackedBy")) return;
  // A valid target is never swapped for a new attacker, so a second player's hit does not pull the
  // ship off its present fight.
  if (!attacker || !ShipAlive() || IsTargetValid(currentTarget.Get())) return;
  if (IsTargetValid(attacker)) currentTarget = attacker;
}

int NpcCombatController::RollDamage() {
  if (!RequireServer(*this, kClass, "RollDamage")) return 0;
  // Swapped limits are put in order, so 200 and 150 roll the same as 150 and 200. When the larger
  // one is 0 or less the range is unset, and the ammunition's damage or else fallbackDamage
  // applies.
  const int hi = std::max(minDamage, maxDamage), lo = std::min(minDamage, maxDamage);
  if (hi > 0) return world().random().Range(lo, hi + 1);
  if (const AmmoDefinition* a = Ammo()) return a->damagePerCannon;
  return fallbackDamage;
}

bool NpcCombatController::IsTargetValid(const engine::GameObject* target) const {
  if (!isServer() || !target || target->Destroyed()) return false;
  auto* stats = target->GetComponent<PlayerStatsOnline>();
  if (!stats || stats->isDead || stats->currentHp < 1) return false;
  if (NpcItemHooks::IsHidden(*target)) return false;
  auto* mine = GetComponent<MapLocationOnline>();
  auto* theirs = target->GetComponent<MapLocationOnline>();
  // Maps are compared only when both sides have a location; otherwise the distance alone decides.
  if (mine && theirs && !mine->IsSameMap(theirs)) return false;
  // A distance equal to the range still counts here, while FindClosestPlayer wants a smaller one:
  // at range 15 a player at exactly 15 is kept as a target but not newly picked.
  return CombatRange::Distance(transform().position(), target->transform().position()) <= EffectiveDetectionRange();
}

engine::GameObject* NpcCombatController::FindClosestPlayer() const {
  if (!isServer()) return nullptr;
  auto* loc = GetComponent<MapLocationOnline>();
  const auto& players = PlayerMapRegistry::GetPlayersOnMap(loc ? loc->mapNumber.Value() : 0,
                                                          loc ? loc->mapLayer.Value() : 0);
  const engine::Vec3 me = transform().position();
  // Starting at the detection range makes one comparison serve as both range limit and nearest
  // search: at range 15, players at 14, 9 and 11 move it to 14, then 9, and the last is skipped.
  float best = EffectiveDetectionRange();
  engine::GameObject* found = nullptr;
  for (const auto& h : players) {
    PlayerStatsOnline* p = h.Get();
    if (!p || p->isDead || p->currentHp < 1) continue;
    const float d = CombatRange::Distance(me, p->transform().position());
    if (!(d < best)) continue;
    // Asked after the distance test, so the hidden hook runs only for players who would become the
    // nearest.
    if (NpcItemHooks::IsHidden(p->gameObject()) || !p->netIdentity()) continue;
    best = d;
    found = p->Owner();
  }
  return found;
}

void NpcCombatController::Tick() {
  auto* mover = GetComponent<ShipMovement>();
  // A sleeping ship skips its check only while no target is assigned, so a running fight goes on.
  if (mover && mover->IsPerfAsleep() && !currentTarget.Assigned()) return;
  if (!ShipAlive() || NpcItemHooks::IsSmoked(&gameObject())) {
    // Forgetting the target in smoke makes the ship choose afresh once the smoke is gone.
    currentTarget.Reset();
    return;
  }
  engine::GameObject* target = currentTarget.Get();
  if (!IsTargetValid(target)) {
    // With a detectionRange of 0 or less the ship never looks for players, yet still fires at a
    // target it was given by force or by being hit, as the effective range is then attackRange.
    target = detectionRange > 0 ? FindClosestPlayer() : nullptr;
    currentTarget = target;
    if (!target) {
      currentTarget.Reset();
      return;
    }
  }
  const float d = CombatRange::Distance(transform().position(), target->transform().position());
  if (d > EffectiveDetectionRange()) {
    currentTarget.Reset();
    return;
  }
  if (CombatRange::AttackWhenDue(d, attackRange, NetworkTimeNow(), nextAttackTime, attackCooldown,
                                 [&] { StartRoutine(ServerAttackRoutine(target)); })) {
    // The pause outlasts the cooldown, 3.5 s for a cooldown of 3 s, so a ship that keeps firing
    // does not resume its patrol between shots.
    if (auto* id = GetComponent<NpcIdentityOnline>()) id->ServerPausePatrol(attackCooldown + 0.5f);
  }
}

engine::Routine NpcCombatController::CombatLoop() {
  // The random first wait spreads the checks of ships that start together.
  co_await engine::WaitSeconds(world().random().Range(0.5f, 2.0f));
  for (;;) {
    // An exception that escaped would end this routine and silence the gun for good; caught, it
    // costs one check.
    try {
      Tick();
    } catch (const std::exception& e) {
      engine::Log::Warning("[NpcCombat] {}: {}", gameObject().name(), e.what());
    }
    co_await engine::WaitSeconds(checkInterval);
  }
}

engine::Routine NpcCombatController::ServerAttackRoutine(engine::Handle<engine::GameObject> target) {
  {
    // These raw pointers live in their own block so that none of them can be used after the wait
    // below.
    engine::GameObject* t = target.Get();
    auto* stats = t ? t->GetComponent<PlayerStatsOnline>() : nullptr;
    if (!stats || stats->isDead || stats->currentHp < 1) co_return;
    auto* mine = GetComponent<MapLocationOnline>();
    auto* theirs = t->GetComponent<MapLocationOnline>();
    if (mine && theirs && !mine->IsSameMap(theirs)) {
      currentTarget.Reset();
      co_return;
    }
  }
  // Rolled when the shot is fired; the same number is applied at impact.
  const int damage = RollDamage();
  ++serverShotsFired;
  const float flight = std::max(projectileDuration, 0.05f);
  PlayProjectile(*target.Get(), flight);
  co_await engine::WaitSeconds(flight);
  // The player may have sunk or left during the flight, so the handle is resolved and the life
  // check repeated.
  engine::GameObject* t = target.Get();
  auto* stats = t ? t->GetComponent<PlayerStatsOnline>() : nullptr;
  if (!stats || stats->isDead || stats->currentHp < 1) co_return;
  const uint32_t targetNetId = NetIdOf(t);
  if (!appliesKrakenPoison) RpcPlayTargetImpactVisuals(targetNetId, false);
  // Read before the damage is applied, so the popup tells the shield state the shot met.
  const bool shield = NpcItemHooks::ShieldEnabled(*t);
  const int lost = stats->ServerTakeDamage(damage, &gameObject());
  if (appliesKrakenPoison) {
    // The event carries the rolled damage, whereas the popup below shows what ServerTakeDamage
    // returned.
    GameEvent<NpcPoisonShotLanded>::Raise(world(), {t, damage, &gameObject()});
  } else {
    stats->ServerPlayImpactVisuals();
  }
  // The victim's number and its combat panel come as for a player's shot.
  auto* combat = t->GetComponent<PlayerCombatOnline>();
  if (combat) combat->RpcDamagePopup(t->transform().position(), lost, false, shield, false);
  if (auto* conn = combat ? combat->connectionToClient() : nullptr) combat->TargetAddAttackerToPanel(conn, netId());
}

void NpcCombatController::PlayProjectile(const engine::GameObject& target, float flight) {
  const AmmoDefinition* ammo = Ammo();
  auto* spawner = CombatVisualSpawner::Instance();
  // Only the picture is skipped; the caller still waits out the flight and applies the hit.
  if (!ammo || !spawner) return;
  auto* loc = GetComponent<MapLocationOnline>();
  spawner->ServerPlayProjectileToTarget(netIdentity(), transform().position(), NetIdOf(&target),
                                        target.transform().position(), ammo->ammoId, flight,
                                        loc ? loc->mapNumber.Value() : 0, loc ? loc->mapLayer.Value() : 0, netId());
}

void NpcCombatController::RpcPlayTargetImpactVisualsBody(uint32_t targetNetId, bool) {
  if (DedicatedServer::ActiveIn(world()) || targetNetId == 0) return;
  net::NetworkIdentity* id = net::NetworkClient::For(world()).FindSpawned(targetNetId);
  // The target may not be spawned on this client, or be gone already; then there is nothing to
  // play on.
  if (!id || id->Destroyed()) return;
  ++clientImpactsPlayed;
  if (auto* looks = NpcLooks::Of(world())) looks->PlayHit(id->gameObject());
}

}  // namespace tdw
