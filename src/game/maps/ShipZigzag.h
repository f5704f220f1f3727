#pragma once
// A zigzag offset generator: a side offset across the heading that flips every half
// cycle, optionally sweeping across the centre line for a few ticks instead of jumping.
// The ship mover itself applies no zigzag; movement scripts of other ships may.
#include "engine/Math.h"

namespace tdw {

class ShipZigzag {
 public:
  ShipZigzag(int ticksPerHalfCycle, float amplitude, int transitionTicks);

  float ticksPerHalfCycle = 1;
  float amplitude = 0;
  float transitionTicks = 0;
  float tickCounter = 0;
  bool positiveSide = true;

  // Advances by the speed ratio (at least 0.05) and returns the offset for heading dir.
  engine::Vec2 Tick(engine::Vec2 dir, float speedRatio);
  void ResetOnTurn();
  float CurrentSign() const { return positiveSide ? 1.0f : -1.0f; }
};

}  // namespace tdw
