#pragma once
// What cannon fire, targeting and the hit-point displays see of anything that can be hit:
// player ships, computer ships, sea monsters and island towers each implement this on the
// component that keeps their hit points. Code that hits, targets or shows hit points asks
// for this interface and never switches on the type.
#include <algorithm>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace tdw {

enum class HitPointKind { PlayerShip, ComputerShip, SeaMonster, Tower };

class HitPoints {
 public:
  virtual ~HitPoints() = default;

  virtual HitPointKind HpKind() const = 0;
  virtual int HpCurrent() const = 0;
  virtual int HpMax() const = 0;
  // The damage of the shots already on their way.
  virtual int HpPending() const = 0;
  // What is left once the shots in flight land.
  virtual int EffectiveRemainingHp() const = 0;
  // Sunk or fallen (a player ship also counts as gone while it waits to respawn).
  virtual bool HpDead() const { return HpCurrent() < 1; }
  bool HpAlive() const { return !HpDead(); }

  // --- server ---
  // Moves the in-flight damage by a shooter's own reservation; it stays within 0..int max.
  virtual void ServerAddHpPending(int delta) = 0;
  // The damage intake of a landed shot whose shooter's factors are already applied: the hit
  // points taken off.
  virtual int ServerTakeHit(int amount, engine::GameObject* attacker) = 0;
  // A heal shot's gain; 0 for what cannot be healed.
  virtual int ServerHealHit(int) { return 0; }
  // An attacker this target never takes fire from (a tower of the attacker's own guild).
  virtual bool RefusesAttacker(const engine::GameObject*) const { return false; }
  // A ship shot at pauses its own course for this long (computer ships).
  virtual void ServerPauseForAttack(float) {}
  // The salvo just fired will sink it when it lands: the sinking starts early and the
  // shooter's claim on the kill is noted.
  virtual void ServerDoomedBy(engine::GameObject*, float) {}

  static HitPoints* Of(const engine::GameObject* g) { return g ? g->GetComponent<HitPoints>() : nullptr; }

 protected:
  static int ClampPending(long long pending) {
    return static_cast<int>(std::clamp<long long>(pending, 0, 2147483647LL));
  }
};

// A hit-point keeper that knows when its component is gone.
class HitPointsHandle {
 public:
  HitPointsHandle() = default;
  HitPointsHandle(HitPoints* hp) : hp_(hp), life_(dynamic_cast<engine::Component*>(hp)) {}  // NOLINT: implicit
  HitPoints* Get() const { return life_.Alive() ? hp_ : nullptr; }
  HitPoints* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  HitPoints* hp_ = nullptr;
  engine::Handle<engine::Component> life_;
};

}  // namespace tdw
