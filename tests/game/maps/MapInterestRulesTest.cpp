/*
 * Checks the interest rules as direct function calls, with no world, clock or connection behind
 * them: who may observe whom, how a map's number and layer pack into one key, how spawn tokens
 * refill, and which pace tier a distance gets. Times and squared radii go in as arguments, so the
 * expected results can be worked out by hand. The tests share no state apart from a helper that
 * builds views.
 */
#include <gtest/gtest.h>

#include "game/maps/MapInterestRules.h"

using namespace tdw;

namespace {

InterestView At(int n, int l, float x, float y) {
  InterestView v;
  v.exists = true;
  v.hasMapLocation = true;
  v.mapNumber = n;
  v.mapLayer = l;
  v.pos = {x, y};
  return v;
}

TEST(MapInterestRules, WhoObservesWhom) {
  const float r2 = 60.0f * 60.0f;
  // Has no map location because that flag is left at its default; the rows using it depend on
  // that.
  InterestView manager;
  manager.exists = true;
  InterestView dead = At(7, 1, 10, 10);
  dead.deadPlayer = true;
  InterestView eventShip = At(0, 0, 500, 500);
  eventShip.eventNpc = true;
  InterestView eventShipOff0 = At(7, 1, 500, 500);
  eventShipOff0.eventNpc = true;
  struct Case {
    const char* what;
    InterestView target, observer;
    bool show, expected;
  };
  // The distance limit is inclusive: 60 apart gives 3600, equal to r2, while 42 by 42 gives 3528.
  // Event ships escape the limit on 0/0 only, so the same 500 by 500 offset is seen there and not
  // on 7/1.
  const Case cases[] = {
      {"exactly 60 apart", At(7, 1, 10, 10), At(7, 1, 70, 10), true, true},
      {"60.01 apart", At(7, 1, 10, 10), At(7, 1, 70.01f, 10), true, false},
      {"diagonal inside", At(7, 1, 0, 0), At(7, 1, 42, 42), true, true},
      {"other layer at the same point", At(7, 1, 10, 10), At(7, 2, 10, 10), true, false},
      {"other number at the same point", At(7, 1, 10, 10), At(8, 1, 10, 10), true, false},
      {"bonus instances apart", At(22, 4, 10, 10), At(22, 5, 10, 10), true, false},
      {"same bonus instance", At(22, 4, 10, 10), At(22, 4, 11, 10), true, true},
      {"dead target", dead, At(7, 1, 11, 10), true, false},
      {"dead observer", At(7, 1, 11, 10), dead, true, false},
      {"event ship on 0/0 far away", eventShip, At(0, 0, 0, 0), true, true},
      {"ordinary ship on 0/0 far away", At(0, 0, 500, 500), At(0, 0, 0, 0), true, false},
      {"ordinary ship on 0/0 near", At(0, 0, 30, 0), At(0, 0, 0, 0), true, true},
      {"event ship on 7/1 far away", eventShipOff0, At(7, 1, 0, 0), true, false},
      {"no map location, shown", manager, At(7, 1, 0, 0), true, true},
      {"no map location, shown to the dead", manager, dead, true, true},
      {"no map location, hidden", manager, At(7, 1, 0, 0), false, false},
      {"observer without map location", At(7, 1, 0, 0), manager, true, false},
      {"missing target", InterestView{}, At(7, 1, 0, 0), true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(interest::CanObserve(c.target, c.observer, c.show, r2), c.expected) << c.what;
}

TEST(MapInterestRules, MapKeys) {
  EXPECT_EQ(interest::MapKey(3, 1), (uint64_t{3} << 32) + 1);
  EXPECT_NE(interest::MapKey(22, 4), interest::MapKey(22, 5));
  // A layer of -1 must fill only the low 32 bits; sign-extended to 64, it would overwrite the map
  // number.
  EXPECT_EQ(interest::MapKey(0, -1), uint64_t{0xFFFFFFFFu});
  EXPECT_NE(interest::MapKey(1, 0), interest::MapKey(0, 1));
}

TEST(MapInterestRules, SpawnBudgetRefillsAtItsRate) {
  interest::SpawnBudget b;
  // A new connection starts with the burst of 2.
  EXPECT_TRUE(interest::TakeSpawnToken(b, true, 10.0, 40, 2));
  EXPECT_TRUE(interest::TakeSpawnToken(b, false, 10.0, 40, 2));
  EXPECT_FALSE(interest::TakeSpawnToken(b, false, 10.0, 40, 2));
  EXPECT_FALSE(interest::TakeSpawnToken(b, false, 10.02, 40, 2));  // 0.8 of a token
  // 0.026 s at 40 a second makes 1.04 tokens. The refused call at 10.02 must not lose its 0.8,
  // since the last 0.006 s adds only 0.24.
  EXPECT_TRUE(interest::TakeSpawnToken(b, false, 10.026, 40, 2));  // about one every 25 ms
  // A long pause refills only up to the burst.
  int taken = 0;
  for (int i = 0; i < 5; ++i) taken += interest::TakeSpawnToken(b, false, 100.0, 40, 2);
  EXPECT_EQ(taken, 2);
}

TEST(MapInterestRules, MovementPaceFallsWithDistanceInThirds) {
  const float r2 = 60.0f * 60.0f;
  const struct {
    float distance;
    int tier;
  } cases[] = {{0, 0}, {19.9f, 0}, {20.1f, 1}, {39.9f, 1}, {40.1f, 2}, {60, 2}, {500, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(interest::PaceTier(c.distance * c.distance, r2), c.tier) << c.distance;
  // The same tiers about a narrower full-rate radius: within it, within twice it, beyond.
  const struct {
    float distance, near;
    int tier;
  } around[] = {{0, 0, 0}, {0.1f, 0, 2}, {5, 5, 0}, {5.1f, 5, 1}, {10, 5, 1}, {10.1f, 5, 2}, {19.9f, 20, 0}};
  // Both limits are inclusive. Twice the radius is four times its square, so 10 about 5 compares
  // 100 with 100 and stays in tier 1. With a zero radius both limits are zero, and 0.1 falls
  // straight to tier 2.
  for (const auto& c : around)
    EXPECT_EQ(interest::PaceTierAround(c.distance * c.distance, c.near * c.near), c.tier) << c.distance << " " << c.near;
}

}  // namespace
