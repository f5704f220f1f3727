#pragma once
// The owner's clicks on the sea and typed map coordinates become move requests: a click on
// open water (or a right click on another player's ship) sails there, through the mover's
// rate-limited, numbered request and its click marker. Once the local player starts, the
// mover's own click handler is switched off and clicks are handled here only. The server's
// move command checks every request again.
#include "engine/Handle.h"
#include "engine/Math.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class ShipMovement;
class ClickSnapSystem;
class PlayerTargeting;

enum class CoordMoveResult { Moved = 0, CannotMove = 1, Land = 2 };

class ClickToMoveHandler : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(ClickToMoveHandler);

 public:
  engine::Handle<ShipMovement> shipMovement;  // found on the same object when not set
  bool localPlayerOnly = true;
  engine::Handle<ClickSnapSystem> snapSystem;  // kept for the scene; clicks do not snap
  engine::Handle<PlayerTargeting> targeting;

  // The pointer buttons a click on the sea sails with (left and right): a key binding on one
  // of them would sail the ship on every press, so the settings refuse them.
  static constexpr bool SailsWithButton(int button) { return button == 0 || button == 1; }

  // False while dead, frozen, dizzy or smoked, and while repairing unless Repairman John
  // (the buff or his own repair) is aboard.
  bool CanMoveNow() const;
  // A typed coordinate (the minimap's coordinate jump).
  CoordMoveResult TryMoveToWorld(engine::Vec2 destination);
  void HandleClick(bool rightClick);
  void HandleWorldClick(bool rightClick);
  void MoveTo(engine::Vec3 worldPoint);

 protected:
  void Awake() override;
  void OnStartLocalPlayer() override;
  void Update() override;

 private:
  ShipMovement* Mover() const;
};

}  // namespace tdw
