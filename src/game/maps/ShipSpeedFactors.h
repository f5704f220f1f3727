#pragma once
// The inputs of a ship's speed and the one rule that turns them into world units per
// second. The mover keeps each factor as its own synchronised field (every subsystem that
// owns one writes it there); SpeedFactors() gathers them into this value.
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

  float TotalFlatSpeedBonus() const;
  float SpeedBonusMultiplier() const;
  // The bonus shown to the player, in points.
  float DisplaySpeedBonus() const;
  // The speed in world units per second; 3.5 with every default.
  float MoveSpeed() const;
};

}  // namespace tdw
