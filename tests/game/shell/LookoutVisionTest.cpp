/*
 * Checks how far the local ship sees: a base distance plus a bonus from lookout cells and a castle
 * percentage. The first test feeds numbers straight into the formula. The second runs it in a live
 * client world, where the ship's mover supplies the base and the active sea map the cell width,
 * and the third has neither. Both bonuses stay set until applied again, so the later numbers in a
 * test depend on the calls before them.
 */
#include "game/shell/LookoutVision.h"

#include <gtest/gtest.h>

#include "game/maps/OnlineSeaMap.h"
#include "game/maps/ShipMovement.h"
#include "game/shell/VisionRig.h"

namespace tdw {
namespace {

TEST(LookoutVision, BonusRule) {
  struct Case {
    float cells, cellWidth, percent, base, expected;
  };
  // Cells times width plus the percentage of the base: 2 * 3.0 + 50 % of 12 = 12. A width of 0 or
  // less falls back to 2.2, so 3 cells still give 6.6.
  const Case cases[] = {
      {0, 2.2f, 0, 10, 0},         {3, 2.2f, 0, 10, 6.6f},   {3, 2.2f, 20, 10, 8.6f},
      {-3, 2.2f, -20, 10, 0},      {3, 0, 0, 10, 6.6f},      {3, -1, 0, 10, 6.6f},
      {2, 3.0f, 50, 12, 12.0f},    {0, 2.2f, 20, 10, 2.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(LookoutVision::Bonus(c.cells, c.cellWidth, c.percent, c.base), c.expected, 1e-4f)
        << c.cells << " cells of " << c.cellWidth << ", " << c.percent << " %";
}

TEST(LookoutVision, VisibleDistanceOfTheLocalShip) {
  test::VisionRig rig;
  ASSERT_NE(rig.ClientShip(), nullptr);
  engine::World& w = rig.client;
  // The calls without a world argument work on the current world, so the scope must be open first.
  engine::World::Scope scope(w);
  {
    auto* map = w.CreateObject("Sea 1/1")->AddComponent<OnlineSeaMap>();
    OnlineSeaMap::SetActiveInstance(map);
    ASSERT_FLOAT_EQ(map->grid.cellWidth, 2.2f);
  }
  EXPECT_FLOAT_EQ(LookoutVision::LocalBaseDistance(), 10.0f);
  EXPECT_FLOAT_EQ(LookoutVision::LocalVisibleDistance(), 10.0f);
  LookoutVision::Apply(3);
  EXPECT_NEAR(LookoutVision::LocalVisibleDistance(), 16.6f, 1e-4f);
  LookoutVision::ApplyCastlePercent(20);
  // 10 + 3 * 2.2 + 20 % of 10 = 18.6; the castle percentage adds to the cells and does not replace
  // them.
  EXPECT_NEAR(LookoutVision::LocalVisibleDistance(), 18.6f, 1e-4f);
  EXPECT_NEAR(LookoutVision::BonusWorld(), 8.6f, 1e-4f);

  // Negative values count as nothing.
  LookoutVision::Apply(-4);
  LookoutVision::ApplyCastlePercent(-30);
  EXPECT_FLOAT_EQ(LookoutVision::BonusCells(), 0.0f);
  EXPECT_FLOAT_EQ(LookoutVision::CastlePercent(), 0.0f);
  EXPECT_FLOAT_EQ(LookoutVision::LocalVisibleDistance(), 10.0f);

  // The base is the local mover's own fade distance; the castle bonus scales with it.
  rig.ClientShip()->GetComponent<ShipMovement>()->fadeInvisibleDistance = 12.0f;
  LookoutVision::ApplyCastlePercent(50);
  EXPECT_FLOAT_EQ(LookoutVision::LocalBaseDistance(), 12.0f);
  EXPECT_FLOAT_EQ(LookoutVision::LocalVisibleDistance(), 18.0f);

  // The lookout cells take the shown sea map's cell width.
  LookoutVision::ApplyCastlePercent(0);
  LookoutVision::Apply(2);
  OnlineSeaMap::Instance()->grid.cellWidth = 3.0f;
  EXPECT_FLOAT_EQ(LookoutVision::LocalVisibleDistance(), 18.0f);
}

TEST(LookoutVision, WithoutALocalShipTheDefaultDistanceAndBonusesPerWorld) {
  engine::World a({.name = "a"}), b({.name = "b"});
  LookoutVision::ApplyIn(a, 3);
  EXPECT_FLOAT_EQ(LookoutVision::LocalBaseDistanceIn(a), LookoutVision::DefaultVisibleDistance);
  EXPECT_NEAR(LookoutVision::LocalVisibleDistanceIn(a), 16.6f, 1e-4f);  // no sea map: 2.2 a cell
  EXPECT_FLOAT_EQ(LookoutVision::LocalVisibleDistanceIn(b), 10.0f);
  EXPECT_EQ(LookoutVision::LocalMovementIn(b), nullptr);
}

}  // namespace
}  // namespace tdw
