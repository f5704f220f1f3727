/*
 * Moves the owning client's ship ahead of the server's updates and keeps it close to them. A
 * route, guessed locally or sent by the server, goes through ApplyRoute and becomes a polyline
 * with running lengths in arc_; routeCursor is the distance travelled along it. Each LateUpdate
 * lets TickRoute advance the cursor, at a rate set by the lead over the server's position
 * projected onto the same line. Without a usable route the ship moves along the server's direction
 * or a short initial guess and is drawn back to the server's position. The facing is worked out
 * last, from the movement of that frame.
 */
#include "game/maps/ShipLocalPrediction.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/LocalMoveEvent.h"
#include "game/maps/ShipNetworkSync.h"
#include "net/NetworkTime.h"
#include "physics/Rigidbody2D.h"

namespace tdw {

using engine::Vec2;
using engine::Vec3;

namespace {
// Distances in world units, the settle time in seconds. After a new route the settle time keeps
// TickRoute from judging it by a server state that may still belong to the previous one.
constexpr float kMatchTolerance = 0.05f;
constexpr float kProjectFar = 0.6f;
constexpr float kServerOffRoute = 0.75f;
constexpr double kRouteSettle = 0.3;
}  // namespace

// --- life cycle ---

ShipPredictionShared& ShipLocalPrediction::Shared(engine::World& world) {
  return world.Service<ShipPredictionShared>();
}

void ShipLocalPrediction::Awake() {
  // Taken once here; SetRoute and LateUpdate use the pointer without a test, so Awake has to come
  // first.
  shared_ = &Shared(world());
  predictedPos = transform().position().xy();
  lastServerPos = predictedPos;
}

ShipMovement* ShipLocalPrediction::Mover() const {
  // Looked up on first use and again after a failed lookup, so a component added later is still
  // found. The result can be null.
  if (!mover_) mover_ = GetComponent<ShipMovement>();
  return mover_.Get();
}

ShipNetworkSync* ShipLocalPrediction::Sync() const {
  if (!sync_) sync_ = GetComponent<ShipNetworkSync>();
  return sync_.Get();
}

void ShipLocalPrediction::Subscribe() {
  // Called from OnEnable, Start and every predicting frame, so a live subscription must end it
  // here, or one request would be handled several times.
  if (subscription_ != 0 && subscribedTo_) return;
  if (auto* input = GetComponent<LocalMoveSource>()) {
    subscription_ = input->LocalMoveRequests().Subscribe([this](Vec3 p) { OnMoveRequested(p); });
    subscribedTo_ = dynamic_cast<engine::Component*>(input);
    source_ = input;
  }
}

void ShipLocalPrediction::OnEnable() { Subscribe(); }

// A template may add the input after the prediction: by the first frame both are there.
void ShipLocalPrediction::Start() { Subscribe(); }

void ShipLocalPrediction::OnDisable() {
  // source_ is a plain pointer, so it is used only while subscribedTo_ still holds the component.
  // Clearing all three lets the next OnEnable subscribe afresh.
  if (subscribedTo_ && subscription_ != 0) source_->LocalMoveRequests().Unsubscribe(subscription_);
  subscription_ = 0;
  subscribedTo_.Reset();
  source_ = nullptr;
}

void ShipLocalPrediction::OnStartAuthority() {
  // The networking layer has no transform synchronisation and bodies are not interpolated,
  // so there is nothing to switch off; the prediction starts where the server has the ship.
  if (!ShouldPredict()) return;
  // Position and change time are set together, so that the server's silence is counted from now.
  predictedPos = ServerPos();
  lastServerPos = predictedPos;
  lastServerChangeTime = Now();
}

// A host is server and owner at once and does not predict: its ship already is the server's.
bool ShipLocalPrediction::ShouldPredict() const { return enablePrediction && isOwned() && !isServer(); }

Vec2 ShipLocalPrediction::ServerPos() const {
  const ShipMovement* m = Mover();
  // Without a mover the prediction stands in for the server, so the error between them is zero.
  return m ? static_cast<Vec2>(m->basePos) : predictedPos;
}

float ShipLocalPrediction::Speed() const {
  const ShipMovement* m = Mover();
  return m ? m->GetCurrentMoveSpeed() : 0.0f;
}

// Unscaled time, so timeouts run on when game time is slowed or paused; the movement itself uses
// deltaTime.
double ShipLocalPrediction::Now() const { return world().time().unscaledTime; }

// What the mover asks too: the ship's statuses (the hit points know the smoke).
bool ShipLocalPrediction::ShipSmoked() const {
  for (const ShipStatusSource* s : gameObject().GetComponents<ShipStatusSource>())
    if (s->ShipIsSmoked()) return true;
  return false;
}

void ShipLocalPrediction::PlaceShip(Vec2 p) {
  if (auto* body = GetComponent<physics::Rigidbody2D>(); body && body->isKinematic()) body->MovePosition(p);
  const Vec3 cur = transform().position();
  transform().SetPosition({p.x, p.y, cur.z});
}

// --- route geometry ---

Vec2 ShipLocalPrediction::PointAt(float s) const {
  // Turns a distance along the route into a point, clamped to both ends. With arc_ 0, 3, 5 and s =
  // 4 it takes the second segment at t = (4 - 3) / 2 = 0.5.
  if (route.empty()) return predictedPos;
  if (route.size() < 2) return route.back();
  const size_t last = route.size() - 2;
  for (size_t i = 0; i <= last; ++i) {
    const float a = arc_[i], len = arc_[i + 1] - arc_[i];
    if (s <= arc_[i + 1] || i == last) {
      // Repeated points make a segment of no length; its end is returned instead of dividing by
      // it.
      if (len < 1e-6f) return route[i + 1];
      const float t = std::clamp((s - a) / len, 0.0f, 1.0f);
      return route[i] + (route[i + 1] - route[i]) * t;
    }
  }
  return route.back();
}

float ShipLocalPrediction::Project(Vec2 p, float& offset) const {
  // Returns the distance along the route of the point nearest to p, and in offset how far p is
  // from it. On a route from (0,0) to (4,0), p = (1,0.5) gives t = 4 / 16 = 0.25, distance 1 and
  // offset 0.5. Of equally near segments the earlier wins.
  offset = route.empty() ? 1e30f : Vec2::Distance(p, route.front());
  float best = 0;
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    const Vec2 a = route[i], ab = route[i + 1] - a;
    const float len = arc_[i + 1] - arc_[i];
    float t = 0;
    if (len >= 1e-6f) t = std::clamp(Vec2::Dot(p - a, ab) / ab.SqrMagnitude(), 0.0f, 1.0f);
    const float d = Vec2::Distance(p, a + ab * t);
    if (i == 0 || d < offset) {
      offset = d;
      best = arc_[i] + t * len;
    }
  }
  return best;
}

