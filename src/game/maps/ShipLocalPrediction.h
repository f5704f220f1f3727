#pragma once
// Makes the own ship answer a click at once although the server owns its position. On the
// owning client (never on the server) it keeps a predicted position and puts the ship
// there every frame after the other updates: along a route (the server's, or one built
// here before the server answered), else by dead reckoning along the synchronised facing
// while pulling towards the server's position. It also keeps the facing the hull sprite
// shows.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class ShipMovement;
class LocalMoveSource;
class ShipNetworkSync;

// What the predictions of one world share (world.Service<ShipPredictionShared>()): the
// switch of the hold while the server is silent, and how often the server's reply to a
// route built here continued it or changed it (the movement probe reads the counters).
struct ShipPredictionShared {
  bool HoldWhenServerSilent = true;
  int DebugRouteConfirmed = 0;
  int DebugRouteChanged = 0;
};

class ShipLocalPrediction : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(ShipLocalPrediction);

 public:
  using Vec2 = engine::Vec2;

  // --- settings ---
  bool enablePrediction = true;
  float reconcileHardSnapDistance = 2.0f;
  float reconcileSpeedMultiplier = 1.5f;
  float reconcileDeadzone = 0.25f;
  float maxServerSilenceSeconds = 0.2f;
  static constexpr float InitialGuessDuration = 0.5f;
  // The switch and counters this world's predictions share.
  static ShipPredictionShared& Shared(engine::World& world);

  // --- operations ---
  // Predicting: enabled, this client owns the ship, and this process is not the server.
  bool ShouldPredict() const;
  // The server's route reply for this ship (ignored when older than an awaited local route).
  void SetRoute(const std::vector<Vec2>& points, uint16_t seq);
  // A route built here for the move request just sent; waits for the server's of seq.
  void SetLocalRoute(const std::vector<Vec2>& points, uint16_t seq);
  // Whether a local route may start from the server position.
  bool IsIdleAt(Vec2 serverPos) const;
  // The next lattice node ahead and the points leading there from the prediction.
  bool TryGetTurnNode(std::vector<Vec2>& prefix, Vec2& node) const;
  // Stops at the next node until the server's route arrives (or a short deadline).
  void HoldAtNextNodeUntilRoute();
  // Drops routes, holds and guesses and stands on the server position.
  void SnapToServerNow();
  // The facing for the hull sprite; true only while predicting and a direction is known.
  bool TryGetVisualDir(Vec2& dir) const;
  float RouteLength() const { return cachedRouteLength; }
  // The owner's local move request (the target point), heard from the ship's input.
  void OnMoveRequested(engine::Vec3 target);

  // Route geometry, open for tests.
  Vec2 PointAt(float s) const;
  float Project(Vec2 p, float& offset) const;
  Vec2 SegmentDirAt(float s) const;
  float NextNodeS() const;
  // The playback rate wanted for a lead d at speed v and round-trip time rtt.
  static float TargetRate(float lead, float speed, double rtt);
  static float LeadWindow(float speed, double rtt);
  // True when 16-bit sequence a lies before b (wrap-around compare).
  static bool SeqBefore(uint16_t a, uint16_t b) { return (static_cast<uint16_t>(a - b) & 0x8000u) != 0; }

  // --- state (read by diagnostics and tests) ---
  Vec2 predictedPos;
  Vec2 initialGuessDir;
  float initialGuessTimeLeft = 0;
  Vec2 lastServerPos;
  double lastServerChangeTime = 0;
  std::vector<Vec2> route;
  int routeNext = -1;
  float routeCursor = 0;
  float routeRate = 1;
  float cachedRouteLength = 0;
  double routeSetTime = 0;
  bool lastApplyMatchedRemaining = false;
  bool awaitingServerRoute = false;
  double awaitingServerUntil = 0;
  uint16_t awaitingSeq = 0;
  bool holdActive = false;
  float holdS = 0;
  double holdUntil = 0;
  Vec2 visualDir;
  bool hasVisualDir = false;
  Vec2 prevSyncDir;
  bool prevSyncMoving = false;

  // Diagnostics.
  std::string DebugMode;
  float DebugLead = 0;
  float DebugServerOff = 0;
  const std::vector<Vec2>& DebugRoute() const { return route; }
  int DebugRouteNext() const { return routeNext; }

  // The hull sprite facing refreshes through this (set by the sprite component).
  std::function<void()> spriteController;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnStartAuthority() override;

 private:
  void ApplyRoute(const std::vector<Vec2>& points);
  void DropRoute();
  bool TickRoute(Vec2 serverPos, float dt, float speed);
  void UpdateVisualDir(bool routeFollowed, float oldCursor, float newCursor, Vec2 oldPos);
  void PlaceShip(Vec2 p);
  Vec2 ServerPos() const;
  float Speed() const;
  double Now() const;
  bool ShipSmoked() const;

  // Siblings, found on first need (the template may add them in any order).
  ShipMovement* Mover() const;
  ShipNetworkSync* Sync() const;
  void Subscribe();
  mutable engine::Handle<ShipMovement> mover_;
  mutable engine::Handle<ShipNetworkSync> sync_;
  // The input listened to (a sibling), and its requests while it lives.
  engine::Handle<engine::Component> subscribedTo_;
  LocalMoveSource* source_ = nullptr;
  ShipPredictionShared* shared_ = nullptr;
  uint64_t subscription_ = 0;
  // Arc position of each route point (route geometry without re-summing).
  std::vector<float> arc_;
  // The route's and its arc lengths' room once the ship first predicts a route (none before).
  static constexpr size_t RouteRoom = 80;
};

}  // namespace tdw
