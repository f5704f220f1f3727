#pragma once
// Server-authoritative movement of every ship (players, computer ships, sea monsters).
// The server owns the position (`basePos`) and a queue of waypoints; clients send numbered
// move commands and draw the ship from the synchronised position and visual state.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/maps/MapBox.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncVar.h"

namespace tdw {

class ShipNetworkSync;
class ShipMovement;
class ShipLocalPrediction;
class WorldNameplateLock;
namespace render {
class SpriteRenderer;
}

// The statuses the mover refuses and stops on. The subsystems that own them (hit points,
// freeze and dizziness, smoke bombs, computer-ship damage) implement this on their
// component of the ship; the mover asks every such sibling. A ship with none is free.
class ShipStatusSource {
 public:
  virtual ~ShipStatusSource() = default;
  virtual bool ShipIsDead() const { return false; }
  virtual bool ShipIsFrozen() const { return false; }
  virtual bool ShipIsDizzy() const { return false; }
  virtual bool ShipIsSmoked() const { return false; }
  // Not yet dead but its hit points are spent or already on their way out.
  virtual bool ShipIsDoomed() const { return false; }
  // Auto-attacking or damaged less than 10 s ago (map changes into PvE maps).
  virtual bool ShipInActiveCombat() const { return false; }
  // Network-clock seconds since the last damage taken; very large when none.
  virtual double ShipSecondsSinceLastDamage() const { return 1e9; }
  virtual bool ShipIsAutoAttacking() const { return false; }
};

// A route engine other than the lattice (the square-grid family), used only while the
// lattice is switched off. Registered per world; none is registered yet.
class ShipRouteEngine {
 public:
  virtual ~ShipRouteEngine() = default;
  // Fills out with the waypoints from start towards the destination; false on failure.
  virtual bool BuildRoute(ShipMovement& ship, engine::Vec2 start, engine::Vec2 destination, engine::Vec2 clicked,
                          std::vector<engine::Vec2>& out) = 0;
};
struct ShipRouteEngines {
  std::shared_ptr<ShipRouteEngine> squareGrid;
};

// Listeners of the owner's local move requests (the target point).
class LocalMoveEvent {
 public:
  using Listener = std::function<void(engine::Vec3)>;
  // Returns an id for Unsubscribe.
  uint64_t Subscribe(Listener fn) {
    listeners_.push_back({++lastId_, std::move(fn)});
    return lastId_;
  }
  void Unsubscribe(uint64_t id) {
    for (size_t i = 0; i < listeners_.size(); ++i)
      if (listeners_[i].first == id) { listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i)); return; }
  }
  void Raise(engine::Vec3 p) const {
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(p);
  }
  size_t Count() const { return listeners_.size(); }

 private:
  std::vector<std::pair<uint64_t, Listener>> listeners_;
  uint64_t lastId_ = 0;
};

// The waypoint queue of one ship.
class ShipPathFollower {
 public:
  engine::Vec2 CurrentTarget;
  bool HasTarget = false;

  void SetPath(const std::vector<engine::Vec2>& points);
  bool Advance();
  void Clear();
  void CopyRemaining(std::vector<engine::Vec2>& out) const;
  size_t QueuedCount() const { return waypoints_.size(); }

 private:
  std::deque<engine::Vec2> waypoints_;
};