Vec2 ShipLocalPrediction::SegmentDirAt(float s) const {
  // Past the end the last usable segment's direction holds; a route without one gives a zero
  // vector.
  Vec2 lastDir{};
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    const float len = arc_[i + 1] - arc_[i];
    if (len <= 1e-5f) continue;
    lastDir = (route[i + 1] - route[i]) / len;
    if (arc_[i + 1] >= s - 1e-5f) return lastDir;
  }
  return lastDir;
}

float ShipLocalPrediction::NextNodeS() const {
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    // Segments that end behind the cursor are passed over; the tolerance keeps a node the ship is
    // standing on.
    if (arc_[i + 1] < routeCursor - 1e-4f) continue;
    const float e = std::max(0.0f, routeCursor - arc_[i]);
    float d = arc_[i + 1] - arc_[i];
    if (d > 1e-5f) {
      const Vec2 dir = (route[i + 1] - route[i]) / d;
      // On a segment along a grid direction the ship may also turn between its ends, at nodes one
      // leg apart counted back from the segment's end. With a length of 10, a leg of 3 and the
      // ship at 2.5, floor(7.5 / 3) = 2 legs remain, so the next node is at 10 - 6 = 4. Other
      // segments offer only their end.
      if (Vec2::Dot(dir, IsoSeaGrid::NearestLegDir(dir)) > 0.999f) {
        const float leg = IsoSeaGrid::LegLength();
        d = d - leg * std::floor((d - e) / leg + 0.001f);
      }
    }
    // The maximum keeps rounding from putting the node behind the ship.
    return arc_[i] + std::max(e, d);
  }
  return cachedRouteLength;
}

