#pragma once
// Server-authoritative movement of every ship (players, computer ships, sea monsters).
// The server owns the position (`basePos`) and a queue of waypoints and advances the ship at
// the physics step. The owning client's input (ShipMovementInput) sends numbered move
// commands; clients draw the ship from the synchronised position through the owner's
// prediction or the remote follower, and fade it with ShipDistanceFade.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/maps/MapBox.h"
#include "game/maps/ShipSpeedFactors.h"
#include "game/player/ShipMotion.h"
#include "game/player/ShipStatusSource.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncVar.h"

namespace tdw {

class ShipLocalPrediction;
class ShipNetworkSync;
class ShipMovement;
class ShipRemoteFollower;
struct IsoSeaGridSettings;

// What a ship's statuses say about orders, read once from all its status sources.
struct ShipOrderStatus {
  bool dead = false;
  bool doomed = false;
  bool frozen = false;
  bool dizzy = false;
  bool smoked = false;

  // The one rule: a dead, doomed, frozen, dizzy or smoked ship takes no orders, neither
  // the owner's clicks nor move commands nor map changes.
  bool RefusesOrders() const { return dead || doomed || frozen || dizzy || smoked; }
  // What the tick stops a ship for. A dizzy ship refuses orders yet sails the course the
  // server gives it; a dead one was stopped when it sank.
  bool HeldStill() const { return frozen || doomed || smoked; }
};

// The movers' diagnostics switch of one world (world.Service<ShipMovementDiagnostics>()):
// player ships log why they stopped, each cause the first time a ship of the world stops
// for it (a thousand players leaving must not write a thousand lines).
struct ShipMovementDiagnostics {
  bool DebugStopLog = true;
  std::vector<std::string> loggedCauses;
};

// The working lists of route builds, one set per world (world.Service<ShipRouteScratch>()):
// ships build their routes one at a time on the world's thread and keep nothing of a build
// but the path they sail, so a ship holds no room of its own for the longest route it ever
// had and a build allocates nothing once the world has built its longest.
struct ShipRouteScratch {
  std::vector<engine::Vec2> remaining;  // a path's points left, copied out of the follower
  std::vector<engine::Vec2> route;      // the route a build returns
  std::vector<engine::Vec2> reply;      // the route the owner is sent, from the ship's place
  std::vector<engine::Vec2> prefix;     // the committed lead a new route starts after
  // Land answers of one square-grid build, by point rounded to hundredths.
  std::unordered_map<uint64_t, bool> seaBlocked;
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

class ShipMovement : public net::NetworkBehaviour, public ShipMotion {
  TDW_NETWORK_BEHAVIOUR(ShipMovement);

 public:
  ShipMovement();

  // --- tuning ---
  // The owning client reads clicks through its ShipMovementInput while this is set.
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
  // Sight: how far this ship sees and is seen. The distance fade applies them; the lookout
  // vision, the fog and targeting read the local ship's.
  bool enableDistanceFade = true;
  float fadeFullVisibleDistance = 9.0f;
  float fadeInvisibleDistance = 10.0f;
  float fadeSpeed = 9.0f;

  static constexpr float NpcTickInterval = 0.1f;
  static constexpr int MaxWaypointOpsPerTick = 128;
  static constexpr double MoveBurst = 5;
  static constexpr double MoveRefillPerSecond = 5;
  static constexpr double ThrottleReportSeconds = 10;
  // The physics step the server advances ships at.
  static constexpr float FixedDeltaTime = 0.02f;
  // How often the position (and the visual state beside it) goes to the ships' observers,
  // and to the owner, whose prediction reconciles against it (0: every send tick). The
  // remote follower sails a trail between the updates.
  static constexpr float ObserverSyncInterval = 0.1f;
  static constexpr float OwnerSyncInterval = 0.0f;
  // A sailing facing that turned by less than this (radians) is left as it was: the
  // mover's direction of a straight leg wobbles by float rounding from tick to tick.
  static constexpr float FacingDeadBand = 0.01f;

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
  // Server: the move orders this ship took (the stress benchmarks count them).
  int64_t serverMoveOrders = 0;
  void MoveTo(engine::Vec3 p) { MoveToWorld(p, false); }
  void StopNow();
  // Stops the ship where it is at once; `cause` says why, for the stop log.
  void ServerForceStopMovement(const char* cause);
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
  // The square-grid route (lattice switched off): SeaGridNav over the map's fine grid.
  void BuildSeaGridPath(engine::Vec2 start, engine::Vec2 destination);
  void SetNewPath(const std::vector<engine::Vec2>& points) { pathFollower.SetPath(points); }
  // Whether a circle of that radius at the point touches the mask (false for an empty mask).
  bool IsSeaWorldBlocked(engine::Vec2 point, int mask, float radius) const;
  int GetResolvedPhysicsPathMask() const;

