// The gathering run on the real module list: bots pulled to one spot 3 s after they are first
// seen, and with the fight the armed crowd attacking itself without anyone sinking.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <unordered_set>

#include "game/combat/PlayerCombatOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/load_test/BotGatheringRun.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/load_test/PlayRunsRig.h"

namespace tdw {
namespace {

using test::Part;

engine::Vec2 Plane(engine::GameObject* g) {
  const auto p = g->transform().position();
  return {p.x, p.y};
}

bool Near(engine::Vec2 a, engine::Vec2 b, float tolerance = 0.6f) {
  return std::hypot(a.x - b.x, a.y - b.y) <= tolerance;
}

TEST(GatherBots, EachBotIsMovedThreeSecondsAfterItWasFirstSeenToTheCentreOrBesideIt) {
  {
    // The run's tick, driven at chosen real times on a server without the switch.
    test::PlayRunsRig r;
    engine::World::Scope scope(r.w.world());
    auto* b1 = r.w.ServerShipOf(r.Bot(1));
    auto* b2 = r.w.ServerShipOf(r.Bot(2));
    auto* b3 = r.w.ServerShipOf(r.Bot(3));
    auto* site = r.w.ServerShipOf(r.w.AddClient(4242));  // a website account is never moved
    const engine::Vec2 siteAt = Plane(site);
    const engine::Vec2 centreSpot = BotGathering::Spot(1, 0);
    BotGathering run(false);
    run.Tick(r.w.world(), 100.0);
    run.Tick(r.w.world(), 102.9);
    EXPECT_TRUE(run.gathered().empty()) << "not before 3 s";
    run.Tick(r.w.world(), 103.0);
    r.w.Step(3);
    EXPECT_EQ(run.gathered(), (std::unordered_set<int>{990000001, 990000002, 990000003}));
    const engine::Vec2 centre = WorldBlocker::GetNearestWater(centreSpot);
    const engine::Vec2 east = WorldBlocker::GetNearestWater(BotGathering::Spot(1, 1));
    EXPECT_FLOAT_EQ(BotGathering::Spot(1, 1).x - centreSpot.x, 2.5f);
    EXPECT_TRUE(Near(Plane(b1), centre));
    EXPECT_TRUE(Near(Plane(b2), east));
    EXPECT_TRUE(Near(Plane(b3), centre));
    EXPECT_TRUE(Near(Plane(site), siteAt));
  }
  // The dispatched run does the same on its own and never moves a gathered bot again.
  test::PlayRunsRig r({"-gatherbots"});
  engine::World::Scope scope(r.w.world());
  auto* b1 = r.w.ServerShipOf(r.Bot(1));
  const engine::Vec2 centre = WorldBlocker::GetNearestWater(BotGathering::Spot(1, 0));
  ASSERT_FALSE(Near(Plane(b1), centre)) << "a login puts the ship elsewhere";
  ASSERT_TRUE(r.w.StepUntil([&] { return Near(Plane(b1), centre); }));
  Part<ShipMovement>(b1)->ForceSetPosition({centre.x + 8, centre.y, 0});
  r.w.StepSeconds(3);
  EXPECT_FALSE(Near(Plane(b1), centre));
}

TEST(GatherBots, TheFightersPickATargetWithinSevenUnitsUniformly) {
  engine::Random random(7);
  // Fighter 0 has one neighbour at exactly 7 units, one at 3, one just beyond 7.
  const std::vector<engine::Vec2> positions{{0, 0}, {7, 0}, {0, 3}, {7.01f, 0.5f}};
  std::map<size_t, int> picks;
  for (int i = 0; i < 2000; ++i) ++picks[*BotGathering::ChooseTarget(positions, 0, random)];
  EXPECT_EQ(picks.size(), 2u);
  EXPECT_FALSE(picks.count(3)) << "beyond 7 units";
  EXPECT_NEAR(picks[1], 1000, 120) << "exactly 7 units away may be chosen";
  EXPECT_NEAR(picks[2], 1000, 120);
  EXPECT_FALSE(BotGathering::ChooseTarget({{0, 0}, {20, 0}}, 0, random)) << "no candidate: nobody";
}

TEST(GatherBots, WithTheFightBotsBelowHundredAreArmedFightAndNeverSink) {
  test::PlayRunsRig r;
  engine::World::Scope scope(r.w.world());
  std::vector<engine::GameObject*> bots{r.w.ServerShipOf(r.Bot(1)), r.w.ServerShipOf(r.Bot(2)),
                                        r.w.ServerShipOf(r.Bot(100))};
  // The logger's sweep arms the bots with their starting cannons.
  r.w.StepSeconds(1.5);
  BotGathering run(true);
  run.Tick(r.w.world(), 10);
  run.Tick(r.w.world(), 13);
  r.w.Step(3);
  ASSERT_EQ(run.fighters(), (std::vector<engine::GameObject*>{bots[0], bots[1]}));
  for (auto* b : bots) {
    EXPECT_EQ(Part<MapLocationOnline>(b)->mapNumber.Value(), 3);
    EXPECT_GT(ServerLogger::Sum(Part<PlayerCannonInventoryOnline>(b)->equippedCannons), 0) << "armed";
    EXPECT_TRUE(Part<PlayerLevelOnline>(b)->noviceBroken.Value()) << "no novice protection";
  }
  auto* combat1 = Part<PlayerCombatOnline>(bots[0]);
  auto* combat2 = Part<PlayerCombatOnline>(bots[1]);
  auto netId = [](engine::GameObject* g) { return Part<net::NetworkIdentity>(g)->netId(); };
  EXPECT_EQ(combat1->autoTarget.Value(), netId(bots[1]));
  EXPECT_EQ(combat2->autoTarget.Value(), netId(bots[0]));
  EXPECT_EQ(Part<PlayerCombatOnline>(bots[2])->autoTarget.Value(), 0u) << "bot 100 never fights";

  auto* stats = Part<PlayerStatsOnline>(bots[1]);
  EXPECT_EQ(stats->maxHp.Value(), BotGathering::FighterHp);
  stats->currentHp = 5;
  stats->isDead = true;
  run.Tick(r.w.world(), 14);
  EXPECT_EQ(stats->currentHp.Value(), stats->maxHp.Value());
  EXPECT_FALSE(stats->isDead.Value()) << "revived at every tick";
  EXPECT_LT(Part<PlayerStatsOnline>(bots[2])->maxHp.Value(), BotGathering::FighterHp);
}

}  // namespace
}  // namespace tdw