float ShipLocalPrediction::LeadWindow(float speed, double rtt) {
  // The lead to allow for grows with speed and delay; above 0.4 s the delay adds no more. Speed 2
  // and rtt 0.1 give 2 * 0.22 + 0.15 = 0.59.
  return speed * (static_cast<float>(std::min(rtt, 0.4)) + 0.12f) + 0.15f;
}

float ShipLocalPrediction::TargetRate(float lead, float speed, double rtt) {
  const float e = LeadWindow(speed, rtt);
  // Half a window of lead runs at rate 1. No lead gives 1.25, a full window 0.75, and beyond two
  // windows the ship waits; more than 0.5 behind, it hurries at 1.5.
  if (lead < -0.5f) return 1.5f;
  if (lead > 2 * e) return 0.0f;
  return std::clamp(1.0f - (lead - 0.5f * e) / (2 * e), 0.75f, 1.25f);
}

// --- routes ---

void ShipLocalPrediction::DropRoute() {
  // routeNext = -1 marks that there is no route. routeCursor is left as it is, and the vectors
  // keep their memory for the next route.
  route.clear();
  arc_.clear();
  routeNext = -1;
  cachedRouteLength = 0;
}

void ShipLocalPrediction::ApplyRoute(const std::vector<Vec2>& points) {
  // Read before DropRoute wipes them: the distance still to go is what links the old route to the
  // new one.
  const bool hadRoute = routeNext >= 0 && route.size() >= 2;
  const float remaining = cachedRouteLength - routeCursor;
  lastApplyMatchedRemaining = false;
  if (&points == &route) return;  // re-applying the followed route changes nothing
  DropRoute();
  if (points.size() < 2 || !ShouldPredict()) return;
  // Room for a long route once the ship first predicts one, so that the next routes reuse it;
  // a ship that never predicts (every ship on a server, the others' on a client) holds none.
  if (route.capacity() < RouteRoom) {
    route.reserve(std::max(RouteRoom, points.size()));
    arc_.reserve(std::max(RouteRoom, points.size()));
  }
  route.assign(points.begin(), points.end());
  arc_.resize(route.size());
  arc_[0] = 0;
  for (size_t i = 1; i < route.size(); ++i) arc_[i] = arc_[i - 1] + Vec2::Distance(route[i - 1], route[i]);
  cachedRouteLength = arc_.back();
  bool matched = false;
  if (hadRoute) {
    // Routes to the same goal may start at different points, so they are compared from the end.
    // With 6 still to go and a new length of 7 the cursor becomes 1, if that point lies within
    // 0.05 of the ship. A negative value means the new route is shorter than what was left.
    const float s = cachedRouteLength - remaining;
    if (s >= 0 && Vec2::Distance(PointAt(s), predictedPos) <= kMatchTolerance) {
      routeCursor = s;
      matched = true;
    }
  }
  if (!matched) {
    float off = 0;
    const float s = Project(predictedPos, off);
    // Otherwise the ship joins at the nearest point, or at the start when the route is more than
    // 0.6 away.
    routeCursor = off > kProjectFar ? 0.0f : s;
  }
  lastApplyMatchedRemaining = matched;
  // Rate, guess and hold belonged to the previous route and must not slow or stop this one.
  routeRate = 1;
  routeNext = 1;
  initialGuessTimeLeft = 0;
  routeSetTime = Now();
  holdActive = false;
}

void ShipLocalPrediction::SetRoute(const std::vector<Vec2>& points, uint16_t seq) {
  if (!awaitingServerRoute) {
    ApplyRoute(points);
    return;
  }
  // An answer to an earlier request must not replace the newer local route; the wait goes on.
  if (SeqBefore(seq, awaitingSeq)) return;
  awaitingServerRoute = false;
  ApplyRoute(points);
  if (lastApplyMatchedRemaining) ++shared_->DebugRouteConfirmed;
  else ++shared_->DebugRouteChanged;
}

