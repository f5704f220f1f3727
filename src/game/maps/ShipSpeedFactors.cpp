/*
 * Sums a ship's flat points, scales them into one factor and multiplies it with the other factors
 * and the base pace to get the speed. The floors of 0.1 keep a zero or negative multiplier from
 * stopping or reversing the ship.
 */
#include "game/maps/ShipSpeedFactors.h"

#include <algorithm>

namespace tdw {

float ShipSpeedFactors::TotalFlatSpeedBonus() const {
  float flat = flatSpeedBonus + castleSpeedBonus + skillSpeedBonus;
  if (hpPenaltyMultiplier < 1.0f) flat += castleDamagedSpeedBonus;
  return flat;
}

float ShipSpeedFactors::SpeedBonusMultiplier() const {
  const float flat = TotalFlatSpeedBonus();
  float general = std::max(speedMultiplier, 0.1f);
  float buff = std::max(timedBuffSpeedMultiplier, 0.1f);
  // A slowed ship keeps no speed-up of items or buffs.
  if (slowEffectMultiplier < 0.999f) {
    general = std::min(general, 1.0f);
    buff = std::min(buff, 1.0f);
  }
  // With 40 flat points and the default scale of 0.005 the points give 1.2, so with the other
  // values at their defaults the speed is 3.5 * 1.2 = 4.2.
  return std::clamp(skinSpeedMultiplier, 1.0f, 2.0f) * std::clamp(trophySpeedMultiplier, 1.0f, 1.5f) *
         (sailSpeedBonusScale * std::max(flat, 0.0f) + 1.0f) * general * buff;
}

float ShipSpeedFactors::DisplaySpeedBonus() const {
  if (sailSpeedBonusScale > 0) return std::max(0.0f, (SpeedBonusMultiplier() - 1.0f) / sailSpeedBonusScale);
  return TotalFlatSpeedBonus();
}

float ShipSpeedFactors::MoveSpeed() const {
  return microCell * microCellsPerSecond * SpeedBonusMultiplier() * std::max(hpPenaltyMultiplier, 0.1f) *
         std::max(slowEffectMultiplier, 0.1f);
}

}  // namespace tdw
