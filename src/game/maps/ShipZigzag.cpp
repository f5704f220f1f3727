/*
 * Turns a heading into a sideways offset whose side flips after a half cycle, counted in ticks
 * weighted by speed.
 */
#include "game/maps/ShipZigzag.h"

#include <algorithm>

namespace tdw {

ShipZigzag::ShipZigzag(int ticks, float amp, int transition)
    : ticksPerHalfCycle(static_cast<float>(std::max(1, ticks))),
      amplitude(amp),
      transitionTicks(std::clamp(static_cast<float>(transition), 0.0f, static_cast<float>(std::max(1, ticks)))) {}

engine::Vec2 ShipZigzag::Tick(engine::Vec2 dir, float speedRatio) {
  tickCounter += std::max(speedRatio, 0.05f);
  if (tickCounter >= ticksPerHalfCycle) {
    positiveSide = !positiveSide;
    tickCounter -= ticksPerHalfCycle;
  }
  float sign = positiveSide ? 1.0f : -1.0f;
  if (transitionTicks > 0 && tickCounter < transitionTicks) {
    // With 3 transition ticks at ratio 1 the counter runs 0, 1, 2 after a flip to the positive
    // side, so t is 0.25, 0.5, 0.75 and the sign sweeps -0.5, 0, 0.5 before holding at 1.
    const float t = std::clamp((tickCounter + 1) / (transitionTicks + 1), 0.0f, 1.0f);
    sign = positiveSide ? 2 * t - 1 : 1 - 2 * t;
  }
  return engine::Vec2{-dir.y, dir.x}.Normalized() * (sign * amplitude);
}

void ShipZigzag::ResetOnTurn() {
  tickCounter = 0;
  positiveSide = true;
}

}  // namespace tdw
