// The chest and glitter spawners on a server of the real template with the shipped maps:
// players registered on maps by their map location, the clock stepped by hand. The spawn and
// despawn radii, the sweep caps in roster order, the one-a-frame pump with spawns first, the
// return of an opened chest, other maps, switching and event keys; the glitter kinds' shares,
// the return of collected glitter with a fresh roll, land, and the direct mode's refill.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "LootRig.h"
#include "game/common/ServerGuard.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/maps/WorldBlocker.h"
#include "physics/BoxCollider2D.h"
#include "physics/LayerMask.h"

namespace tdw {
namespace {

using test::Part;

class Spawners : public ::testing::Test {
 protected:
  Spawners() {
    engine::World::Scope s(rig.world());
    tables = LootTables::Instance();
  }
  // The spawners under test, each with the one entry a test needs; the quiet sea has taken
  // the shipped ones, which fill every map, away.
  ChestSpawnerOnline* Chests(int count, int map = 1, int layer = 1) {
    engine::World::Scope s(rig.world());
    auto* sp = rig.world().CreateObject("ChestSpawner")->AddComponent<ChestSpawnerOnline>();
    sp->spawningEnabled = false;  // the tests start it
    sp->mapEntries.push_back({map, layer, count, tables->GetChest("chest_wooden"), {}, {}});
    return sp;
  }
  GlitterSpawnerOnline* Glitters(int count, int rare = 20) {
    engine::World::Scope s(rig.world());
    auto* sp = rig.world().CreateObject("GlitterSpawner")->AddComponent<GlitterSpawnerOnline>();
    sp->spawningEnabled = false;
    sp->mapEntries.push_back(
        {1, 1, count, tables->GetGlitter("gold_coin"), tables->GetGlitter("pearl_shell"), rare, {}});
    return sp;
  }
  template <class S>
  static size_t Live(const S* s) {
    return s->population.LiveCount();
  }
  static float Dist(engine::Vec3 a, engine::Vec3 b) { return (a - b).xy().Magnitude(); }

