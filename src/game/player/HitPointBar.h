#pragma once
// The rules of the small hit-point bar drawn over a ship: how full it is, how its fill is
// scaled and shifted, and which of its three colours it wears (the views keep the colours).
#include "engine/Math.h"

namespace tdw {

struct HitPointBar {
  // 0 without hit points to have; otherwise the shown hit points over the maximum, within
  // 0..1. Shown: the hit points in god mode, else what the shells in flight will leave.
  static float Fraction(int currentHp, int maxHp, int pendingDamage, bool godMode);
  // The fill at fraction a of its full-health scale, and its position: x moved by the width
  // lost times (0.5 - pivotX), so a fill of any pivot shrinks about its middle.
  static engine::Vec3 FillScale(engine::Vec3 full, float a);
  static engine::Vec3 FillPosition(engine::Vec3 fullPos, engine::Vec3 full, float a, float pivotX);
  // High above half health, medium above a quarter, low otherwise.
  template <typename C>
  static C Colour(float a, C high, C medium, C low) {
    if (a > 0.5f) return high;
    if (a > 0.25f) return medium;
    return low;
  }
};

}  // namespace tdw
