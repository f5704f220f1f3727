#pragma once
// The visual state every client draws a ship from: facing, hull side offset, whether the
// facing is diagonal and whether the ship is under way. Only the server's mover writes it;
// each change asks the ship's sprite facing to refresh on the clients.
#include <functional>

#include "engine/Math.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncVar.h"

namespace tdw {

class ShipNetworkSync : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(ShipNetworkSync);

 public:
  // Sent at the pace of the ship's position (ShipMovement's intervals).
  ShipNetworkSync();

  net::SyncVar<engine::Vec2> dir{this, engine::Vec2{0, -1}, &ShipNetworkSync::OnVectorChanged};
  net::SyncVar<engine::Vec2> side{this, engine::Vec2{0, 0}, &ShipNetworkSync::OnVectorChanged};
  net::SyncVar<bool> isDiagonal{this, false, &ShipNetworkSync::OnFlagChanged};
  net::SyncVar<bool> isMoving{this, false, &ShipNetworkSync::OnFlagChanged};

  engine::Vec2 Dir() const { return dir; }
  engine::Vec2 Side() const { return side; }
  bool IsDiagonal() const { return isDiagonal; }
  bool IsMoving() const { return isMoving; }

  // Server: the mover's one way to change how the ship looks.
  void ServerSetVisualState(engine::Vec2 newDir, engine::Vec2 newSide, bool diagonal, bool moving);

  // The ship's sprite facing refreshes through this; it comes with the sprite facing
  // component and is left empty until then.
  std::function<void()> spriteController;
  // How many times the sprite was asked to refresh (client diagnostics and tests).
  int spriteRefreshes = 0;

  void OnStartClient() override;

 private:
  void OnVectorChanged(const engine::Vec2&, const engine::Vec2&) { RefreshSprite(); }
  void OnFlagChanged(const bool&, const bool&) { RefreshSprite(); }
  void RefreshSprite();
};

}  // namespace tdw
