#pragma once
// The owning client's input to its ship's mover: the own click handler (while the mover's
// `acceptPlayerInput` is set), move requests rate-limited and numbered here below the
// server's own limit, a route built on the server's lattice so that the prediction sails at
// once, and the click marker. It drives the prediction and sends the mover's command; the
// prediction only listens to OnLocalMoveRequested, and neither calls back into it. Idle on
// the server and on ships this client does not own.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/maps/LocalMoveEvent.h"

namespace tdw {

class ShipMovement;
class ShipLocalPrediction;

class ShipMovementInput : public engine::Component, public LocalMoveSource {
 public:
  ShipMovementInput();

  // --- tuning: the click marker (the scene gives the objects) ---
  bool snapClickToMicroGrid = true;
  engine::Handle<engine::GameObject> targetMarker;
  // Name of the short-lived marker's template (Resources/prefab registry); empty: none.
  std::string clickMarkerPrefab;
  float markerDuration = 0.4f;

  // The client's own limit stays below the server's (5 at once, 5 per second), so a
  // client that keeps to it never meets the server's.
  static constexpr double ClientMoveBurstTokens = 4;
  static constexpr double ClientMoveTokensPerSecond = 4.5;

  // --- state ---
  // The client's rate limit (unscaled time) and the number of the last command sent.
  double clientMoveTokens = ClientMoveBurstTokens;
  double clientMoveTokensStamp = -1;
  uint16_t clientMoveSeq = 0;
  // The anchor the last command carried (diagnostics, the movement probe).
  engine::Vec2 clientLastAnchor;
  // Raised by the own click handler before a command goes; the prediction listens.
  LocalMoveEvent OnLocalMoveRequested;
  LocalMoveEvent& LocalMoveRequests() override { return OnLocalMoveRequested; }

  // --- operations ---
  // Does nothing unless this client owns the ship; otherwise SendMoveCommand.
  void RequestMoveFromClient(engine::Vec3 worldPos);
  // Rate limit, numbering, local route, then the mover's CmdMoveToWorld. False when dropped.
  bool SendMoveCommand(engine::Vec3 worldPos);
  bool TryStartLocalRoute(ShipLocalPrediction& prediction, engine::Vec3 worldPos, uint16_t seq);
  bool TryRerouteLocal(ShipLocalPrediction& prediction, engine::Vec3 worldPos, uint16_t seq, engine::Vec2& anchor);
  void SpawnClickMarker(engine::Vec3 markerPoint);
  void HideMarker();
  // The own click handler, every frame on the owning client while acceptPlayerInput.
  void HandleClick();
  // The ship refuses orders (ShipMovement::ShipRefusesOrders), or a hold of this client.
  bool ClientRefusesInput() const;
  // The holds only the owner's own input knows: the repair asks to block local movement
  // input, or the pointer is over the interface.
  bool LocalInputHeld() const;

  ShipMovement* Mover() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  // The client's lattice search from `from` to the clamped point, into localRoute_; true
  // only when it reached the goal with at least one point.
  bool BuildLocalRoute(ShipMovement& mover, engine::Vec2 from, engine::Vec3 p);
  bool LocalRouteAllowed(const ShipMovement& mover, engine::Vec3 p) const;

  mutable engine::Handle<ShipMovement> mover_;
  // Reused so that a request allocates nothing once warm.
  std::vector<engine::Vec2> localRoute_;
  std::vector<engine::Vec2> turnPrefix_;
  // The lists' room once the ship first routes on its own (none before).
  static constexpr size_t LocalRouteRoom = 80;
  static constexpr size_t TurnPrefixRoom = 16;
  uint64_t markerHideInvoke_ = 0;
};

}  // namespace tdw
