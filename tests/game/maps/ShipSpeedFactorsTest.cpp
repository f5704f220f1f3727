/*
 * Runs a table of settings through ShipSpeedFactors, each row on a fresh object with only the
 * named fields changed, and compares speed, bonus multiplier and displayed points with the
 * expected values.
 */
#include "game/maps/ShipSpeedFactors.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace tdw;

namespace {

// The speed rule on its own value: each factor's limits and how factors combine.
TEST(ShipSpeedFactors, SpeedRule) {
  struct Case {
    const char* name;
    std::function<void(ShipSpeedFactors&)> set;
    float speed, bonusMultiplier, display;
  };
  // The default speed of 3.5 is a rate of 7 times a micro-cell of 0.5; the rows that change one of
  // them give 10 * 0.5 = 5 and 7 * 0.25 = 1.75. A displayed point is worth 0.005 of the
  // multiplier, so 35 points make 1.175 and a buff of 1.2 shows as 40.
  const std::vector<Case> cases{
      {"defaults", {}, 3.5f, 1, 0},
      {"general factor at least 0.1", [](ShipSpeedFactors& f) { f.speedMultiplier = 0; }, 0.35f, 0.1f, 0},
      {"buff factor", [](ShipSpeedFactors& f) { f.timedBuffSpeedMultiplier = 1.2f; }, 4.2f, 1.2f, 40},
      {"slow caps the buff factor", [](ShipSpeedFactors& f) { f.timedBuffSpeedMultiplier = 1.2f; f.slowEffectMultiplier = 0.5f; },
       1.75f, 1, 0},
      {"slow at least 0.1", [](ShipSpeedFactors& f) { f.slowEffectMultiplier = 0; }, 0.35f, 1, 0},
      {"castle and skill points add to the sails", [](ShipSpeedFactors& f) { f.flatSpeedBonus = 10; f.castleSpeedBonus = 15; f.skillSpeedBonus = 10; },
       3.5f * 1.175f, 1.175f, 35},
      {"negative points count as none", [](ShipSpeedFactors& f) { f.flatSpeedBonus = -50; }, 3.5f, 1, 0},
      {"the base rate", [](ShipSpeedFactors& f) { f.microCellsPerSecond = 10; }, 5, 1, 0},
      {"the micro-cell", [](ShipSpeedFactors& f) { f.microCell = 0.25f; }, 1.75f, 1, 0},
      {"without a scale points show as they are", [](ShipSpeedFactors& f) { f.sailSpeedBonusScale = 0; f.flatSpeedBonus = 35; },
       3.5f, 1, 35},
  };
  for (const Case& c : cases) {
    ShipSpeedFactors f;
    // The defaults row holds an empty function, and calling one would throw.
    if (c.set) c.set(f);
    EXPECT_NEAR(f.MoveSpeed(), c.speed, 1e-4f) << c.name;
    EXPECT_NEAR(f.SpeedBonusMultiplier(), c.bonusMultiplier, 1e-5f) << c.name;
    EXPECT_NEAR(f.DisplaySpeedBonus(), c.display, 1e-3f) << c.name;
  }
}

}  // namespace
