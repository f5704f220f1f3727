#pragma once
// The inputs of a ship's speed and the one rule that turns them into world units per
// second. The mover keeps each factor as its own synchronised field (every subsystem that
// owns one writes it there); SpeedFactors() gathers them into this value. Inline: the
// server's tick asks for the speed of every moving ship.
#include <algorithm>

namespace tdw {

struct ShipSpeedFactors {
  // Base: one micro-cell is coordCellSize / microStepsPerCoord world units.
  float microCell = 0.5f;
  float microCellsPerSecond = 7;
  // Converts flat bonus points into a multiplier.
  float sailSpeedBonusScale = 0.005f;
  // Multipliers (items and staff, timed buffs, hit points, trophies, skins, slows).
  float speedMultiplier = 1;
  float timedBuffSpeedMultiplier = 1;
  float hpPenaltyMultiplier = 1;
  float trophySpeedMultiplier = 1;
  float skinSpeedMultiplier = 1;
  float slowEffectMultiplier = 1;
  // Flat points (sails, castles, skills); the damaged-castle bonus counts while hit
  // points slow the ship.
  float flatSpeedBonus = 0;
  float castleSpeedBonus = 0;
  float castleDamagedSpeedBonus = 0;
  float skillSpeedBonus = 0;

  float TotalFlatSpeedBonus() const {
    float flat = flatSpeedBonus + castleSpeedBonus + skillSpeedBonus;
    if (hpPenaltyMultiplier < 1.0f) flat += castleDamagedSpeedBonus;
    return flat;
  }
  float SpeedBonusMultiplier() const {
    const float flat = TotalFlatSpeedBonus();
    float general = std::max(speedMultiplier, 0.1f);
    float buff = std::max(timedBuffSpeedMultiplier, 0.1f);
    // A slowed ship keeps no speed-up of items or buffs.
    if (slowEffectMultiplier < 0.999f) {
      general = std::min(general, 1.0f);
      buff = std::min(buff, 1.0f);
    }
    return std::clamp(skinSpeedMultiplier, 1.0f, 2.0f) * std::clamp(trophySpeedMultiplier, 1.0f, 1.5f) *
           (sailSpeedBonusScale * std::max(flat, 0.0f) + 1.0f) * general * buff;
  }
  // The bonus shown to the player, in points.
  float DisplaySpeedBonus() const {
    if (sailSpeedBonusScale > 0) return std::max(0.0f, (SpeedBonusMultiplier() - 1.0f) / sailSpeedBonusScale);
    return TotalFlatSpeedBonus();
  }
  // The speed in world units per second; 3.5 with every default.
  float MoveSpeed() const {
    return microCell * microCellsPerSecond * SpeedBonusMultiplier() * std::max(hpPenaltyMultiplier, 0.1f) *
           std::max(slowEffectMultiplier, 0.1f);
  }
};

}  // namespace tdw
