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

namespace tdw::render {
class Sprite;
class SpriteRenderer;
}  // namespace tdw::render

namespace tdw {

class PlayerCombatOnline;

class PlayerDizzyEffectOnline : public net::NetworkBehaviour, public ShipStatusSource {
  TDW_NETWORK_BEHAVIOUR(PlayerDizzyEffectOnline);

 public:
  // A random target keeps this far from its map's edges.
  static constexpr float MapEdgeMargin = 3.0f;

  // --- settings (scene data) ---
  engine::Handle<engine::GameObject> dizzyEffectRoot;
  std::vector<engine::Handle<render::SpriteRenderer>> dizzyRenderers;
  std::vector<std::shared_ptr<render::Sprite>> dizzyFrames;
  float frameSpeed = 0.08f;
  float rotateSpeed = 120.0f;
  float radius = 0.45f;
  float yOffset = 0.35f;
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
  float clientAngle = 0;
  int clientFrame = 0;

  bool ShipIsDizzy() const override { return isDizzy; }

 protected:
  void Awake() override;
  void OnStartClient() override;
  void OnStopServer() override;

 private:
  engine::Routine DizzyRoutine(float duration);
  engine::Routine AnimRoutine();
  ShipMovement* Mover();
  engine::Handle<ShipMovement> mover_;
  uint64_t dizzyRoutine_ = 0;
  uint64_t animRoutine_ = 0;
};

}  // namespace tdw