  // --- queries ---
  // The synchronised speed inputs as one value, and the speed it gives.
  ShipSpeedFactors SpeedFactors() const;
  float GetCurrentMoveSpeed() const { return SpeedFactors().MoveSpeed(); }
  float SpeedBonusMultiplier() const { return SpeedFactors().SpeedBonusMultiplier(); }
  float DisplaySpeedBonus() const { return SpeedFactors().DisplaySpeedBonus(); }
  float TotalFlatSpeedBonus() const { return SpeedFactors().TotalFlatSpeedBonus(); }
  // The statuses of the ship's status sources, and the one rule on orders.
  ShipOrderStatus OrderStatus() const;
  bool ShipRefusesOrders() const { return OrderStatus().RefusesOrders(); }
  bool IsMoving() const;
  bool ShipIsMoving() const override { return IsMoving(); }
  void ServerStopShip(const char* cause) override { ServerForceStopMovement(cause); }
  bool IsPerfAsleep() const { return isNpc && npcSleeping; }
  bool IsNpcFrozen() const;
  float PathGridRadius() const { return std::max(physicsPathCheckRadius, 0.01f); }
  int PathGridMask() const { return GetResolvedPhysicsPathMask(); }
  bool IsClickBlockedByLand(engine::Vec3 p) const;
  engine::Vec2 ServerBasePos() const { return basePos; }
  bool DebugHasWaypoint() const { return pathFollower.HasTarget; }
  engine::Vec2 DebugCurrentWaypoint() const { return pathFollower.CurrentTarget; }
  engine::Vec2 CurrentVisualDir() const;
  bool CurrentIsMoving() const { return IsMoving(); }
  bool CurrentIsDiagonal() const;
  // The current world's lattice node of p unless it is land; p itself with the lattice off.
  static engine::Vec3 SnapToLattice(engine::Vec3 p);
  MapBox GetMyMapBounds() const;
  static engine::Vec2 Quantize8(engine::Vec2 d);
  // The facing to show next: `current` while `next` turned from it by less than the
  // dead-band, else `next`.
  static engine::Vec2 SteadyFacing(engine::Vec2 current, engine::Vec2 next);
  // Centre of the point's micro-cell (halves to even).
  engine::Vec2 SnapToMicro(engine::Vec2 p) const;
  void ApplyPosition(engine::Vec2 p);
  void ForceApplyPositionImmediate(engine::Vec2 p);
  // Whether a player registered on this ship's map stands within the wake distance.
  bool AnyPlayerNear() const;

  // --- run-time state (server) ---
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

  // --- owning client: the last route the server sent (handed to the prediction) ---
  std::vector<engine::Vec2> clientRoute;
  uint16_t clientRouteSeq = 0;
  int clientRoutesReceived = 0;

 protected:
  void Awake() override;
  void Update() override;
  void OnStartServer() override;
  void OnStartClient() override;

 private:
  bool ServerGuard(const char* operation) const;
  bool LatticeOn() const;
  ShipNetworkSync* Visual() const;
  // The client's consumers of the synchronised position, looked up again while missing:
  // every position update asks them.
  ShipLocalPrediction* Prediction() const;
  ShipRemoteFollower* Follower() const;
  void ShowIdle();
  void StopLog(const char* reason, const char* cause = nullptr) const;
  void OnBasePosChanged(const engine::Vec2& oldPos, const engine::Vec2& newPos);
  void SendRouteToOwner(const std::vector<engine::Vec2>& route);

  float fixedAccum_ = 0;
  const IsoSeaGridSettings* lattice_ = nullptr;
  mutable bool statusCached_ = false;
  mutable std::vector<ShipStatusSource*> statusSources_;
  mutable ShipNetworkSync* visual_ = nullptr;
  mutable bool visualCached_ = false;
  mutable engine::Handle<ShipLocalPrediction> prediction_;
  mutable engine::Handle<ShipRemoteFollower> follower_;
  // The world's route working lists (looked up once).
  ShipRouteScratch& Scratch() const;
  mutable ShipRouteScratch* scratch_ = nullptr;
};

}  // namespace tdw
