#include "game/maps/ShipRemoteFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipNetworkSync.h"
#include "net/NetworkIdentity.h"
#include "physics/Rigidbody2D.h"

namespace tdw {

using engine::Vec2;

namespace {
struct FollowerSettings {
  bool useLegacy = false;
};
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

bool ShipRemoteFollower::UseLegacy(const engine::World& world) {
  auto* s = world.FindService<FollowerSettings>();
  return s && s->useLegacy;
}

bool ShipRemoteFollower::UseLegacy() {
  auto* w = engine::World::Current();
  return w && UseLegacy(*w);
}

void ShipRemoteFollower::SetUseLegacy(engine::World& world, bool on) { world.Service<FollowerSettings>().useLegacy = on; }

void ShipRemoteFollower::Awake() {
  lattice_ = &world().Service<IsoSeaGridSettings>();
  mover_ = GetComponent<ShipMovement>();
  sync_ = GetComponent<ShipNetworkSync>();
  // Until positions have come, they are expected at the pace the mover sends them.
  if (auto* mover = mover_.Get()) arrivalGap = std::max(0.0f, mover->syncInterval);
  body_ = GetComponent<physics::Rigidbody2D>();
  identity_ = GetComponent<net::NetworkIdentity>();
  for (auto* sprite : gameObject().GetComponents<RemoteFollowerSprite>()) sprite->RegisterRemoteFollower(this);
  pos = transform().position().xy();
  // Bodies have no interpolation of their own here: the follower places the ship itself.
}

bool ShipRemoteFollower::Inactive() const {
  auto* id = identity_.Get();
  return id && (id->isServer() || id->isOwned());
}

bool ShipRemoteFollower::Follows() const { return isActiveAndEnabled() && !Inactive(); }

bool ShipRemoteFollower::TryGetVisualDir(Vec2& dir) const {
  if (UseLegacy(world()) || !hasVisualDir) return false;
  dir = visualDir;
  return true;
}

float ShipRemoteFollower::TargetRate(bool moving, float t, float v, float buffer) {
  if (!moving) return 1;
  if (t > 0.5f * v + v * buffer) return 1.5f;
  return std::clamp(1 + (t - v * buffer) / std::max(0.05f, 0.6f * v), 0.8f, 1.2f);
}

float ShipRemoteFollower::TrailLength() const {
  float len = 0;
  Vec2 prev = pos;
  for (const Vec2& p : trail) {
    len += (p - prev).Magnitude();
    prev = p;
  }
  return len;
}

void ShipRemoteFollower::OnServerPos(Vec2 p) {
  if (UseLegacy(world())) return;
  // What comes over the wire may be anything; a position that is no point would poison the
  // trail and the lattice snapping for good.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  if (!hasServer) {
    hasServer = true;
    lastServer = pos = p;
    lastServerAt = world().time().time;
    return;
  }
  if ((p - lastServer).SqrMagnitude() <= 1e-10f) return;
  const double now = world().time().time;
  const double gap = now - lastServerAt;
  if (gap > MaxArrivalGap) holdUntil = now + arrivalGap;
  if (gap >= 0 && gap <= MaxArrivalGap) {
    const float g = static_cast<float>(gap);
    arrivalGap = g > 1.5f * arrivalGap ? g : arrivalGap + (g - arrivalGap) * 0.25f;
  }
  lastServerAt = now;
  // A distant observer gets positions a few a second: what the ship sails between two of
  // them, and the follower's lag behind, is no teleport.
  auto* mover = mover_.Get();
  const float v = mover ? std::max(0.0f, mover->GetCurrentMoveSpeed()) : 0.0f;
  const float sailed = v * static_cast<float>(std::clamp(gap, 0.0, static_cast<double>(MaxArrivalGap)));
  const float jump = teleportDistance + sailed;
  if ((p - pos).Magnitude() > jump + v * LagSeconds() || (p - lastServer).Magnitude() > jump) {
    trail.clear();
    pos = p;
    Place(true);
  } else {
    AppendLeg(lastServer, p);
  }
  lastServer = p;
}

bool ShipRemoteFollower::TryOneCornerSplit(Vec2 a, Vec2 b, Vec2 prevLeg) {
  const Vec2 d = b - a;
  const float pa = Vec2::Dot(d, IsoSeaGrid::DirE1);
  const float pb = Vec2::Dot(d, IsoSeaGrid::DirE2);
  if (std::fabs(pa) < 0.004f || std::fabs(pb) < 0.004f) {
    trail.push_back(b);
    return true;
  }
  const Vec2 w1 = a + IsoSeaGrid::DirE1 * pa;
  const Vec2 w2 = a + IsoSeaGrid::DirE2 * pb;
  const Vec2 s1 = IsoSeaGrid::Snap(w1), s2 = IsoSeaGrid::Snap(w2);
  // A corner near a node, with both legs on the node's lines: positions that lie just past
  // two corners would otherwise take the node behind the first for the corner.
  auto onLines = [&](Vec2 corner, Vec2 first, Vec2 second) {
    return std::fabs(Cross(corner - a, first)) < 0.004f && std::fabs(Cross(b - corner, second)) < 0.004f;
  };
  const bool ok1 = (s1 - w1).SqrMagnitude() < 9e-4f && onLines(s1, IsoSeaGrid::DirE1, IsoSeaGrid::DirE2);
  const bool ok2 = (s2 - w2).SqrMagnitude() < 9e-4f && onLines(s2, IsoSeaGrid::DirE2, IsoSeaGrid::DirE1);
  Vec2 corner;
  if (ok1 && ok2) {
    const float sa = pa >= 0 ? 1.0f : -1.0f, sb = pb >= 0 ? 1.0f : -1.0f;
    // Keep the current heading first and turn once.
    corner = Vec2::Dot(prevLeg, IsoSeaGrid::DirE1 * sa) >= Vec2::Dot(prevLeg, IsoSeaGrid::DirE2 * sb) ? s1 : s2;
  } else if (ok1) {
    corner = s1;
  } else if (ok2) {
    corner = s2;
  } else {
    return false;
  }
  trail.push_back(corner);
  trail.push_back(b);
  return true;
}

void ShipRemoteFollower::AppendLeg(Vec2 a, Vec2 b) {
  // The trail's room comes with its first leg: a follower that never smooths a leg (every
  // ship on a server) holds none.
  if (trail.capacity() < TrailRoom) trail.reserve(TrailRoom);
  if (lattice_ && !lattice_->enabled) {
    trail.push_back(b);
    return;
  }
  Vec2 prevLeg = visualDir;
  if (trail.size() >= 2) prevLeg = trail.back() - trail[trail.size() - 2];
  else if (trail.size() == 1) prevLeg = trail.back() - pos;
  if (TryOneCornerSplit(a, b, prevLeg)) return;
  if (prevLeg.SqrMagnitude() > 1e-8f && TryLatticeSteps(a, b, prevLeg, MaxLatticeSteps, true)) return;
  trail.push_back(b);
}

bool ShipRemoteFollower::TryLatticeSteps(Vec2 a, Vec2 b, Vec2 heading, int steps, bool first) {
  const Vec2 along = IsoSeaGrid::NearestLegDir(heading);
  const Vec2 across = Vec2::Dot(b - a, Vec2{along.y, -along.x}) >= 0 ? Vec2{along.y, -along.x} : Vec2{-along.y, along.x};
  for (const Vec2 dir : {along, across}) {
    Vec2 c = IsoSeaGrid::Snap(a);
    // One leg ahead at most: a long step must not skip corners of the heading.
    if (Vec2::Dot(c - a, dir) < 1e-4f) c = IsoSeaGrid::Snap(a + dir * (0.999f * IsoSeaGrid::LegLength()));
    const float ahead = Vec2::Dot(c - a, dir);
    if (std::fabs(Cross(c - a, dir)) >= 0.01f || ahead <= 1e-4f) continue;
    // Past the first leg of the heading, no leg goes beyond what the step asks for that way.
    const bool own = first && dir == along;
    if (!own && ahead > Vec2::Dot(b - a, dir) + 0.01f) continue;
    trail.push_back(c);
    if (TryOneCornerSplit(c, b, dir) || (steps > 1 && TryLatticeSteps(c, b, dir, steps - 1, false))) return true;
    trail.pop_back();
  }
  return false;
}

bool ShipRemoteFollower::IsSmoked() {
  if (!smokeResolved_) {
    smokeResolved_ = true;
    for (const ShipStatusSource* s : gameObject().GetComponents<ShipStatusSource>()) statusSources_.push_back(s);
  }
  for (const ShipStatusSource* s : statusSources_)
    if (s->ShipIsSmoked()) return true;
  return false;
}

void ShipRemoteFollower::Place(bool force) {
  auto* body = body_.Get();
  const bool bodyOff = body && (body->position() - pos).SqrMagnitude() >= 1e-10f;
  const Vec2 here = transform().position().xy();
  if (!force && !bodyOff && (here - pos).SqrMagnitude() < 1e-10f) return;
  if (body) body->MovePosition(pos);
  const float z = transform().position().z;
  transform().SetPosition({pos.x, pos.y, z});
}

void ShipRemoteFollower::RefreshSprite() {
  if (spriteController) spriteController();
}

void ShipRemoteFollower::LateUpdate() {
  // Remote ships are smoothed on clients: a dedicated server's copy leaves the pass.
  if (DedicatedServer::ActiveIn(world())) return StopLateUpdates();
  auto* mover = mover_.Get();
  auto* sync = sync_.Get();
  if (!mover || !sync || Inactive()) return;
  const float dt = world().time().deltaTime;
  if (UseLegacy(world())) {
    LegacyTick(dt);
    return;
  }
  const Vec2 server = mover->basePos;
  OnServerPos(server);
  if (IsSmoked()) {
    trail.clear();
    lastServer = pos = server;
    Place(true);
    RefreshSprite();
    return;
  }
  const bool moving = sync->IsMoving();
  const Vec2 facing = sync->Dir();
  if (!prevSyncMoving && !moving && (facing - prevSyncDir).SqrMagnitude() > 1e-6f && facing.SqrMagnitude() > 1e-12f) {
    visualDir = facing.Normalized();
    hasVisualDir = true;
  }
  prevSyncDir = facing;
  prevSyncMoving = moving;

  const float v = std::max(0.05f, mover->GetCurrentMoveSpeed());
  const float len = TrailLength();
  // Between two positions the server sails on: reckoned at its speed (up to the usual
  // gap), the lead stays level instead of falling and jumping with each position.
  const float since =
      static_cast<float>(std::clamp(world().time().time - lastServerAt, 0.0, static_cast<double>(arrivalGap)));
  const float target = TargetRate(moving, len + (moving ? v * since : 0.0f), v, LagSeconds());
  if (rate < target) rate = std::min(target, rate + 3 * dt);
  else rate = std::max(target, rate - 3 * dt);

  float s = dt * v * rate;
  if (moving) s = std::min(s, std::max(0.0f, len - 0.02f * v));
  if (moving && world().time().time < holdUntil) s = 0;
  const Vec2 before = pos;
  Vec2 moveDir;
  for (int steps = 0; s > 1e-6f && !trail.empty() && steps < MaxTrailStepsPerFrame; ++steps) {
    const Vec2 to = trail.front();
    const Vec2 d = to - pos;
    const float dist = d.Magnitude();
    if (dist <= 1e-5f) {
      trail.erase(trail.begin());
      continue;
    }
    const float step = std::min(s, dist);
    pos += d * (step / dist);
    s -= step;
    moveDir = d;
    if (dist - step <= 1e-6f) {
      pos = to;
      trail.erase(trail.begin());
    }
  }
  if (moveDir.SqrMagnitude() > 1e-6f) {
    visualDir = moveDir.Normalized();
    hasVisualDir = true;
  } else if (!hasVisualDir && facing.SqrMagnitude() > 1e-6f) {
    visualDir = facing.Normalized();
    hasVisualDir = true;
  }
  Place(!(pos == before));
  RefreshSprite();
}

void ShipRemoteFollower::LegacyTick(float dt) {
  auto* mover = mover_.Get();
  auto* sync = sync_.Get();
  const float speed = mover->GetCurrentMoveSpeed();
  const Vec2 facing = sync->Dir();
  if (sync->IsMoving() && facing.SqrMagnitude() > 1e-6f) pos += facing.Normalized() * (speed * dt);
  const Vec2 server = mover->basePos;
  const Vec2 err = server - pos;
  const float e = err.Magnitude();
  if (e > reconcileHardSnapDistance) pos = server;
  else if (e > reconcileDeadzone) pos = Vec2::MoveTowards(pos, server, dt * std::max(0.1f, speed * reconcileSpeedMultiplier));
  Place(true);
}

}  // namespace tdw