void ShipLocalPrediction::SetLocalRoute(const std::vector<Vec2>& points, uint16_t seq) {
  if (!ShouldPredict()) return;
  ApplyRoute(points);
  // A route too short to follow was dropped, so there is nothing to wait for.
  if (routeNext < 0) return;
  awaitingServerRoute = true;
  awaitingSeq = seq;
  // Two round trips and a margin: rtt 0.1 waits 0.55 s, and the limits are 0.5 and 1.5 s. After
  // that TickRoute goes back to comparing with the server.
  awaitingServerUntil = Now() + std::clamp(2 * net::NetworkTime::rtt() + 0.35, 0.5, 1.5);
}

bool ShipLocalPrediction::IsIdleAt(Vec2 serverPos) const {
  const ShipNetworkSync* sync = Sync();
  if (!ShouldPredict()) return false;
  // Without a sync component the server counts as standing; a route followed to its end counts as
  // idle too.
  if (sync && sync->IsMoving()) return false;
  if (routeNext >= 0 && route.size() >= 2 && routeCursor < cachedRouteLength - 0.001f) return false;
  return Vec2::Distance(predictedPos, serverPos) <= 0.05f;
}

bool ShipLocalPrediction::TryGetTurnNode(std::vector<Vec2>& prefix, Vec2& node) const {
  // On failure the caller gets an empty prefix and the predicted position as node.
  prefix.clear();
  node = predictedPos;
  if (!ShouldPredict() || routeNext < 0 || route.size() < 2) return false;
  if (routeCursor >= cachedRouteLength - 0.001f) return false;
  const float s = NextNodeS();
  node = PointAt(s);
  const Vec2 snapped = IsoSeaGrid::Snap(node);
  // A node within 0.02 of a grid point is put exactly on it, so that a route starting there begins
  // on the grid.
  if ((snapped - node).SqrMagnitude() < 4e-4f) node = snapped;
  prefix.push_back(predictedPos);
  // Corners strictly between ship and node keep the prefix on the route; the tolerances, and the
  // test below, avoid legs of no length.
  for (size_t i = 0; i < route.size(); ++i)
    if (arc_[i] > routeCursor + 1e-4f && arc_[i] < s - 1e-4f) prefix.push_back(route[i]);
  if ((node - predictedPos).SqrMagnitude() > 1e-8f) prefix.push_back(node);
  return true;
}

void ShipLocalPrediction::HoldAtNextNodeUntilRoute() {
  if (!ShouldPredict() || routeNext < 0 || route.size() < 2) return;
  holdS = NextNodeS();
  holdActive = true;
  // The hold ends by itself if no route comes: after 0.3 s at rtt 0.1, and after 0.6 s at the
  // latest. A new route lifts it earlier.
  holdUntil = Now() + std::min(1.5 * net::NetworkTime::rtt() + 0.15, 0.6);
}

void ShipLocalPrediction::SnapToServerNow() {
  const ShipNetworkSync* sync = Sync();
  if (!ShouldPredict()) return;
  // Everything that could carry the ship on is cleared, or the next frame would move it away from
  // the server's position again.
  awaitingServerRoute = false;
  DropRoute();
  holdActive = false;
  routeCursor = 0;
  routeRate = 1;
  initialGuessTimeLeft = 0;
  initialGuessDir = {};
  const Vec2 p = ServerPos();
  predictedPos = p;
  lastServerPos = p;
  lastServerChangeTime = Now();
  // Side() shifts only the placed ship; predictedPos stays comparable with ServerPos().
  PlaceShip(p + (sync ? sync->Side() : Vec2{}));
}

bool ShipLocalPrediction::TryGetVisualDir(Vec2& dir) const {
  if (!ShouldPredict() || !hasVisualDir) return false;
  dir = visualDir;
  return true;
}

