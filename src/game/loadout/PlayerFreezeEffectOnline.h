#pragma once
// A ship frozen by ice ammunition stops and takes no orders until the freeze ends; every
// client shows an ice overlay fitted over the ship. The same component keeps the end of the
// frost debuff, which drives the owner's frost icon while frost ammunition burns the ship
// (the damage itself is combat's).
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

class PlayerFreezeEffectOnline : public net::NetworkBehaviour, public ShipStatusSource {
  TDW_NETWORK_BEHAVIOUR(PlayerFreezeEffectOnline);

 public:
  static constexpr const char* FrostIconPath = "BuffIcons/frost_debuff";
  static constexpr double FrostIconRefreshSeconds = 0.2;

  // --- settings (scene data) ---
  engine::Handle<engine::GameObject> freezeEffectRoot;  // a child of the ship's sprite object
  engine::Handle<render::SpriteRenderer> freezeRenderer;
  std::vector<std::shared_ptr<render::Sprite>> freezeFrames;  // the last one sizes the overlay
  float frameSpeed = 0.07f;
  int loopStartFrame = 6;
  float iceSizeToShip = 1.35f;
  float iceBlobWidthFraction = 0.51f;
  float iceAlpha = 0.92f;
  std::shared_ptr<render::Sprite> frostDebuffIcon;

  // --- synchronised ---
  SyncVar<bool> isFrozen{this, false};
  // Network-clock seconds at which the frost debuff ends; 0 = none.
  SyncVar<double> frostDebuffEndTime{this, 0};

  // --- server ---
  // Freezes for `duration` seconds from now; a second freeze replaces the remaining time.
  void ServerApplyFreeze(float duration);
  // Extends the frost debuff to now + seconds; a frost is never shortened.
  void ServerSetFrostDebuff(float seconds);
  void ServerClearFrostDebuff();
  bool IsFrozen() const { return isFrozen; }

  TDW_CLIENT_RPC(RpcSetFreezeVisual)(bool active) {
    if (active) StartFreezeAnim();
    else StopFreezeAnim();
  }

  // --- client ---
  void StartFreezeAnim();
  void StopFreezeAnim();
  void HideVisualImmediate();
  // Scales and places the overlay over the ship sprite; false when it gave up.
  bool FitToShip();
  // What the overlay shows now (-1 before the first frame); the visual's runs are counted.
  int clientFrame = -1;
  int clientFreezeVisualStarts = 0;
  bool frostIconShown = false;

  bool ShipIsFrozen() const override { return isFrozen; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnStartClient() override;
  void OnStopServer() override;

 private:
  engine::Routine FreezeRoutine(float duration);
  engine::Routine AnimRoutine();
  void RefreshFrostIcon();
  ShipMovement* Mover();
  engine::Handle<ShipMovement> mover_;
  uint64_t freezeRoutine_ = 0;
  uint64_t animRoutine_ = 0;
  double nextIconRefresh_ = 0;
};

}  // namespace tdw