  test::LootRig rig;
  const LootTables* tables = nullptr;
};

TEST_F(Spawners, ChestsAppearNearPlayersOfTheirMapAndGoWhenNoneIsNear) {
  auto* sp = Chests(1);
  {
    engine::World::Scope s(rig.world());
    sp->ServerStartSpawning();
  }
  ASSERT_EQ(sp->roster().size(), 1u);
  const engine::Vec3 at = sp->roster()[0].pos;
  EXPECT_NE(at, engine::Vec3{});
  // The map's players only: one of another map right on it, one of another layer.
  rig.ShipAt(2, 1, at.xy());
  rig.ShipAt(1, 2, at.xy());
  rig.w.StepSeconds(2, 1.0 / 30);
  EXPECT_EQ(Live(sp), 0u);
  // Exactly at the spawn radius.
  auto* ship = rig.ShipAt(1, 1, at.xy() + engine::Vec2{75, 0});
  rig.w.StepSeconds(0.8, 1.0 / 30);
  ASSERT_EQ(Live(sp), 1u);
  auto* chest = Part<ChestOnline>(sp->roster()[0].live.Get());
  EXPECT_EQ(chest->definition, tables->GetChest("chest_wooden"));
  EXPECT_EQ(Part<MapLocationOnline>(chest->Owner())->mapNumber.Value(), 1);
  // It stays while anyone of its map is within 95, and goes when none is.
  rig.Place(ship, 1, 1, at.xy() + engine::Vec2{0, 95});
  rig.w.StepSeconds(2, 1.0 / 30);
  EXPECT_EQ(Live(sp), 1u);
  rig.Place(ship, 1, 1, at.xy() + engine::Vec2{0, 95.5f});
  rig.w.StepSeconds(1, 1.0 / 30);
  EXPECT_EQ(Live(sp), 0u);
  EXPECT_EQ(sp->roster().size(), 1u);
  EXPECT_EQ(sp->roster()[0].pos, at);  // the record keeps its place
}

TEST_F(Spawners, SweepsQueueUpToTheirCapsAndThePumpDoesOneAFrame) {
  auto* sp = Chests(10);
  sp->spawnRadius = 1000;    // every record in range
  sp->sweepInterval = 1000;  // the test sweeps and pumps by hand
  auto* ship = rig.ShipAt(1, 1, rig.On(1, 1, {66, 66}));
  engine::World::Scope s(rig.world());
  sp->BuildRoster();
  size_t made = 0;
  for (int sweep = 0; sweep < 3; ++sweep) {
    sp->Sweep();
    const size_t want = std::min<size_t>(4, 10 - made);
    ASSERT_EQ(sp->population.spawnQueue.size(), want);
    // In roster order: the next records not yet live.
    for (size_t i = 0; i < want; ++i) EXPECT_EQ(sp->population.spawnQueue.At(i), made + i);
    for (size_t i = 0; i < want; ++i) {
      sp->PumpOnce();
      ++made;
      EXPECT_EQ(Live(sp), made);  // one a frame
    }
  }
  EXPECT_EQ(Live(sp), 10u);

  // Spawns first: a creation queued behind nothing, a removal queued; the creation's turn
  // comes first (a record already live is skipped), then the removal.
  sp->population.spawnQueue.Push(0);
  sp->population.despawnQueue.Push(1);
  rig.Place(ship, 1, 1, {-5000, -5000});
  sp->PumpOnce();
  EXPECT_EQ(Live(sp), 10u);
  EXPECT_EQ(sp->population.despawnQueue.size(), 1u);
  sp->PumpOnce();
  EXPECT_EQ(Live(sp), 9u);
  EXPECT_FALSE(sp->roster()[1].live);
}

TEST_F(Spawners, AnOpenedChestComesBackLaterElsewhere) {
  auto* sp = Chests(3);
  {
    engine::World::Scope s(rig.world());
    sp->ServerStartSpawning();
  }
  auto* ship = rig.LoggedInShipAt(91, 1, 1, sp->roster()[0].pos.xy() + engine::Vec2{3, 0});
  ASSERT_TRUE(test::ItemRig::Items(ship)->ServerAddItem("chest_key", 1));
  rig.w.StepSeconds(1, 1.0 / 30);
  ASSERT_TRUE(sp->roster()[0].live);
  const engine::Vec3 old = sp->roster()[0].pos;
  rig.Place(ship, 1, 1, old.xy());
  rig.w.StepSeconds(0.3, 1.0 / 30);
  auto* chest = Part<ChestOnline>(sp->roster()[0].live.Get());
  ASSERT_TRUE(chest->opened);
  rig.w.StepSeconds(1.5, 1.0 / 30);  // the opening played and the chest reported
  EXPECT_FALSE(sp->roster()[0].live);
  const double back = sp->roster()[0].respawnAt;
  const double now = NetworkTimeNow();
  EXPECT_GE(back, now + 10 - 1.6);
  EXPECT_LE(back, now + 20);
  rig.w.StepSeconds(back - now + 0.8, 1.0 / 30);
  EXPECT_LT(sp->roster()[0].respawnAt, 0);
  const engine::Vec3 fresh = sp->roster()[0].pos;
  EXPECT_GE(Dist(fresh, old), 5.0f);
  EXPECT_GE(Dist(fresh, sp->roster()[1].pos), 5.0f);
  EXPECT_GE(Dist(fresh, sp->roster()[2].pos), 5.0f);
}

TEST_F(Spawners, SwitchingAndEventKeys) {
  auto* sp = Chests(3);
  auto* glitter = Glitters(5);
  sp->eventKey = "winter";
  glitter->eventKey = "Winter";
  sp->spawnRadius = glitter->spawnRadius = 1000;
  rig.ShipAt(1, 1, rig.On(1, 1, {66, 66}));
  engine::World::Scope s(rig.world());
  EXPECT_EQ(ChestSpawnerOnline::ServerSetSpawningForKey(rig.world(), "WINTER", true), 1);
  EXPECT_EQ(GlitterSpawnerOnline::ServerSetSpawningForKey(rig.world(), "winter", true), 1);
  const std::vector<VirtualLoot<ChestDefinition>> first = sp->roster();
  sp->ServerSetSpawning(true);  // a second time: started once, the same roster
  ASSERT_EQ(sp->roster().size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(sp->roster()[i].pos, first[i].pos);
  EXPECT_EQ(GlitterSpawnerOnline::ServerSetSpawningForKey(rig.world(), "champions", true), 0);
  rig.w.StepSeconds(2, 1.0 / 30);
  EXPECT_EQ(Live(sp), 3u);
  EXPECT_EQ(Live(glitter), 5u);
  // Off: every chest goes at once and nothing comes back; on again builds a new roster.
  std::vector<engine::Handle<engine::GameObject>> lives;
  for (const auto& r : sp->roster()) lives.push_back(r.live);
  EXPECT_EQ(ChestSpawnerOnline::ServerSetSpawningForKey(rig.world(), "Winter", false), 1);
  rig.w.Step();
  for (const auto& h : lives) EXPECT_FALSE(h);
  EXPECT_TRUE(sp->roster().empty());
  EXPECT_FALSE(sp->spawningStarted);
  EXPECT_EQ(Live(glitter), 5u);  // the glitter spawner keeps running
  rig.w.StepSeconds(2, 1.0 / 30);
  EXPECT_TRUE(rig.world().FindObjectsOfType<ChestOnline>().empty());
  sp->ServerSetSpawning(true);
  EXPECT_EQ(sp->roster().size(), 3u);
  rig.w.StepSeconds(2, 1.0 / 30);
  EXPECT_EQ(Live(sp), 3u);
}

TEST_F(Spawners, GlitterKindsFollowTheRareShare) {
  auto* sp = Glitters(1);
  auto normal = tables->GetGlitter("gold_coin"), rare = tables->GetGlitter("pearl_shell");
  struct Case {
    int percent;
    bool withNormal, withRare;
    double rareShare;  // -1: no kind at all
  };
  engine::World::Scope s(rig.world());
  for (const Case& c : {Case{0, true, true, 0}, Case{20, true, true, 0.2}, Case{100, true, true, 1},
                        Case{20, false, true, 1}, Case{20, true, false, 0}, Case{20, false, false, -1}}) {
    auto& e = sp->mapEntries[0];
    e.rareChancePercent = c.percent;
    e.normalDefinition = c.withNormal ? normal : nullptr;
    e.rareDefinition = c.withRare ? rare : nullptr;
    int rares = 0, nones = 0;
    for (int i = 0; i < 2000; ++i) {
      auto d = sp->RollDefinition(e);
      if (!d) ++nones;
      else if (d == rare) ++rares;
    }
    if (c.rareShare < 0) {
      EXPECT_EQ(nones, 2000);
    } else {
      EXPECT_EQ(nones, 0);
      EXPECT_NEAR(rares / 2000.0, c.rareShare, 0.03) << c.percent << c.withNormal << c.withRare;
    }
  }
  // The last case, neither kind: the entry makes no records.
  sp->BuildRoster();
  EXPECT_TRUE(sp->roster().empty());
}

TEST_F(Spawners, CollectedGlitterReturnsAfterEightSecondsWithAFreshRoll) {
  auto* sp = Glitters(6, 50);
  // Every record of the map in range of the one ship, wherever the roster put them.
  sp->spawnRadius = 1000;
  sp->despawnRadius = 1200;
  {
    engine::World::Scope s(rig.world());
    sp->ServerStartSpawning();
  }
  auto* ship = rig.ShipAt(1, 1, sp->roster()[0].pos.xy() + engine::Vec2{10, 0});
  rig.w.StepSeconds(1.5, 1.0 / 30);
  ASSERT_EQ(Live(sp), 6u);
  const engine::Vec3 old = sp->roster()[0].pos;
  rig.Place(ship, 1, 1, old.xy());
  rig.w.StepSeconds(0.2, 1.0 / 30);
  EXPECT_FALSE(sp->roster()[0].live);
  const double back = sp->roster()[0].respawnAt;
  EXPECT_NEAR(back, NetworkTimeNow() + 8, 0.25);
  rig.Place(ship, 1, 1, old.xy() + engine::Vec2{60, 0});
  // Not before 8 s; at the first sweep after it, at a new place at least 2 from the others.
  rig.w.StepSeconds(7.5, 1.0 / 30);
  EXPECT_GE(sp->roster()[0].respawnAt, 0);
  rig.w.StepSeconds(1.3, 1.0 / 30);
  EXPECT_LT(sp->roster()[0].respawnAt, 0);
  EXPECT_GE(Dist(sp->roster()[0].pos, old), 2.0f);
  for (size_t i = 1; i < sp->roster().size(); ++i)
    EXPECT_GE(Dist(sp->roster()[0].pos, sp->roster()[i].pos), 2.0f);

  // Each return rolls the kind again: over many returns both kinds come back.
  std::set<const GlitterDefinition*> kinds;
  engine::World::Scope s(rig.world());
  sp->sweepInterval = 1000;
  for (int i = 0; i < 40; ++i) {
    auto& r = sp->population.roster[1];
    if (auto* g = r.live.Get()) rig.w.server().Destroy(g);
    r.live = nullptr;
    r.respawnAt = NetworkTimeNow();
    sp->Sweep();
    kinds.insert(r.def.get());
  }
  EXPECT_EQ(kinds.size(), 2u);
}

TEST_F(Spawners, LandStillGetsGlitterAtTheNearestWater) {
  // Land over the whole map, water beyond its right edge.
  const engine::Vec2 origin = rig.On(1, 1, {0, 0});
  {
    engine::World::Scope s(rig.world());
    auto* land = rig.world().CreateObject("Land");
    land->layer = physics::LayerMask::NameToLayer(WorldBlocker::IslandLayerName);
    land->transform().SetPosition({origin.x + 40, origin.y + 66, 0});
    land->AddComponent<physics::BoxCollider2D>()->SetSize({180, 200});
  }
  rig.w.Step();
  auto* sp = Glitters(60);
  engine::World::Scope s(rig.world());
  sp->ServerStartSpawning();
  ASSERT_EQ(sp->roster().size(), 60u);
  int inWater = 0;
  for (const auto& r : sp->roster()) {
    if (!WorldBlocker::IsSpawnBlocked(r.pos.xy())) {
      ++inWater;
      EXPECT_GT(r.pos.x, origin.x + 130);
    } else {
      // Left on land only where no water lies within the search's reach.
      EXPECT_LT(r.pos.x, origin.x + 130 - 24);
    }
  }
  EXPECT_GT(inWater, 0);
}

TEST_F(Spawners, DirectModeRefillsOnItsPause) {
  auto* sp = Glitters(4);
  sp->virtualizePopulation = false;
  {
    engine::World::Scope s(rig.world());
    sp->ServerStartSpawning();
  }
  rig.w.StepSeconds(1.5, 1.0 / 30);
  ASSERT_EQ(sp->mapEntries[0].activeGlitters.size(), 4u);
  auto* first = rig.w.server().FindSpawned(sp->mapEntries[0].activeGlitters[0]);
  ASSERT_TRUE(first);
  auto* ship = rig.ShipAt(1, 1, first->Owner()->transform().position().xy());
  rig.w.StepSeconds(0.3, 1.0 / 30);
  EXPECT_EQ(sp->mapEntries[0].activeGlitters.size(), 3u);
  rig.Place(ship, 2, 2, {0, 0});
  // Refilled at the next pass, 8 s after the first one ended.
  rig.w.StepSeconds(5, 1.0 / 30);
  EXPECT_EQ(sp->mapEntries[0].activeGlitters.size(), 3u);
  rig.w.StepSeconds(3.5, 1.0 / 30);
  EXPECT_EQ(sp->mapEntries[0].activeGlitters.size(), 4u);
}

}  // namespace
}  // namespace tdw
