/*
 * Decides which targets an observer sees, how coarsely their movement is paced by distance, and
 * whether a connection's budget allows another spawn, using squared distances throughout to avoid
 * square roots.
 */
#include "game/maps/MapInterestRules.h"

#include <algorithm>

namespace tdw::interest {

bool CanObserve(const InterestView& target, const InterestView& observer, bool showObjectsWithoutMapLocation,
                float hardObserverDistanceSqr) {
  if (!target.exists || !observer.exists) return false;
  if (!target.hasMapLocation) return showObjectsWithoutMapLocation;
  if (!observer.hasMapLocation) return false;
  if (target.deadPlayer || observer.deadPlayer) return false;
  if (target.mapNumber != observer.mapNumber || target.mapLayer != observer.mapLayer) return false;
  // Hunt ships on 0/0 skip the range check below, but not the death and same-map checks above.
  if (target.eventNpc && target.mapNumber == 0 && target.mapLayer == 0) return true;
  float dx = target.pos.x - observer.pos.x, dy = target.pos.y - observer.pos.y;
  return dx * dx + dy * dy <= hardObserverDistanceSqr;
}

int PaceTier(float distanceSqr, float hardObserverDistanceSqr) {
  // Thirds of the distance are ninths of its square.
  return PaceTierAround(distanceSqr, hardObserverDistanceSqr / 9);
}

int PaceTierAround(float distanceSqr, float nearSqr) {
  if (distanceSqr <= nearSqr) return 0;
  // Twice the radius is four times its square: with nearSqr 400, a distance of 30 gives 900, so
  // tier 1.
  if (distanceSqr <= nearSqr * 4) return 1;
  return 2;
}

bool TakeSpawnToken(SpawnBudget& b, bool isNew, double now, float rate, int burst) {
  if (isNew) {
    b.tokens = static_cast<float>(burst);
    b.last = now;
  }
  // A new bucket has no elapsed time: with burst 2 it grants two, then waits for refill.
  b.tokens = std::min(static_cast<float>(burst), b.tokens + rate * static_cast<float>(now - b.last));
  b.last = now;
  if (b.tokens >= 1.0f) {
    b.tokens -= 1.0f;
    return true;
  }
  return false;
}

}  // namespace tdw::interest
