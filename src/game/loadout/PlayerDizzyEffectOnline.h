#pragma once
// A dizzy ship (heartbreaker ammunition) stops attacking, cannot be steered by its player
// and is sailed by the server to random points of its own map until the dizziness ends;
// every client shows dizzy sprites circling above the ship.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "game/maps/ShipMovement.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

// What dizziness shows on a client: the ship's circling stars (a view) implement it.
class DizzyView {
 public:
  virtual ~DizzyView() = default;
  virtual void ShowDizzy(bool dizzy) = 0;
};

class PlayerDizzyEffectOnline : public net::NetworkBehaviour, public ShipStatusSource {
  TDW_NETWORK_BEHAVIOUR(PlayerDizzyEffectOnline);

 public:
  // A random target keeps this far from its map's edges.
  static constexpr float MapEdgeMargin = 3.0f;

  // --- settings (scene data) ---
  float randomMoveInterval = 1.2f;

  // --- synchronised ---
  SyncVar<bool> isDizzy{this, false};

  // --- server ---
  void ServerApplyDizzy(float duration);
  void ServerMoveRandomly();
  bool IsDizzy() const { return isDizzy; }
  // Random moves made so far (the dizzy routine's course changes).
  int serverRandomMoves = 0;

  TDW_CLIENT_RPC(RpcSetDizzyVisual)(bool active);

  // --- client ---
  void StartDizzyAnim();
  void StopDizzyAnim();

  bool ShipIsDizzy() const override { return isDizzy; }

 protected:
  void OnStartClient() override;
  void OnStopServer() override;

 private:
  engine::Routine DizzyRoutine(float duration);
  ShipMovement* Mover();
  engine::Handle<ShipMovement> mover_;
  uint64_t dizzyRoutine_ = 0;
};

}  // namespace tdw
