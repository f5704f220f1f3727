#pragma once
// A computer ship's gun: every check it keeps or picks the nearest living, visible player on
// its map within its detection range, fires one projectile at it within attack range every
// cooldown, pauses its patrol after each shot and fights back when hit without a target.
// Each shot reaches the clients as the players' shots do: the projectile through the combat
// visual spawner, and at impact the target's hit effect, the damage number and the attacker's
// entry in the victim's combat panel.
#include <cstdint>
#include <string>

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class NpcIdentityOnline;
class PlayerStatsOnline;
struct AmmoDefinition;

class NpcCombatController : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(NpcCombatController);

 public:
  float attackRange = 12;
  float attackCooldown = 3;
  // The projectile's look and, without a damage range, its damage (an ammunition id).
  std::string ammoId;
  int32_t fallbackDamage = 100;
  float projectileDuration = 0.8f;
  int32_t minDamage = 150;
  int32_t maxDamage = 200;
  // The shot poisons (the kraken event's tentacles) instead of playing the ordinary impact.
  bool appliesKrakenPoison = false;
  float detectionRange = 15;
  float checkInterval = 0.5f;

  engine::Handle<engine::GameObject> currentTarget;
  double nextAttackTime = 0;

  // Server operations.
  void ServerForceTarget(engine::GameObject* target);
  void ServerNotifyAttackedBy(engine::GameObject* attacker);
  bool HasLiveTarget() const { return currentTarget.Alive(); }
  engine::GameObject* CurrentTarget() const { return currentTarget.Get(); }
  float EffectiveDetectionRange() const { return attackRange > detectionRange ? attackRange : detectionRange; }
  int RollDamage();
  bool IsTargetValid(const engine::GameObject* target) const;
  engine::GameObject* FindClosestPlayer() const;
  // One decision; the loop runs it every checkInterval.
  void Tick();

  int serverShotsFired = 0;

  // Clients: the target's hit effect at impact (`playExplosion` is always sent false).
  TDW_CLIENT_RPC(RpcPlayTargetImpactVisuals)(uint32_t targetNetId, bool playExplosion);
  int clientImpactsPlayed = 0;

  // Test access (load-test runs; game code never calls it): one shot at `target` as the combat
  // loop fires it; the routine's id.
  uint64_t TestStartShot(engine::GameObject& target) { return StartRoutine(ServerAttackRoutine(&target)); }

 protected:
  void OnStartServer() override;

 private:
  bool ShipAlive() const;
  const AmmoDefinition* Ammo() const;
  engine::Routine CombatLoop();
  engine::Routine ServerAttackRoutine(engine::Handle<engine::GameObject> target);
  // The shot's flight on the clients: a projectile of the ammunition's look, or the shooter's
  // flame breath; none without an ammunition or a visual spawner.
  void PlayProjectile(const engine::GameObject& target, float flight);
  bool loopRunning_ = false;
};

}  // namespace tdw
