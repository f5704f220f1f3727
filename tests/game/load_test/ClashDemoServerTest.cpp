// The clash film's server half on the real module list and "Player" template: the hit-point
// rules that keep the story on cue, the staged run of fourteen test bots from "joined" to
// "done" (a bot leaving mid-film included), the generator's choices, and the arena's water.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/combat/ClashEventSettings.h"
#include "game/combat/ClashSword.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/load_test/ClashDemoServer.h"
#include "game/load_test/ServerLogger.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "RunRig.h"

namespace tdw {
namespace {

using test::Part;
using test::RunRig;
using engine::Vec2;
constexpr const char* kReport = "clashdemo_server.csv";

TEST(ClashDemoHp, AMarkedShipIsFittedToItsFirstHitHeldAtAFifthThenSetToOne) {
  struct Case {
    const char* what;
    ClashDemoHp::Marked in;
    double a;
    int maxHp, currentHp;
    std::optional<int> tuned;
  };
  const Case cases[] = {
      {"first hit of 300 on 1000", {1000, 700, 1000, false}, 2, 2400, 2100, 300},
      {"a larger maximum is kept", {5000, 4700, 5000, false}, 2, 5000, 4700, 300},
      {"fitted once only", {2400, 2000, 2100, true}, 3, 2400, 2000, std::nullopt},
      {"held at a fifth before the sink time", {2400, 100, 500, true}, 5, 2400, 480, std::nullopt},
      {"set to 1 from 0.4 s before the sink time", {2400, 900, 900, true}, 10.7, 2400, 1, std::nullopt},
      {"and the first hit at that time is fitted, then set to 1", {1000, 700, 1000, false}, 10.7, 2400, 1, 300},
      {"no hit yet: nothing changes", {1000, 1000, 1000, false}, 1, 1000, 1000, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto out = ClashDemoHp::Control(c.in, c.a, 11);
    EXPECT_EQ(out.maxHp, c.maxHp);
    EXPECT_EQ(out.currentHp, c.currentHp);
    EXPECT_EQ(out.recorded, c.currentHp);
    EXPECT_EQ(out.tunedHit, c.tuned);
    EXPECT_TRUE(out.tuned || !c.tuned);
  }
  // Every other ship, the hero included: refilled below 35 %, not at or above.
  EXPECT_EQ(ClashDemoHp::Refill(1000, 300), 1000);
  EXPECT_EQ(ClashDemoHp::Refill(1000, 349), 1000);
  EXPECT_EQ(ClashDemoHp::Refill(1000, 350), std::nullopt);
  EXPECT_EQ(ClashDemoHp::Refill(1000, 400), std::nullopt);
}

TEST(ClashDemoServer, EveryPointTheSetUpUsesHasOpenWaterNearIt) {
  RunRig r({});
  engine::World::Scope s(r.w.world());
  auto* layout = MapGridLayout::Instance();
  ASSERT_NE(layout, nullptr);
  // The sword's parking map and the map a hero is sent to: water at their centres.
  for (auto [map, layer] : {std::pair{1, 1}, std::pair{7, 1}}) {
    const MapBox box = layout->GetMapBounds(map, layer);
    ASSERT_FALSE(box.IsEmpty()) << map;
    const Vec2 w = WorldBlocker::GetNearestWater({box.center.x, box.center.y});
    EXPECT_LT(std::hypot(w.x - box.center.x, w.y - box.center.y), 2.0) << "map " << map << "/" << layer;
  }
  // The arena's set-up points (the duel and sword spots, the standby corner) each get open
  // water on the arena's own map; the arena's centre is the water nearest the map's middle.
  const MapBox box = layout->GetMapBounds(ClashDemoScript::ArenaMap, ClashDemoScript::ArenaLayer);
  ASSERT_FALSE(box.IsEmpty());
  const Vec2 c = ClashDemoStage::ArenaCentre();
  const Vec2 nearest = WorldBlocker::GetNearestWater({box.center.x, box.center.y});
  EXPECT_EQ(c.x, nearest.x);
  EXPECT_EQ(c.y, nearest.y);
  EXPECT_TRUE(WorldBlocker::IsWater(c));
  std::vector<Vec2> points{c, {c.x, c.y - 0.6f * box.extents.y}, {c.x, c.y + 0.6f * box.extents.y},
                           {box.center.x - box.extents.x + 5, box.center.y - box.extents.y + 5}};
  for (Vec2 p : points) {
    const Vec2 w = WorldBlocker::GetNearestWater(p);
    EXPECT_FALSE(WorldBlocker::IsBlocked(w)) << p.x << ", " << p.y;
    EXPECT_LT(std::abs(w.x - box.center.x), box.extents.x) << p.x << ", " << p.y;
    EXPECT_LT(std::abs(w.y - box.center.y), box.extents.y) << p.x << ", " << p.y;
  }
}

TEST(ClashDemoServer, BotsMissingAfterTenMinutesGiveAnErrorRowAndNothingIsStaged) {
  RunRig r({"-clashdemoserver"});
  r.Bot(1);
  r.Bot(2);
  ASSERT_TRUE(r.Until([&] { return r.Has(kReport, "error"); }, 700, 1.0));
  EXPECT_EQ(r.Row(kReport, "error"), "joined=2/14");
  EXPECT_FALSE(r.Has(kReport, "joined"));
  engine::World::Scope s(r.w.world());
  EXPECT_FALSE(ClashEventSettings::Enabled());
}

struct Film {
  RunRig r{{"-clashdemoserver"}, [](engine::World& w) { IsoSeaGrid::SetEnabled(w, false); }};
  std::vector<test::PlayerWorld::Client*> bots;
  Film() {
    r.PastNoviceProtection({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    for (int i = 1; i <= ClashDemoScript::BotCount; ++i) bots.push_back(&r.Bot(i));
  }
  engine::World& w() { return r.w.world(); }
  static PlayerStatsOnline* Stats(int bot) {
    auto* g = ClashDemoStage::Bot(bot);
    return g ? g->GetComponent<PlayerStatsOnline>() : nullptr;
  }
};

TEST(ClashDemoServer, StagesTheFilmFromJoinedToDoneAndABotThatLeavesIsSkipped) {
  Film f;
  ASSERT_TRUE(f.r.UntilRow(kReport, "joined", 30));
  // Set up after 8 s: dressed bots; the victim is given 1000 hit points before the clock starts.
  ASSERT_TRUE(f.r.Until([&] {
    engine::World::Scope s(f.w());
    auto* g = ClashDemoStage::Bot(2);
    return g && g->GetComponent<PlayerShipProfileOnline>()->displayAccountId.Value() == ClashDemoStage::ShownIdFor(2);
  }, 20));
  {
    engine::World::Scope s(f.w());
    EXPECT_TRUE(ClashEventSettings::Enabled());
    EXPECT_FLOAT_EQ(ClashEventSettings::GetStoredMultiplier("bloodyammo", ClashTarget::Player), 2);
    EXPECT_EQ(ClashDemoStage::Bot(2)->GetComponent<PlayerShipProfileOnline>()->playerName.Value(), ClashDemoStage::NameFor(2));
    auto* v = Film::Stats(7);
    v->maxHp = 1000;
    v->currentHp = 1000;
  }
  ASSERT_TRUE(f.r.UntilRow(kReport, "t0", 10));
  {
    engine::World::Scope s(f.w());
    auto* hero = ClashDemoStage::Bot(1)->GetComponent<MapLocationOnline>();
    EXPECT_EQ(hero->mapNumber.Value(), 5);
    EXPECT_EQ(hero->mapLayer.Value(), 1);
    Film::Stats(7)->currentHp = 700;
    // The hero at 30 % is refilled at once, another ship at 40 % is not.
    Film::Stats(1)->currentHp = Film::Stats(1)->maxHp.Value() * 30 / 100;
    Film::Stats(3)->currentHp = Film::Stats(3)->maxHp.Value() * 40 / 100;
  }
  f.r.w.Step(1, 0.05);
  // The first hit the victim takes is the one above, unless the fleets' own fire reached it in
  // the frame of the clock's zero (when that frame falls depends on the bots' logins, which
  // other threads finish): the tuning follows whichever hit came first, by the rule the table
  // above checks.
  const std::string tune = f.r.Row(kReport, "tune");
  int hit = 0, tunedMax = 0;
  ASSERT_EQ(std::sscanf(tune.c_str(), "7 hit=%d maxHp=%d", &hit, &tunedMax), 2) << tune;
  EXPECT_GT(hit, 0);
  EXPECT_EQ(tunedMax, std::max(1000, 8 * hit)) << tune;
  {
    engine::World::Scope s(f.w());
    EXPECT_EQ(Film::Stats(7)->maxHp.Value(), tunedMax);
    EXPECT_LE(Film::Stats(7)->currentHp.Value(), tunedMax - hit);
    EXPECT_EQ(Film::Stats(1)->currentHp.Value(), Film::Stats(1)->maxHp.Value());
    EXPECT_EQ(Film::Stats(3)->currentHp.Value(), Film::Stats(3)->maxHp.Value() * 40 / 100);
  }

  // A stack bot leaves mid-film: the run goes on without it.
  f.r.w.StepSeconds(3, 0.05);
  f.r.Leave(*f.bots[8]);
  ASSERT_TRUE(f.r.UntilRow(kReport, "sword", 60));
  {
    // With the lattice off the sword lies on the water nearest the hero's spot + (5.5, 1.2).
    engine::World::Scope s(f.w());
    const MapBox box = MapGridLayout::Instance()->GetMapBounds(5, 1);
    const Vec2 c = ClashDemoStage::ArenaCentre();
    const Vec2 spot = WorldBlocker::GetNearestWater({c.x, c.y + 0.6f * box.extents.y});
    const Vec2 want = WorldBlocker::GetNearestWater({spot.x + 5.5f, spot.y + 1.2f});
    const auto& slot = ClashSword::ServerSlots().at(0);
    EXPECT_EQ(slot.map, 5);
    EXPECT_FLOAT_EQ(slot.pos.x, want.x);
    EXPECT_FLOAT_EQ(slot.pos.y, want.y);
  }
  ASSERT_TRUE(f.r.UntilRow(kReport, "done", 40));
  std::vector<std::string> keys;
  for (const auto& [k, v] : f.r.Rows(kReport)) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"joined", "t0", "tune", "duel", "sword", "done"}));
  EXPECT_EQ(f.r.Row(kReport, "done"), "heroHoldsSword=False");
  // The settings the set-up saved stay saved.
  engine::World::Scope s(f.w());
  EXPECT_TRUE(ClashEventSettings::Enabled());
}

TEST(ClashDemoServer, TheSameSeedGivesTheSameTargetsAndJiggles) {
  Film f;
  ReportWriter report = [&] {
    engine::World::Scope s(f.w());
    return ServerLogger::OpenReport("clashdemo_seed.csv");
  }();
  std::vector<std::vector<std::pair<int, int>>> runs;
  for (int run = 0; run < 2; ++run) {
    // Each run from the same state: the ships placed and settled, no attack going on.
    ClashDemoStage stage(report);
    {
      engine::World::Scope s(f.w());
      stage.SetUp();
    }
    f.r.w.StepSeconds(3, 0.05);
    engine::World::Scope s(f.w());
    for (int i = 1; i <= ClashDemoScript::BotCount; ++i)
      ClashDemoStage::Bot(i)->GetComponent<PlayerCombatOnline>()->ServerForceStopAttack();
    stage.ClockZero(0);
    // Whether an attack takes is the combat's decision: every round finds all ships idle, so
    // the choices are the generator's alone.
    for (double a = 0; a < 19.9; a += 0.1) {
      for (int i = 1; i <= ClashDemoScript::BotCount; ++i)
        ClashDemoStage::Bot(i)->GetComponent<PlayerCombatOnline>()->ServerForceStopAttack();
      stage.Frame(a);
    }
    runs.push_back(stage.draws);
  }
  ASSERT_GE(runs[0].size(), 12u) << "the stack picked targets and jiggled";
  EXPECT_EQ(runs[0], runs[1]);
  for (auto [bot, target] : runs[0]) {
    if (target < 0) continue;
    EXPECT_NE(ClashDemoScript::IsRed(bot), ClashDemoScript::IsRed(target)) << bot << " -> " << target;
    EXPECT_FALSE(ClashDemoScript::IsVictim(target) || ClashDemoScript::IsStandby(target)) << target;
  }
}

}  // namespace
}  // namespace tdw
