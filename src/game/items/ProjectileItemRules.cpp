/*
 * Pure arithmetic for thrown items, with percentages given as whole numbers such as 20 for 20 %.
 */
#include "game/items/ProjectileItemRules.h"

#include <algorithm>

namespace tdw::ProjectileItemRules {

// With a base of 10 s and a reduction of 7 s, the 4 s floor wins over 3 s.
float Cooldown(float baseSeconds, float reloadReductionSeconds) {
  if (reloadReductionSeconds > 0) return std::max(baseSeconds * 0.4f, baseSeconds - reloadReductionSeconds);
  return baseSeconds;
}

// A base of 100 with 20 % from the shooter and 50 % reduction gives 120, then 60.
float Effect(float baseValue, float shooterPercent, float targetReductionPercent) {
  float value = baseValue * (1 + shooterPercent / 100);
  if (targetReductionPercent > 0) value *= 1 - std::min(targetReductionPercent, 90.0f) / 100;
  return value;
}

}  // namespace tdw::ProjectileItemRules
