/*
 * Computes the fill's fraction, scale and position from plain values, without any state.
 */
#include "game/player/HitPointBar.h"

#include <algorithm>

#include "game/common/Saturating.h"

namespace tdw {

float HitPointBar::Fraction(int currentHp, int maxHp, int pendingDamage, bool godMode) {
  if (maxHp < 1) return 0.0f;
  // Pending damage is taken off first and the result held at 0: 80 of 100 with 30 pending shows
  // 0.5.
  const int shown = godMode ? currentHp : std::max(0, SubSaturating(currentHp, pendingDamage));
  return std::clamp(static_cast<float>(shown) / static_cast<float>(maxHp), 0.0f, 1.0f);
}

engine::Vec3 HitPointBar::FillScale(engine::Vec3 full, float a) { return {a * full.x, full.y, full.z}; }

engine::Vec3 HitPointBar::FillPosition(engine::Vec3 fullPos, engine::Vec3 full, float a, float pivotX) {
  // With pivot 0, width 2 and a = 0.5, x moves by 1 * 0.5 = 0.5.
  return {fullPos.x + (full.x - a * full.x) * (0.5f - pivotX), fullPos.y, fullPos.z};
}

}  // namespace tdw