void ShipLocalPrediction::OnMoveRequested(Vec3 target) {
  if (!ShouldPredict()) return;
  predictedPos = transform().position().xy();
  const Vec2 d = target.xy() - predictedPos;
  // Lets the ship set off before the server answers. A target within 0.01 gives no direction, so
  // the ship stays where it is.
  initialGuessDir = d.Magnitude() <= 0.01f ? Vec2{} : d.Normalized();
  initialGuessTimeLeft = InitialGuessDuration;
}

// --- the frame ---

bool ShipLocalPrediction::TickRoute(Vec2 serverPos, float dt, float speed) {
  const ShipNetworkSync* sync = Sync();
  if (routeNext < 0 || route.size() < 2) return false;
  const double now = Now();
  float off = 0;
  // The server's position is measured along the same route, so that lead is one signed distance:
  // positive when the prediction is ahead.
  const float sP = Project(serverPos, off);
  DebugMode = "route";
  DebugLead = routeCursor - sP;
  DebugServerOff = off;
  if (awaitingServerRoute) {
    // While waiting, the server may still follow the old route, so the cursor runs at plain speed
    // without comparison. Once the time is up, the checks below apply in the same frame.
    if (now > awaitingServerUntil) {
      awaitingServerRoute = false;
    } else {
      DebugMode = "route-local";
      routeRate = 1;
      routeCursor = std::min(cachedRouteLength, routeCursor + speed * dt);
      // A hold asked for by a newer request stops the older local route at its node too.
      if (holdActive) {
        routeCursor = std::min(routeCursor, holdS);
        if (now >= holdUntil) holdActive = false;
      }
      predictedPos = PointAt(routeCursor);
      return true;
    }
  }
  // A server this far off follows another route; returning false hands the frame to dead
  // reckoning.
  if (off > kServerOffRoute && now - routeSetTime > kRouteSettle) {
    DropRoute();
    return false;
  }
  const float lead = routeCursor - sP;
  const float target = TargetRate(lead, speed, net::NetworkTime::rtt());
  // The rate changes by at most 2 per second, so going from 1 to 0.75 takes 0.125 s and the speed
  // does not jump.
  routeRate = engine::mathf::MoveTowards(routeRate, target, 2 * dt);
  const bool serverMoving = sync && sync->IsMoving();
  // The server has stopped, so the cursor slides to its place on the route, forwards or backwards,
  // at one and a half times the speed.
  if (!serverMoving && now - routeSetTime > kRouteSettle) {
    DebugMode = "route-stopped";
    routeCursor = engine::mathf::MoveTowards(routeCursor, sP, 1.5f * speed * dt);
  } else {
    // Too far behind to catch up by rate alone; the cursor jumps to the server's place.
    if (lead < -1.5f) routeCursor = sP;
    routeCursor = std::min(cachedRouteLength, routeCursor + speed * routeRate * dt);
    if (holdActive) {
      routeCursor = std::min(routeCursor, holdS);
      if (now >= holdUntil) holdActive = false;
    }
  }
  predictedPos = PointAt(routeCursor);
  return true;
}

