#pragma once
// A computer ship's cruise: it sails to random open-water points of its map, rests after
// each leg and lies still while paused (after each shot of its gun and when it is hit).
#include "engine/Math.h"
#include "engine/Routine.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

struct MapBox;

class NpcPatrolController : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(NpcPatrolController);

 public:
  float minDistance = 15;
  float maxDistance = 40;
  float waitAfterReach = 2;
  float edgePadding = 10;
  // Kept with the template; the pause length comes from whoever pauses.
  float resumeDelayAfterAttack = 2;
  static constexpr float PatrolTickInterval = 0.5f;
  static constexpr int PointTries = 20;
  static constexpr double MaxLegSeconds = 30;

  double pauseUntilTime = 0;

  // Server operations.
  void ServerPausePatrol(float seconds);
  bool Paused() const;
  // A random open-water point of the ship's map at least minDistance away (z = 0).
  engine::Vec3 GetFarTarget();
  // The ship's map bounds: the grid's, else the single sea map's, else 200 x 200 around it.
  MapBox GetMyBounds() const;

  int serverLegsStarted = 0;

 protected:
  void OnStartServer() override;

 private:
  engine::Routine PatrolLoop();
  bool loopStarted_ = false;
};

}  // namespace tdw
