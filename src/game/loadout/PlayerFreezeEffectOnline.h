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

// What a freeze shows on a client: the ship's ice overlay (a view) implements it.
class FreezeView {
 public:
  virtual ~FreezeView() = default;
  // Starts the overlay's frames (fitted over the ship), or stops and hides it.
  virtual void ShowFreeze(bool frozen) = 0;
  virtual void HideFreezeNow() = 0;
};

class PlayerFreezeEffectOnline : public net::NetworkBehaviour, public ShipStatusSource {
  TDW_NETWORK_BEHAVIOUR(PlayerFreezeEffectOnline);

 public:
  static constexpr const char* FrostIconPath = "BuffIcons/frost_debuff";
  static constexpr double FrostIconRefreshSeconds = 0.2;

  // --- settings (scene data, read by the overlays that show a freeze) ---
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
  bool frostIconShown = false;

  bool ShipIsFrozen() const override { return isFrozen; }

 protected:
  void Update() override;
  void OnDisable() override;
  void OnStartClient() override;
  void OnStopServer() override;

 private:
  engine::Routine FreezeRoutine(float duration);
  void RefreshFrostIcon();
  FreezeView* View() const { return GetComponent<FreezeView>(); }
  ShipMovement* Mover();
  engine::Handle<ShipMovement> mover_;
  uint64_t freezeRoutine_ = 0;
  double nextIconRefresh_ = 0;
};

}  // namespace tdw
