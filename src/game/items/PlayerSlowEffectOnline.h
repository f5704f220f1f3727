#pragma once
// A slowed player ship: the slowing shot of a projectile item lowers the mover's speed factor
// until the slow ends; later slows while slowed only extend the end and deepen the factor.
// The owner's client shows the slow slot of the active-buff strip while it lasts.
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncVar.h"

namespace tdw {

class ShipMovement;

class PlayerSlowEffectOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerSlowEffectOnline);

 public:
  static constexpr float MinSlowFactor = 0.1f;
  static constexpr float TimerTickSeconds = 0.1f;

  // --- synchronised, in this order ---
  SyncVar<bool> isSlowed{this, false, &PlayerSlowEffectOnline::OnSlowChanged};
  SyncVar<double> slowEndTime{this, 0.0};
  SyncVar<float> lastSlowDuration{this, 0.0f};

  // --- server ---
  // Ignores a factor of 1 or more and a duration of 0 or below.
  void ServerApplySlow(float slowFactor, float durationSeconds);
  bool IsSlowed() const { return isSlowed; }
  engine::Routine SlowRoutine();

  // --- client ---
  void OnSlowChanged(const bool& before, const bool& now);

 protected:
  void Awake() override;
  void OnStopServer() override;

 private:
  ShipMovement* Movement();
  engine::Handle<ShipMovement> movement_;
  uint64_t slowRoutine_ = 0;
};

}  // namespace tdw