void ShipLocalPrediction::LateUpdate() {
  // Prediction is the owning client's: a dedicated server's copy leaves the pass.
  if (DedicatedServer::ActiveIn(world())) return StopLateUpdates();
  if (!ShouldPredict()) return;
  Subscribe();
  if (!Mover()) return;
  ShipNetworkSync* sync = Sync();
  // In smoke prediction stops: each such frame puts the ship on the server's position and leaves
  // the facing alone.
  if (ShipSmoked()) {
    SnapToServerNow();
    return;
  }
  const float dt = world().time().deltaTime;
  const double now = Now();
  const float speed = Speed();
  const bool syncMoving = sync && sync->IsMoving();
  const Vec2 syncDir = sync ? sync->Dir() : Vec2{};

  Vec2 guess{};
  // Movement reported by the server replaces the initial guess for good; until then the guess runs
  // for its set duration.
  if (syncMoving) {
    guess = syncDir.Normalized();
    initialGuessTimeLeft = 0;
  } else if (initialGuessTimeLeft > 0) {
    guess = initialGuessDir;
    initialGuessTimeLeft -= dt;
  }

  const Vec2 P = ServerPos();
  // Notes when the server's position last changed, which the silence test below needs.
  if ((P - lastServerPos).SqrMagnitude() > 1e-8f) {
    lastServerPos = P;
    lastServerChangeTime = now;
  }

  DebugMode = "dead-reckon";
  // Kept from before the step, because UpdateVisualDir judges the facing by what moved in this
  // frame.
  const Vec2 oldPos = predictedPos;
  const float oldCursor = routeCursor;

  if (TickRoute(P, dt, speed)) {
    // While a local route awaits its answer the distance to the server is expected, so the hard
    // snap waits as well.
    if (!awaitingServerRoute && Vec2::Distance(predictedPos, P) > reconcileHardSnapDistance) {
      DropRoute();
      predictedPos = P;
    }
    PlaceShip(predictedPos);
  } else {
    const bool silent =
        syncMoving && shared_->HoldWhenServerSilent && now - lastServerChangeTime > static_cast<double>(maxServerSilenceSeconds);
    // A server that reports movement but sends no new position for too long freezes the ship,
    // rather than letting the guess carry it on.
    if (!silent) {
      if (guess.SqrMagnitude() > 1e-4f) predictedPos += guess * (speed * dt);
      const float err = Vec2::Distance(predictedPos, P);
      if (err > reconcileHardSnapDistance) {
        predictedPos = P;
      } else {
        // In motion some error is normal delay and is left alone; at rest the ship closes in to
        // 0.001. The minimum speed of 0.1 lets a ship of speed 0 get there too.
        const float deadzone = syncMoving ? reconcileDeadzone : 0.001f;
        if (err > deadzone)
          predictedPos = Vec2::MoveTowards(predictedPos, P, dt * std::max(0.1f, speed * reconcileSpeedMultiplier));
      }
    }
    PlaceShip(predictedPos + (sync ? sync->Side() : Vec2{}));
  }

  UpdateVisualDir(routeNext >= 0 && route.size() >= 2, oldCursor, routeCursor, oldPos);
  // Stored after UpdateVisualDir, which compares them with the current values to spot a turn in
  // place. The sprite callback then sees the finished position and facing.
  prevSyncDir = syncDir;
  prevSyncMoving = syncMoving;
  if (spriteController) spriteController();
}

void ShipLocalPrediction::UpdateVisualDir(bool routeFollowed, float oldCursor, float newCursor, Vec2 oldPos) {
  const ShipNetworkSync* sync = Sync();
  const bool syncMoving = sync && sync->IsMoving();
  const Vec2 syncDir = sync ? sync->Dir() : Vec2{};
  // A turn in place: the ship stood and stands, yet the server turned it.
  if (!prevSyncMoving && !syncMoving && (syncDir - prevSyncDir).SqrMagnitude() > 1e-6f) {
    const Vec2 n = syncDir.Normalized();
    if (n.SqrMagnitude() > 0) {
      visualDir = n;
      hasVisualDir = true;
    }
  }
  Vec2 candidate{};
  // Sampled just short of the new cursor, so a ship that ends exactly on a corner keeps the leg it
  // came by: from 2 to 3 the sample is 2.999. A cursor sliding back gives no candidate, so the
  // ship does not flip round.
  if (routeFollowed && newCursor - oldCursor > 1e-5f)
    candidate = SegmentDirAt(oldCursor + (newCursor - oldCursor) * 0.999f);
  else if (!routeFollowed && syncMoving && (predictedPos - oldPos).SqrMagnitude() > 1e-10f)
    candidate = syncDir.Normalized();
  if (candidate.SqrMagnitude() > 1e-6f) {
    visualDir = candidate;
    hasVisualDir = true;
  } else if (!hasVisualDir) {
    // Until a first direction is known the server's serves as a start; a zero one leaves
    // TryGetVisualDir returning false.
    const Vec2 n = syncDir.Normalized();
    if (n.SqrMagnitude() > 1e-6f) {
      visualDir = n;
      hasVisualDir = true;
    }
  }
}

}  // namespace tdw