class ShipMovement : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(ShipMovement);

 public:
  ShipMovement();

  // --- configuration ---
  bool acceptPlayerInput = true;
  bool isNpc = false;
  float sailSpeedBonusScale = 0.005f;
  float coordCellSize = 2.0f;
  int microStepsPerCoord = 4;
  float npcWakeDistance = 85.0f;
  float sleepCheckInterval = 0.5f;
  bool neverSleep = false;
  // Path building.
  bool useSeaGridMovement = true;
  int zigzagTightness = 1;
  bool useAstarPathfinding = true;
  bool useAstarForNpc = false;
  bool fallbackToMicroPathIfAstarFails = false;
  float astarWaypointMinDistance = 0.08f;
  bool usePhysicsFallbackPath = true;
  int physicsPathObstacleMask = 0;
  float physicsPathCheckRadius = 0.55f;
  int physicsPathMaxSearchNodes = 160000;
  bool clampBlockedDestinationToNearestFree = true;
  bool exactStopOnClick = false;
  int clickableBlockMask = 0;

  // Client presentation: the click marker (the scene gives the objects).
  bool snapClickToMicroGrid = true;
  engine::Handle<engine::GameObject> targetMarker;
  // Name of the short-lived marker's template (Resources/prefab registry); empty: none.
  std::string clickMarkerPrefab;
  float markerDuration = 0.4f;
  // Client: ships fade out towards the edge of the local player's sight.
  bool enableDistanceFade = true;
  float fadeFullVisibleDistance = 9.0f;
  float fadeInvisibleDistance = 10.0f;
  float fadeSpeed = 9.0f;

  static constexpr double ClientMoveBurstTokens = 4;
  static constexpr double ClientMoveTokensPerSecond = 4.5;
  static constexpr float NpcTickInterval = 0.1f;
  static constexpr int MaxWaypointOpsPerTick = 128;
  static constexpr double MoveBurst = 5;
  static constexpr double MoveRefillPerSecond = 5;
  static constexpr double ThrottleReportSeconds = 10;
  // The physics step the server advances ships at.
  static constexpr float FixedDeltaTime = 0.02f;
  static bool DebugStopLog;

  // --- synchronised (server writes, observers read) ---
  SyncVar<float> speedMultiplier{this, 1.0f};
  SyncVar<float> timedBuffSpeedMultiplier{this, 1.0f};
  SyncVar<float> hpPenaltyMultiplier{this, 1.0f};
  SyncVar<float> trophySpeedMultiplier{this, 1.0f};
  SyncVar<float> skinSpeedMultiplier{this, 1.0f};
  SyncVar<float> slowEffectMultiplier{this, 1.0f};
  SyncVar<float> flatSpeedBonus{this, 0.0f};
  SyncVar<float> microCellsPerSecond{this, 7.0f};
  SyncVar<engine::Vec2> basePos{this, engine::Vec2{}, &ShipMovement::OnBasePosChanged};
  SyncVar<float> castleSpeedBonus{this, 0.0f};
  SyncVar<float> castleDamagedSpeedBonus{this, 0.0f};
  SyncVar<float> skillSpeedBonus{this, 0.0f};

  // --- network interface ---
  TDW_COMMAND(CmdMoveToWorld)(engine::Vec3 worldPos, engine::Vec2 clientVisualPos, uint16_t seq);
  TDW_COMMAND(CmdStopNow)() { StopNow(); }
  TDW_TARGET_RPC(TargetShowRoute)(net::NetworkConnection* target, std::vector<engine::Vec2> points, uint16_t seq);

  // --- server operations ---
  void MoveToWorld(engine::Vec3 p, bool showMarker = false);
  void MoveTo(engine::Vec3 p) { MoveToWorld(p, false); }
  void StopNow();
  void ServerForceStopMovement();
  void ServerClearTargetPosition(engine::Vec3 p);
  void ForceSetPosition(engine::Vec3 p);
  void ServerFreezeNpc(float seconds);
  void SetFacingOnly(engine::Vec2 dir);
  void ServerEchoCurrentRoute();
  bool ServerAllowMoveCommand();
  float ClientLeadAlongPath(engine::Vec2 clientPos) const;
  void TickMove(float dt);
  // One physics step of the server (sleep handling of computer ships, then TickMove).
  void ServerFixedStep(float dt);

  // --- path building ---
  void BuildMovementPathServer(engine::Vec2 start, engine::Vec2 destination, engine::Vec2 clicked);
  engine::Vec2 GetIsoCommitPrefix(engine::Vec2 start, float lookahead, std::vector<engine::Vec2>& prefix);
  void BuildIsoGridPath(engine::Vec2 start, engine::Vec2 routeStart, const std::vector<engine::Vec2>& prefix,
                        engine::Vec2 destination);
  void SetNewPath(const std::vector<engine::Vec2>& points) { pathFollower.SetPath(points); }
  int GetResolvedPhysicsPathMask() const;

  // --- queries ---
  bool IsMoving() const;
  bool IsPerfAsleep() const { return isNpc && npcSleeping; }
  bool IsNpcFrozen() const;
  float SpeedBonusMultiplier() const;
  float DisplaySpeedBonus() const;
  float TotalFlatSpeedBonus() const;
  float GetCurrentMoveSpeed() const;
  float CurrentMoveSpeed() const { return GetCurrentMoveSpeed(); }
  float GetMoveSpeed() const { return GetCurrentMoveSpeed(); }
  float PathGridRadius() const { return std::max(physicsPathCheckRadius, 0.01f); }
  int PathGridMask() const { return GetResolvedPhysicsPathMask(); }
  bool IsClickBlockedByLand(engine::Vec3 p) const;
  engine::Vec2 ServerBasePos() const { return basePos; }
  bool DebugHasWaypoint() const { return pathFollower.HasTarget; }
  engine::Vec2 DebugCurrentWaypoint() const { return pathFollower.CurrentTarget; }
  engine::Vec2 CurrentVisualDir() const;
  bool CurrentIsMoving() const { return IsMoving(); }
  bool CurrentIsDiagonal() const;
  static engine::Vec3 SnapToLattice(engine::Vec3 p);
  MapBox GetMyMapBounds() const;
  static engine::Vec2 Quantize8(engine::Vec2 d);
  void ApplyPosition(engine::Vec2 p);
  void ForceApplyPositionImmediate(engine::Vec2 p);
  // Dead, doomed, frozen, dizzy or smoked: the ship takes no orders (moves, map changes).
  bool ShipRefusesOrders() const;
  // Whether a player registered on this ship's map stands within the wake distance.
  bool AnyPlayerNear() const;

  // --- run-time state ---
  float microCell = 0.5f;
  ShipPathFollower pathFollower;
  uint16_t serverMoveSeq = 0;
  float pendingClientLead = 0;
  engine::Vec2 debugLastDestination;
  double moveTokens = MoveBurst;
  double moveTokensStamp = -1;
  double lastMoveThrottleLog = -999;
  bool npcSleeping = false;
  float nextSleepCheck = 0;
  float npcTickAccum = 0;
  double npcFrozenUntil = 0;
  int astarRequestSerial = 0;

  // Owning client: the last route the server sent (the prediction follows it).
  std::vector<engine::Vec2> clientRoute;
  uint16_t clientRouteSeq = 0;
  int clientRoutesReceived = 0;

  // --- owning client: move requests ---
  // The client's own rate limit (unscaled time) and the number of the last command sent.
  double clientMoveTokens = ClientMoveBurstTokens;
  double clientMoveTokensStamp = -1;
  uint16_t clientMoveSeq = 0;
  // The anchor the last command carried (diagnostics, the movement probe).
  engine::Vec2 clientLastAnchor;
  // Raised by the own click handler before a command goes; the prediction listens.
  LocalMoveEvent OnLocalMoveRequested;
  // Does nothing unless this client owns the ship; otherwise SendMoveCommand.
  void RequestMoveFromClient(engine::Vec3 worldPos);
  // Rate limit, numbering, local route, then CmdMoveToWorld. False when dropped.
  bool SendMoveCommand(engine::Vec3 worldPos);
  bool TryStartLocalRoute(ShipLocalPrediction& prediction, engine::Vec3 worldPos, uint16_t seq);
  bool TryRerouteLocal(ShipLocalPrediction& prediction, engine::Vec3 worldPos, uint16_t seq, engine::Vec2& anchor);
  void SpawnClickMarker(engine::Vec3 markerPoint);
  void HideMarker();
  // The own click handler, every frame on the owning client while acceptPlayerInput.
  void HandleClick();
  // Dead, doomed, frozen, dizzy, smoked, held by repair, or the pointer over the interface.
  bool ClientRefusesInput() const;
  // Centre of the point's micro-cell (halves to even).
  engine::Vec2 SnapToMicro(engine::Vec2 p) const;

  // --- client: distance fade (every sprite of the ship fades at the edge of sight) ---
  static constexpr float FadeEdgeBand = 3;
  // One fade step.
  void ApplyDistanceFade();
  // Applies an alpha to the ship's visuals (renderers and nameplates off when it is ~0).
  void SetDistanceFadeAlpha(float alpha);
  void CacheDistanceFadeRenderers();
  float CurrentDistanceFadeAlpha() const { return currentDistanceFadeAlpha; }
  // The alpha a ship d away aims for, fully seen up to full and gone from gone.
  static float DistanceFadeTarget(float d, float full, float gone);
  float currentDistanceFadeAlpha = 1;
  float lastWrittenFadeAlpha = -1;
  bool fadeVisualsOff = false;
  double nextFadeTick = 0;
  double lastFadeTickTime = -1;
  bool fadeNearEdge = false;
  float fadeStagger = 0;
  struct FadeRenderer {
    engine::Handle<render::SpriteRenderer> renderer;
    float baseAlpha = 1;
    bool ownEffect = false;  // its effect switches it on and off; the fade only scales it
  };
  std::vector<FadeRenderer> fadeRenderers;
  std::vector<engine::Handle<WorldNameplateLock>> fadeNameplates;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnStartServer() override;

 private:
  bool ServerGuard(const char* operation) const;
  bool StatusAny(bool (ShipStatusSource::*q)() const) const;
  void CacheStatusSources() const;
  ShipNetworkSync* Visual() const;
  void ShowIdle();
  void StopLog(const char* reason) const;
  void OnBasePosChanged(const engine::Vec2& oldPos, const engine::Vec2& newPos);
  void SendRouteToOwner(const std::vector<engine::Vec2>& route);
  // The client's lattice search from `from` to the clamped point, into localRoute_; true
  // only when it reached the goal with at least one point.
  bool BuildLocalRoute(engine::Vec2 from, engine::Vec3 p);
  bool LocalRouteAllowed(engine::Vec3 p) const;
  void ClientStart();
  void TickDistanceFade();
  engine::Handle<engine::GameObject> fadeLocalShip_;

  float fixedAccum_ = 0;
  mutable bool statusCached_ = false;
  mutable std::vector<ShipStatusSource*> statusSources_;
  mutable ShipNetworkSync* visual_ = nullptr;
  mutable bool visualCached_ = false;
  // Reused so that a tick and a route build allocate nothing once warm.
  mutable std::vector<engine::Vec2> remaining_;
  std::vector<engine::Vec2> routeOut_;
  std::vector<engine::Vec2> reply_;
  std::vector<engine::Vec2> prefix_;
  // Owning client: the reused local route and re-route prefix, the pending marker hide.
  std::vector<engine::Vec2> localRoute_;
  std::vector<engine::Vec2> turnPrefix_;
  uint64_t markerHideInvoke_ = 0;
};

}  // namespace tdw
