/*
 * Sails a ship on the server along a queue of waypoints and tells clients where it is. A player's
 * order passes a rate limit and a refusal test, is clamped to the map and becomes a route; fixed
 * steps then use up the waypoints and write basePos, the facing and the placed position. The owner
 * is sent the lattice route with the sequence number of its last command, so its prediction can
 * match the two. On a client, a change of basePos places the ship only when neither prediction nor
 * a follower does. The route lists come from one scratch object of the world, so their content
 * holds only within the work on one ship.
 */
#include "game/maps/ShipMovement.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ServerGuard.h"
#include "game/maps/IsoGridBridge.h"
#include "game/maps/MapEvents.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/SeaGridNav.h"
#include "game/maps/SeaNavGrid.h"
#include "game/maps/ShipLocalPrediction.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/ShipRemoteFollower.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkTime.h"
#include "physics/LayerMask.h"
#include "physics/PhysicsScene.h"
#include "physics/Rigidbody2D.h"
#include "util/Rounding.h"

namespace tdw {

using engine::Vec2;
using engine::Vec3;

namespace {
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
std::string VecText(Vec2 v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }
}  // namespace

// --- ShipPathFollower ---

void ShipPathFollower::SetPath(const std::vector<Vec2>& points) {
  // The first point becomes CurrentTarget and is taken out of the queue: for A, B, C the target is
  // A and B, C wait. An empty list leaves HasTarget false and the old CurrentTarget in place, so
  // that value has meaning only while HasTarget is true.
  waypoints_.clear();
  for (const Vec2& p : points) waypoints_.push_back(p);
  HasTarget = !points.empty();
  if (HasTarget) {
    CurrentTarget = waypoints_.front();
    waypoints_.pop_front();
  }
}

bool ShipPathFollower::Advance() {
  if (!waypoints_.empty()) {
    CurrentTarget = waypoints_.front();
    waypoints_.pop_front();
    return true;
  }
  // The last target was used up. CurrentTarget keeps its value, and the false result is what ends
  // the walk in TickMove.
  HasTarget = false;
  return false;
}

void ShipPathFollower::Clear() {
  waypoints_.clear();
  HasTarget = false;
}

// The target being sailed to comes first, then the queue. The ship's own position is not among the
// points, so callers that need a full line start from basePos.
void ShipPathFollower::CopyRemaining(std::vector<Vec2>& out) const {
  out.clear();
  if (!HasTarget) return;
  out.push_back(CurrentTarget);
  for (const Vec2& p : waypoints_) out.push_back(p);
}

// --- life cycle ---

ShipMovement::ShipMovement() {
  syncInterval = ObserverSyncInterval;
  paceByDistance = true;
  ownerSyncInterval = OwnerSyncInterval;
}

ShipRouteScratch& ShipMovement::Scratch() const {
  if (!scratch_) scratch_ = &world().Service<ShipRouteScratch>();
  return *scratch_;
}

void ShipMovement::Awake() {
  lattice_ = &world().Service<IsoSeaGridSettings>();
  // The max keeps a step count of zero or less from dividing by zero or turning the cell negative.
  microCell = coordCellSize / static_cast<float>(std::max(1, microStepsPerCoord));
  basePos = transform().position().xy();
}

void ShipMovement::OnStartServer() {
  // Only ships that are not computer ships are moved to a lattice node at the start; computer
  // ships keep the place they were spawned at.
  if (!isNpc) {
    Vec3 p = SnapToLattice(transform().position());
    transform().SetPosition({p.x, p.y, 0});
  }
  basePos = transform().position().xy();
  pathFollower.Clear();
}

void ShipMovement::OnStartClient() {
  // Ships of others are placed by a follower; computer ships are built without one. The
  // follower plays the synchronised visual state, so a ship without it keeps the plain placing.
  if (isServer() || isOwned() || Follower() || !Visual()) return;
  follower_ = gameObject().AddComponent<ShipRemoteFollower>();
}

void ShipMovement::Update() {
  if (!isServer()) return;
  fixedAccum_ += world().time().deltaTime;
  // A long frame catches up, but never with more than a quarter second of steps.
  fixedAccum_ = std::min(fixedAccum_, 0.25f);
  // The remainder below one step stays in the accumulator for the next frame, so the speed does
  // not depend on the frame rate. Time cut off by the cap above is lost: a frame of one second
  // moves the ship by at most 0.25 seconds.
  while (fixedAccum_ >= FixedDeltaTime) {
    fixedAccum_ -= FixedDeltaTime;
    ServerFixedStep(FixedDeltaTime);
  }
}

bool ShipMovement::ServerGuard(const char* operation) const {
  return RequireServer(*this, "ShipMovement", operation);
}

// The settings pointer is set in Awake; before that the question goes to the world.
bool ShipMovement::LatticeOn() const { return lattice_ ? lattice_->enabled : IsoSeaGrid::Enabled(world()); }

// --- siblings ---

ShipOrderStatus ShipMovement::OrderStatus() const {
  // The sources are gathered once, on the first call, and the flags are then asked afresh on each
  // call. One source reporting a state is enough to set it.
  if (!statusCached_) {
    statusCached_ = true;
    statusSources_ = gameObject().GetComponents<ShipStatusSource>();
  }
  ShipOrderStatus status;
  for (const ShipStatusSource* s : statusSources_) {
    status.dead = status.dead || s->ShipIsDead();
    status.doomed = status.doomed || s->ShipIsDoomed();
    status.frozen = status.frozen || s->ShipIsFrozen();
    status.dizzy = status.dizzy || s->ShipIsDizzy();
    status.smoked = status.smoked || s->ShipIsSmoked();
  }
  return status;
}

ShipNetworkSync* ShipMovement::Visual() const {
  // A flag of its own remembers that the search was made, so a ship without this component is not
  // searched again. Prediction and Follower instead look again while they have found nothing,
  // since a follower can be added later.
  if (!visualCached_) {
    visualCached_ = true;
    visual_ = GetComponent<ShipNetworkSync>();
  }
  return visual_;
}

ShipLocalPrediction* ShipMovement::Prediction() const {
  if (!prediction_) prediction_ = GetComponent<ShipLocalPrediction>();
  return prediction_.Get();
}

ShipRemoteFollower* ShipMovement::Follower() const {
  if (!follower_) follower_ = GetComponent<ShipRemoteFollower>();
  return follower_.Get();
}

void ShipMovement::ShowIdle() {
  // Passing the present facing back keeps the hull turned as it was; only the movement ends.
  if (auto* v = Visual()) v->ServerSetVisualState(v->Dir(), {0, 0}, false, false);
}

void ShipMovement::StopLog(const char* reason, const char* cause) const {
  if (isNpc) return;
  auto& diagnostics = world().Service<ShipMovementDiagnostics>();
  if (!diagnostics.DebugStopLog) return;
  std::string what = reason;
  if (cause) what += std::string(" (") + cause + ")";
  auto& logged = diagnostics.loggedCauses;
  // The list belongs to the world, so a reason is logged once for all its ships together, not once
  // per ship.
  if (std::find(logged.begin(), logged.end(), what) != logged.end()) return;
  logged.push_back(what);
  const Vec2 b = basePos;
  engine::Log::Info("[DurmaTeşhis] {0}: {1} | konum {2} hedef {3} kalan {4:.2f} (bu nedenin sonraki duruşları yazılmaz)",
                    gameObject().name(), what, VecText(b), VecText(debugLastDestination),
                    Vec2::Distance(b, debugLastDestination));
}

// --- commands ---

void ShipMovement::CmdMoveToWorldBody(Vec3 worldPos, Vec2 clientVisualPos, uint16_t seq) {
  // Stored before any test can return, because both the echo and the new route send this number
  // back to the owner.
  serverMoveSeq = seq;
  if (!std::isfinite(worldPos.x) || !std::isfinite(worldPos.y)) return;
  if (!ServerAllowMoveCommand()) return;
  if (ShipRefusesOrders() || IsClickBlockedByLand(worldPos)) {
    // The owner may already be sailing a route it built itself for this click. Sending the route
    // still in force, under the same number, gives it something to return to.
    ServerEchoCurrentRoute();
    return;
  }
  if (auto* profile = GetComponent<PlayerShipProfileOnline>())
    GameEvent<ShipMoveOrdered>::Raise(world(), {static_cast<int>(profile->accountId),
                                                static_cast<const std::string&>(profile->playerName), worldPos.xy()});
  // The lead is measured on the old route, so it must be taken before MoveToWorld replaces that
  // route. It is reset right after, so orders that come from elsewhere on the server build with a
  // lead of zero.
  pendingClientLead = ClientLeadAlongPath(clientVisualPos);
  MoveToWorld(worldPos, false);
  pendingClientLead = 0;
  // A ship repairing without Repairman John stays still: sailing off ends the repair.
  GameEvent<ShipMoveAccepted>::Raise(world(), {&gameObject()});
}

void ShipMovement::TargetShowRouteBody(net::NetworkConnection*, std::vector<Vec2> points, uint16_t seq) {
  clientRoute = std::move(points);
  clientRouteSeq = seq;
  ++clientRoutesReceived;
  if (auto* prediction = Prediction()) prediction->SetRoute(clientRoute, seq);
}

bool ShipMovement::ServerAllowMoveCommand() {
  if (!ServerGuard("ServerAllowMoveCommand")) return false;
  const double now = net::NetworkTime::time();
  // A token bucket: each allowed command costs one token and time refills them up to MoveBurst. At
  // a refill of 10 per second, for example, 0.05 seconds bring back half a token. A negative stamp
  // marks the first use, which must not count the whole time since zero as refill.
  if (moveTokensStamp < 0) moveTokensStamp = now;
  if (now - moveTokensStamp > 0) {
    moveTokens = std::min(MoveBurst, moveTokens + (now - moveTokensStamp) * MoveRefillPerSecond);
    moveTokensStamp = now;
  }
  if (moveTokens >= 1) {
    moveTokens -= 1;
    return true;
  }
  // Only the report is limited to one per ThrottleReportSeconds; the command is refused either
  // way. Without a profile the audit entry carries account 0 and an empty name, and no event is
  // raised.
  if (now - lastMoveThrottleLog > ThrottleReportSeconds) {
    lastMoveThrottleLog = now;
    int accountId = 0;
    std::string name;
    if (auto* profile = GetComponent<PlayerShipProfileOnline>()) {
      accountId = static_cast<int>(profile->accountId);
      name = static_cast<const std::string&>(profile->playerName);
      GameEvent<ShipMoveThrottled>::Raise(world(), {accountId, name});
    }
    ServerAuditLog::Signal("move.throttled", accountId, name,
                           "Hareket komutu hız sınırına takıldı (otomatik/yamalı istemci şüphesi).",
                           AuditSeverity::Warn);
  }
  return false;
}

// Finds the point of the remaining route closest to q and returns its distance from basePos along
// the route. From (0, 0) with (3, 0) and (3, 4) ahead, q = (3.2, 1) lies nearest to (3, 1), which
// gives 3 + 1 = 4 before the cap.
float ShipMovement::ClientLeadAlongPath(Vec2 q) const {
  if (!LatticeOn() || !Finite(q) || !pathFollower.HasTarget) return 0;
  auto& rem = Scratch().remaining;
  pathFollower.CopyRemaining(rem);
  Vec2 a = basePos;
  float walked = 0;
  float bestD = INFINITY;
  float bestArc = 0;
  for (const Vec2& b : rem) {
    const Vec2 ab = b - a;
    const float L = ab.Magnitude();
    float t = 0;
    // A segment with almost no length keeps t at 0, which avoids dividing by zero.
    if (L >= 0.000001f) t = std::clamp(Vec2::Dot(q - a, ab) / (L * L), 0.0f, 1.0f);
    const float d = Vec2::Distance(q, a + ab * t);
    if (d < bestD) {
      bestD = d;
      bestArc = walked + L * t;
    }
    walked += L;
    a = b;
  }
  // A position more than 0.75 off the route says nothing useful about progress along it and counts
  // as no lead.
  if (bestD > 0.75f) return 0;
  // The cap bounds how far ahead a reported position can push the turning point. At speed 5 it is
  // 2 * (2.6 + 0.15) = 5.5 plus one lattice leg.
  const float cap = 2.0f * (GetCurrentMoveSpeed() * 0.52f + 0.15f) + IsoSeaGrid::LegLength();
  return std::clamp(bestArc, 0.0f, cap);
}

// --- sending a ship ---

void ShipMovement::MoveToWorld(Vec3 p, bool) {
  if (!ServerGuard("MoveToWorld")) return;
  // Clamping would let a NaN through, so it is turned away first.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  ++serverMoveOrders;
  const MapBox b = GetMyMapBounds();
  const Vec3 mn = b.min();
  const Vec3 mx = b.max();
  const Vec2 c{std::clamp(p.x, mn.x, mx.x), std::clamp(p.y, mn.y, mx.y)};
  // Kept as the ordered point, even if the route ends short of it; TickMove compares the two when
  // the route runs out.
  debugLastDestination = c;
  BuildMovementPathServer(basePos, c, c);
}

void ShipMovement::ServerEchoCurrentRoute() {
  if (!ServerGuard("ServerEchoCurrentRoute")) return;
  if (isNpc || !connectionToClient() || !LatticeOn()) return;
  ShipRouteScratch& scratch = Scratch();
  pathFollower.CopyRemaining(scratch.remaining);
  scratch.reply.clear();
  // The reply starts at the ship itself, so a ship at rest sends a single point.
  scratch.reply.push_back(basePos);
  scratch.reply.insert(scratch.reply.end(), scratch.remaining.begin(), scratch.remaining.end());
  TargetShowRoute(connectionToClient(), scratch.reply, serverMoveSeq);
}

void ShipMovement::SendRouteToOwner(const std::vector<Vec2>& route) {
  if (isNpc || !connectionToClient()) return;
  TargetShowRoute(connectionToClient(), route, serverMoveSeq);
}

// --- stops and teleports ---

void ShipMovement::StopNow() {
  if (!ServerGuard("StopNow")) return;
  if (pathFollower.HasTarget) StopLog("StopNow");
  pathFollower.Clear();
  ShowIdle();
  ApplyPosition(basePos);
}

void ShipMovement::ServerForceStopMovement(const char* cause) {
  if (!ServerGuard("ServerForceStopMovement")) return;
  if (pathFollower.HasTarget) StopLog("ServerForceStopMovement", cause);
  pathFollower.Clear();
  ShowIdle();
  ForceApplyPositionImmediate(basePos);
}

void ShipMovement::ServerClearTargetPosition(Vec3 p) {
  if (!ServerGuard("ServerClearTargetPosition")) return;
  pathFollower.Clear();
  ShowIdle();
  Vec2 q = SnapToLattice(p).xy();
  // The snapped point is given up only if it is blocked for spawning while the requested one is
  // free. If both are blocked, the snapped one stays.
  if (WorldBlocker::IsSpawnBlocked(q) && !WorldBlocker::IsSpawnBlocked(p.xy())) q = p.xy();
  basePos = q;
  ForceApplyPositionImmediate(q);
}

void ShipMovement::ForceSetPosition(Vec3 p) {
  if (!ServerGuard("ForceSetPosition")) return;
  pathFollower.Clear();
  ShowIdle();
  const Vec2 q = SnapToLattice(p).xy();
  basePos = q;
  ForceApplyPositionImmediate(q);
}

void ShipMovement::ServerFreezeNpc(float seconds) {
  if (!ServerGuard("ServerFreezeNpc")) return;
  // The negated comparison also turns away NaN, which would pass a plain test for zero or less.
  if (!(seconds > 0) || !isNpc || !std::isfinite(seconds)) return;
  // A shorter freeze cannot cut a longer one: frozen until 20, a freeze of 3 seconds at time 10
  // leaves it at 20.
  npcFrozenUntil = std::max(npcFrozenUntil, net::NetworkTime::time() + seconds);
  ServerForceStopMovement("donduruldu");
}

void ShipMovement::SetFacingOnly(Vec2 d) {
  if (!ServerGuard("SetFacingOnly")) return;
  if (!Finite(d) || d.SqrMagnitude() < 0.0001f) return;
  const Vec2 f = Quantize8(d.Normalized());
  if (auto* v = Visual()) v->ServerSetVisualState(f, {0, 0}, f.x != 0 && f.y != 0, false);
}

// --- the tick ---

void ShipMovement::ServerFixedStep(float dt) {
  if (!isNpc) {
    TickMove(dt);
    return;
  }
  const float now = static_cast<float>(world().time().time);
  if (now >= nextSleepCheck) {
    // The random part spreads the checks, so ships that started together do not all search for
    // players in the same step.
    nextSleepCheck = now + sleepCheckInterval + world().random().Value() * 0.2f;
    npcSleeping = !neverSleep && !AnyPlayerNear();
  }
  // A sleeping ship keeps its waypoints and sails on from the same place once a check finds a
  // player near.
  if (npcSleeping) return;
  if (neverSleep) {
    TickMove(dt);
    return;
  }
  npcTickAccum += dt;
  if (npcTickAccum >= NpcTickInterval) {
    // The whole gathered time is passed on, so the slower tick covers the same distance in fewer,
    // longer steps.
    const float step = npcTickAccum;
    npcTickAccum = 0;
    TickMove(step);
  }
}

bool ShipMovement::AnyPlayerNear() const {
  int n = 1, l = 1;
  if (auto* loc = GetComponent<MapLocationOnline>()) {
    n = loc->mapNumber;
    l = loc->mapLayer;
  }
  const Vec2 me = basePos;
  // Squared distances spare the root: with a wake distance of 10, a player at an offset of (6, 8)
  // gives 100 <= 100 and counts as near.
  const float wake2 = npcWakeDistance * npcWakeDistance;
  for (const auto& h : PlayerMapRegistry::GetPlayersOnMap(n, l)) {
    const PlayerStatsOnline* p = h.Get();
    if (p && (p->transform().position().xy() - me).SqrMagnitude() <= wake2) return true;
  }
  return false;
}

void ShipMovement::TickMove(float dt) {
  if (!ServerGuard("TickMove")) return;
  const ShipOrderStatus status = OrderStatus();
  // Frozen ships are stopped and placed on every tick. The other holds below act only while a
  // route exists, so they do it once and then just skip the tick.
  if (status.frozen) {
    ServerForceStopMovement("donmuş");
    return;
  }
  if ((isNpc && IsNpcFrozen()) || status.HeldStill()) {
    if (pathFollower.HasTarget) ServerForceStopMovement(status.smoked ? "sis içinde" : status.doomed ? "batacak" : "donmuş");
    return;
  }
  Vec2 lastDir{};
  if (pathFollower.HasTarget) {
    float step = GetCurrentMoveSpeed() * dt;
    Vec2 pos = basePos;
    // Distance left over at a waypoint is spent on the next segment, so corners cost no time. With
    // a step of 1.0 and a corner 0.3 away, one pass moves 0.3, the next takes the following
    // waypoint, and a third moves the remaining 0.7. The limit on passes bounds the work when many
    // points lie close together.
    for (int ops = 0; step > 0.0001f && ops < MaxWaypointOpsPerTick; ++ops) {
      const Vec2 d = pathFollower.CurrentTarget - pos;
      const float dist = d.Magnitude();
      if (dist <= 0.001f) {
        if (!pathFollower.Advance()) {
          if (Vec2::Distance(pos, debugLastDestination) > 1.0f) {
            // Written early because StopLog prints basePos.
            basePos = pos;
            StopLog("rota hedefe varmadan bitti");
          }
          break;
        }
        continue;
      }
      const float move = std::min(step, dist);
      pos += d * (move / dist);
      step -= move;
      lastDir = d / dist;
    }
    basePos = pos;
  }
  if (auto* v = Visual()) {
    // No movement this tick, whether there was no route or its last point was already reached,
    // shows the ship at rest with its old facing.
    if (lastDir.SqrMagnitude() < 1e-9f) {
      v->ServerSetVisualState(v->Dir(), {0, 0}, false, false);
    } else if (LatticeOn()) {
      v->ServerSetVisualState(SteadyFacing(v->Dir(), lastDir), {0, 0}, true, true);
    } else {
      // The square-grid family picks its own axis facing when it comes; until then the
      // eight-way facing stands in for it.
      const Vec2 f = Quantize8(lastDir);
      v->ServerSetVisualState(f, {0, 0}, std::fabs(lastDir.x) > 0.1f && std::fabs(lastDir.y) > 0.1f, true);
    }
  }
  ApplyPosition(basePos);
}

// --- speed ---

ShipSpeedFactors ShipMovement::SpeedFactors() const {
  ShipSpeedFactors f;
  f.microCell = microCell;
  f.microCellsPerSecond = microCellsPerSecond;
  f.sailSpeedBonusScale = sailSpeedBonusScale;
  f.speedMultiplier = speedMultiplier;
  f.timedBuffSpeedMultiplier = timedBuffSpeedMultiplier;
  f.hpPenaltyMultiplier = hpPenaltyMultiplier;
  f.trophySpeedMultiplier = trophySpeedMultiplier;
  f.skinSpeedMultiplier = skinSpeedMultiplier;
  f.slowEffectMultiplier = slowEffectMultiplier;
  f.flatSpeedBonus = flatSpeedBonus;
  f.castleSpeedBonus = castleSpeedBonus;
  f.castleDamagedSpeedBonus = castleDamagedSpeedBonus;
  f.skillSpeedBonus = skillSpeedBonus;
  return f;
}

// --- queries ---

bool ShipMovement::IsMoving() const {
  auto* v = Visual();
  return v && v->IsMoving();
}

bool ShipMovement::IsNpcFrozen() const { return isNpc && net::NetworkTime::time() < npcFrozenUntil; }

Vec2 ShipMovement::CurrentVisualDir() const {
  auto* v = Visual();
  return v ? v->Dir() : Vec2{0, -1};
}

bool ShipMovement::CurrentIsDiagonal() const {
  auto* v = Visual();
  return v && v->IsDiagonal();
}

int ShipMovement::GetResolvedPhysicsPathMask() const {
  int mask = physicsPathObstacleMask;
  if (clickableBlockMask != 0) mask |= clickableBlockMask;
  return mask | WorldBlocker::LandMask();
}

bool ShipMovement::IsClickBlockedByLand(Vec3 p) const {
  const int mask = GetResolvedPhysicsPathMask();
  // With no layers to test, nothing counts as land.
  if (mask == 0) return false;
  return physics::PhysicsScene::Of(world()).CheckPoint(p.xy(), mask);
}

Vec3 ShipMovement::SnapToLattice(Vec3 p) {
  if (!IsoSeaGrid::Enabled()) return p;
  const Vec2 n = IsoSeaGrid::Snap(p.xy());
  // If the nearest node is blocked the point stays where it was, so snapping does not put a ship
  // onto an obstacle.
  if (WorldBlocker::IsBlocked(n)) return p;
  return {n.x, n.y, p.z};
}

// The map's own box comes first, then the single sea map, and last a fixed square of 5000 by 5000.
MapBox ShipMovement::GetMyMapBounds() const {
  auto* loc = GetComponent<MapLocationOnline>();
  if (loc && MapGridLayout::Instance()) return MapGridLayout::Instance()->GetMapBounds(loc->mapNumber, loc->mapLayer);
  if (auto* sea = OnlineSeaMap::Instance()) return sea->MapBounds();
  return {{0, 0, 0}, {5000, 5000, 0}};
}

Vec2 ShipMovement::SnapToMicro(Vec2 p) const {
  // A tile grid placed in the scene answers first.
  if (auto* bridge = IsoGridBridge::Instance(world())) return bridge->SnapWorldToTileCenter({p.x, p.y, 0}).xy();
  // The fallback covers a cell size of zero or less. With a cell of 0.5, x = 1.3 becomes 2.6
  // cells, rounds to 3 and yields 1.5.
  const float cell = microCell > 0 ? microCell : 0.5f;
  return {static_cast<float>(util::RoundToInt(p.x / cell)) * cell,
          static_cast<float>(util::RoundToInt(p.y / cell)) * cell};
}

// An axis wins when it is more than 2.2 times the other: (1, 0.4) gives (1, 0), while (1, 0.5)
// gives (1, 1). Diagonals are not of unit length, and a zero vector comes out as (1, 1), so
// callers test for zero first.
Vec2 ShipMovement::Quantize8(Vec2 d) {
  const float sx = d.x >= 0 ? 1.0f : -1.0f;
  const float sy = d.y >= 0 ? 1.0f : -1.0f;
  if (std::fabs(d.x) > 2.2f * std::fabs(d.y)) return {sx, 0};
  if (std::fabs(d.y) > 2.2f * std::fabs(d.x)) return {0, sy};
  return {sx, sy};
}

Vec2 ShipMovement::SteadyFacing(Vec2 current, Vec2 next) {
  if (!Finite(current) || current.SqrMagnitude() < 1e-12f || next.SqrMagnitude() < 1e-12f) return next;
  const Vec2 a = current.Normalized(), b = next.Normalized();
  const float cross = a.x * b.y - a.y * b.x;
  // For unit vectors the cross product is the sine of the angle between them, so small changes of
  // course keep the old facing and the hull does not flicker. The dot test is needed because the
  // sine is also near zero for a full reversal.
  if (Vec2::Dot(a, b) > 0 && std::fabs(cross) < std::sin(FacingDeadBand)) return current;
  return next;
}

void ShipMovement::ApplyPosition(Vec2 p) {
  if (auto* body = GetComponent<physics::Rigidbody2D>(); body && body->isKinematic()) {
    // A kinematic body is moved through physics and the transform is left alone here.
    // ForceApplyPositionImmediate writes the transform as well, so the new place can be read at
    // once after a stop or teleport.
    body->MovePosition(p);
    return;
  }
  transform().SetPosition({p.x, p.y, 0});
}

void ShipMovement::ForceApplyPositionImmediate(Vec2 p) {
  if (auto* body = GetComponent<physics::Rigidbody2D>()) body->MovePosition(p);
  transform().SetPosition({p.x, p.y, 0});
}

void ShipMovement::OnBasePosChanged(const Vec2&, const Vec2&) {
  // The owner's prediction and the remote smoothing of other ships take these positions
  // when they come; until then a client places the ship where the server says.
  if (isServer()) return;
  // A predicting owner places its own ship; writing the server's position here would pull it back
  // from the predicted one.
  if (auto* prediction = Prediction(); prediction && prediction->ShouldPredict()) return;
  if (auto* follower = Follower(); follower && follower->Follows()) {
    follower->OnServerPos(basePos);
    return;
  }
  transform().SetPosition({basePos.Value().x, basePos.Value().y, 0});
}

// --- path building ---

void ShipMovement::BuildMovementPathServer(Vec2 start, Vec2 destination, [[maybe_unused]] Vec2 clicked) {
  if (!ServerGuard("BuildMovementPathServer")) return;
  if (LatticeOn()) {
    std::vector<Vec2>& prefix = Scratch().prefix;
    // Must run before Clear, since the prefix is read from the route still being sailed.
    const Vec2 routeStart = GetIsoCommitPrefix(start, pendingClientLead, prefix);
    pathFollower.Clear();
    BuildIsoGridPath(start, routeStart, prefix, destination);
    return;
  }
  pathFollower.Clear();
  if (useSeaGridMovement) {
    BuildSeaGridPath(start, destination);
    return;
  }
  // The outside grid path service and the micro-cell fallback are not built: the ship stays
  // where it is rather than sailing a line the land tests never saw.
  engine::Log::Warning("[ShipMovement] Kafes kapalıyken kullanılacak rota motoru yok; gemi duruyor.");
  ShowIdle();
  ApplyPosition(basePos);
}

bool ShipMovement::IsSeaWorldBlocked(Vec2 point, int mask, float radius) const {
  if (mask == 0) return false;
  return physics::PhysicsScene::Of(world()).CheckCircle(point, radius, mask);
}

void ShipMovement::BuildSeaGridPath(Vec2 s, Vec2 d) {
  if (!ServerGuard("BuildSeaGridPath")) return;
  ShipRouteScratch& scratch = Scratch();
  scratch.seaBlocked.clear();
  const int mask = GetResolvedPhysicsPathMask();
  const float radius = PathGridRadius();
  const MapBox bounds = GetMyMapBounds();
  engine::World& w = world();
  SeaGridNav::RouteRequest q;
  q.fromWorld = s;
  q.destination = d;
  q.isBlocked = [this, &scratch, mask, radius](Vec2 p) {
    // The point is rounded to hundredths and packed into one key: (1.234, -2) becomes 123 in the
    // upper half and -200 in the lower. The casts to 32 bits keep a negative y from spilling its
    // sign into the half of x. The cache is emptied for each route, so obstacles that moved since
    // are tested anew.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(util::RoundToInt(p.x * 100.0f))) << 32) |
                         static_cast<uint32_t>(util::RoundToInt(p.y * 100.0f));
    auto [it, fresh] = scratch.seaBlocked.try_emplace(key, false);
    if (fresh) it->second = IsSeaWorldBlocked(p, mask, radius);
    return it->second;
  };
  // Tests the bare point, while isBlocked tests a circle of the path radius around it.
  q.isSolid = [&w, mask](Vec2 p) { return mask != 0 && physics::PhysicsScene::Of(w).CheckPoint(p, mask); };
  q.searchBounds = bounds;
  q.maxSearchNodes = physicsPathMaxSearchNodes;
  q.zigzagTightness = zigzagTightness;
  q.clampBlockedDestinationToNearestFree = clampBlockedDestinationToNearestFree;
  q.fineGrid = [&w, bounds, radius, mask] { return SeaNavGrid::Get(w, bounds, radius, mask); };
  q.preferAnyAngle = !isNpc;
  scratch.route.clear();
  if (SeaGridNav::BuildRoute(q, scratch.route)) {
    SetNewPath(scratch.route);
    return;
  }
  // The caller has already cleared the old route, so a failed search leaves the ship standing.
  ShowIdle();
  ApplyPosition(basePos);
}

// Picks the point where a new route may branch off the old one and fills prefix with the waypoints
// up to it. The ship first finishes its way to that point, at least lookahead along the route, so
// it does not turn between nodes. Without a route it branches at s with an empty prefix.
Vec2 ShipMovement::GetIsoCommitPrefix(Vec2 s, float lookahead, std::vector<Vec2>& prefix) {
  prefix.clear();
  if (!ServerGuard("GetIsoCommitPrefix")) return s;
  std::vector<Vec2>& remaining = Scratch().remaining;
  pathFollower.CopyRemaining(remaining);
  if (remaining.empty()) return s;
  const float leg = IsoSeaGrid::LegLength();
  float walked = 0;
  Vec2 prev = s;
  for (const Vec2& p : remaining) {
    const float seg = (p - prev).Magnitude();
    // Points that coincide have no direction and would divide by zero below.
    if (seg < 0.00001f) {
      prev = p;
      continue;
    }
    const float need = std::max(lookahead - walked, 0.0f);
    if (need > seg + 0.0001f) {
      prefix.push_back(p);
      walked += seg;
      prev = p;
      continue;
    }
    const Vec2 u = (p - prev) / seg;
    float f = seg;
    // On a lattice direction the branch is the first node at or past the needed distance, counted
    // back from the segment's end. With a leg of 1, 3.4 left and no lead, f = 3.4 - 3 = 0.4; a
    // lead of 1 gives 3.4 - 2 = 1.4. The 0.001 absorbs rounding when the ship is exactly on a
    // node. Off those directions the whole segment is sailed to its end.
    if (Vec2::Dot(u, IsoSeaGrid::NearestLegDir(u)) > 0.999f)
      f = seg - leg * std::floor((seg - need) / leg + 0.001f);
    // The ship, or the last point taken into prefix, already stands on the branching node, so
    // nothing is added.
    if (f <= 0.0001f) return prev;
    // The segment's end is used as it is, since it need not be a node; a point inside the segment
    // is snapped to remove rounding drift.
    const Vec2 q = f >= seg - 0.0001f ? p : IsoSeaGrid::Snap(prev + u * f);
    prefix.push_back(q);
    return q;
  }
  // The lead covers the whole old route, so the new one begins at its end.
  return remaining.back();
}

void ShipMovement::BuildIsoGridPath(Vec2 s, Vec2 r, const std::vector<Vec2>& prefix, Vec2 d) {
  if (!ServerGuard("BuildIsoGridPath")) return;
  IsoSeaGrid::Field& field =
      IsoSeaGrid::GetField(world(), GetMyMapBounds(), PathGridRadius(), GetResolvedPhysicsPathMask());
  bool reached = false;
  // The smaller of the ship's own search limit and the server's budget applies.
  const int budget = std::min(physicsPathMaxSearchNodes, IsoSeaGrid::ServerBudget);
  ShipRouteScratch& scratch = Scratch();
  std::vector<Vec2>& route = scratch.route;
  std::vector<Vec2>& reply = scratch.reply;
  bool ok = IsoSeaGrid::BuildRoute(field, r, nullptr, d, budget, route, reached);
  if (!reached) StopLog(ok ? "rota hedefe ulaşmıyor (en yakın noktaya)" : "rota kurulamadı");
  if (!ok) route.clear();
  // Even when the search fails, the committed points are still sailed, so the ship comes to rest
  // at the branching point instead of halting between nodes.
  if (!prefix.empty()) {
    route.insert(route.begin(), prefix.begin(), prefix.end());
    ok = true;
  }
  reply.clear();
  if (ok && !route.empty()) {
    SetNewPath(route);
    // The owner's copy begins at the ship's position, which the waypoint queue leaves out.
    reply.push_back(s);
    reply.insert(reply.end(), route.begin(), route.end());
    SendRouteToOwner(reply);
    return;
  }
  ShowIdle();
  ApplyPosition(basePos);
  // Cleared again here: the lists are the world's, and a stop may move other ships.
  reply.clear();
  SendRouteToOwner(reply);
}

}  // namespace tdw
