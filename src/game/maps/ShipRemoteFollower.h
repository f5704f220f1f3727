#pragma once
// Shows a ship this client does not own. The server sends only positions, a few a second; the
// follower turns them into a trail of lattice corners and sails it a little behind the server,
// speeding up or slowing down with how far behind it is (the trail buffered, and what the
// server has sailed since its last position, reckoned), and jumps when the ship teleports. A
// legacy mode (a load-test probe's switch, per world) reckons along the synchronised facing
// instead. Nothing on the server or for the own ship (the prediction moves that one).
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace tdw {

class ShipMovement;
class ShipNetworkSync;
class ShipRemoteFollower;
class ShipStatusSource;

// The hull sprite's facing on the same ship (the client's view of the ship implements it):
// a follower that wakes after it links itself, so the sprite reads the direction it sails.
class RemoteFollowerSprite {
 public:
  virtual void RegisterRemoteFollower(ShipRemoteFollower* follower) = 0;

 protected:
  ~RemoteFollowerSprite() = default;
};
struct IsoSeaGridSettings;
namespace physics {
class Rigidbody2D;
}
namespace net {
class NetworkIdentity;
}

class ShipRemoteFollower : public engine::Component {
 public:
  using Vec2 = engine::Vec2;

  // Legacy mode for every follower of the world (set by the load-test bot's switches).
  static bool UseLegacy(const engine::World& world);
  static bool UseLegacy();
  static void SetUseLegacy(engine::World& world, bool on);

  float bufferSeconds = 0.12f;
  float teleportDistance = 2;
  float reconcileHardSnapDistance = 2;
  float reconcileSpeedMultiplier = 1.5f;
  float reconcileDeadzone = 0.25f;

  static constexpr int MaxTrailStepsPerFrame = 64;
  // Positions of a distant observer come a few tenths of a second apart: a staircase course
  // holds a corner every leg or two.
  static constexpr int MaxLatticeSteps = 6;

  // Takes one server position (the mover's base-position hook and the frame update call it).
  void OnServerPos(Vec2 serverPos);
  bool TryGetVisualDir(Vec2& dir) const;
  // The sprite facing it refreshes (whichever of the two wakes second links them).
  std::function<void()> spriteController;
  // Whether this follower places the ship (enabled, on a client, for a ship it does not own).
  bool Follows() const;

  // The playback rate the follower aims for with trailLength of trail buffered (v = speed).
  static float TargetRate(bool moving, float trailLength, float speed, float bufferSeconds);
  float TrailLength() const;
  // How far behind the server the follower aims to be, in seconds: the buffer, and half
  // the time between two positions (what the server sails meanwhile, on average); where
  // positions come further apart than the buffer (a distant observer's few a second), the
  // whole gap with half the buffer to spare, so the trail never runs out before the next.
  float LagSeconds() const { return bufferSeconds + std::max(0.5f * arrivalGap, arrivalGap - 0.5f * bufferSeconds); }

  Vec2 pos;
  std::vector<Vec2> trail;
  // The trail's room once the follower first smooths a leg (none before).
  static constexpr size_t TrailRoom = 32;
  Vec2 lastServer;
  bool hasServer = false;
  // When lastServer came (the world's clock), and the usual time between two positions
  // of a sailing ship (a running mean that takes a gap of more than half as long
  // again at once, so a ship that falls to a slower pace is not sailed dry; pauses longer than MaxArrivalGap left out).
  double lastServerAt = 0;
  float arrivalGap = 0;
  static constexpr float MaxArrivalGap = 0.5f;
  // A ship that sets off after a pause is held until the next position is due: with
  // positions a few tenths of a second apart it would otherwise sail the first short leg
  // and stand waiting.
  double holdUntil = 0;
  float rate = 1;
  Vec2 visualDir;
  bool hasVisualDir = false;
  Vec2 prevSyncDir;
  bool prevSyncMoving = false;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  bool Inactive() const;
  void AppendLeg(Vec2 a, Vec2 b);
  bool TryOneCornerSplit(Vec2 a, Vec2 b, Vec2 prevLeg);
  // From a to b over up to `steps` legs to lattice nodes, each along the heading or across
  // it, and one corner (positions a tenth of a second apart may hold more than one turn).
  bool TryLatticeSteps(Vec2 a, Vec2 b, Vec2 heading, int steps, bool first);
  bool IsSmoked();
  void LegacyTick(float dt);
  void Place(bool force);
  void RefreshSprite();

  engine::Handle<ShipMovement> mover_;
  engine::Handle<ShipNetworkSync> sync_;
  engine::Handle<physics::Rigidbody2D> body_;
  engine::Handle<net::NetworkIdentity> identity_;
  // The ship's status sources (its hit-point keepers), found at the first smoke test.
  std::vector<const ShipStatusSource*> statusSources_;
  bool smokeResolved_ = false;
  // The world's lattice switch, tested for every leg.
  const IsoSeaGridSettings* lattice_ = nullptr;
};

}  // namespace tdw
