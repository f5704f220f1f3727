#pragma once
// The rules of interest by map, free of the networking layer so they can be tested and
// measured on their own: who observes whom, the map key of the observer index and the
// per-connection spawn budget.
#include <cstdint>

#include "engine/Math.h"

namespace tdw {

// What the rule needs to know of one networked object.
struct InterestView {
  bool exists = false;
  bool hasMapLocation = false;
  int mapNumber = 0;
  int mapLayer = 0;
  engine::Vec2 pos;
  bool deadPlayer = false;  // a player ship that is sunk and not in god mode
  bool eventNpc = false;    // a computer ship of the hunt event
};

namespace interest {

// number x 2^32 + the layer read as unsigned 32 bits.
constexpr uint64_t MapKey(int mapNumber, int mapLayer) {
  return (static_cast<uint64_t>(static_cast<int64_t>(mapNumber)) << 32) +
         static_cast<uint64_t>(static_cast<uint32_t>(mapLayer));
}

// Whether an observer's player object may see a target (first match wins).
bool CanObserve(const InterestView& target, const InterestView& observer, bool showObjectsWithoutMapLocation,
                float hardObserverDistanceSqr);

// How often an observer takes a ship's movement, by its distance: full rate within the
// nearest third of the observer distance, half in the middle third, a quarter beyond (10, 5
// and 2.5 updates a second at the movement's tenth of a second). The remote follower sails
// on between the updates; the far third is where a ship is a few pixels at the view's edge.
inline constexpr int kPaceTierCount = 3;
inline constexpr float kPaceScales[kPaceTierCount] = {1, 2, 4};
int PaceTier(float distanceSqr, float hardObserverDistanceSqr);
// The same tiers about any full-rate radius (given squared): tier 0 within it, 1 within
// twice it, 2 beyond. PaceTier is this about a third of the observer distance.
int PaceTierAround(float distanceSqr, float nearSqr);

// A token bucket per observer connection that spreads the showing of player ships.
struct SpawnBudget {
  float tokens = 0;
  double last = 0;
};
// Refills the bucket up to burst at rate tokens a second, then takes one token if it can.
bool TakeSpawnToken(SpawnBudget& budget, bool isNew, double now, float rate, int burst);

}  // namespace interest
}  // namespace tdw
