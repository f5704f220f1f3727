// The computer-ship spawner on a server with player ships of the real template: records
// become ships near players and records again when players leave, the per-sweep limits,
// the return after a sinking, admirals after enough sinkings and their escort waves, the
// template list, row refreshes and the shipped tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "NpcRig.h"
#include "game/data/ShipSkinDatabase.h"
#include "game/maps/MapInterestManagement.h"
#include "game/npc/AdmiralMinionSpawner.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcSpawner.h"
#include "support/SpawnerRig.h"

namespace tdw {
namespace {

using test::CombatShip;
using test::NpcRig;
using test::Part;

constexpr const char* kSkiff = "NpcPirateSkiff";

// Fixture for spawner tests. A test calls Start with its rows, moves records or players to chosen
// points, then calls Sweep to queue creations and removals and Pump to run the frames that carry
// them out. Checking Ships() between the two would still show the old state.
class Spawner : public ::testing::Test, public test::SpawnerStage<NpcRig, NpcSpawner, NpcIdentityOnline> {
 protected:
  // The test's rows, and what else it sets, before the server starts the spawner.
  void Start(std::vector<NpcSpawner::NpcSpawnEntry> rows, std::function<void(NpcSpawner&)> more = {}) {
    // The callback owns its rows and extra setup, so it does not depend on Start's arguments
    // outliving the call.
    Launch([rows = std::move(rows), more = std::move(more)](NpcSpawner& s) {
      s.npcList = rows;
      if (more) more(s);
    });
  }
  std::vector<NpcIdentityOnline*> Ships() { return LiveObjects(); }
  // Deals exactly the hit points left, then lets a second pass so that the wreck is removed. Tests
  // that time a return must count that second as part of the delay.
  void Sink(NpcIdentityOnline* npc, const CombatShip& by) {
    rig().Hit(npc, npc->currentHp, &by);
    rig().w.StepSeconds(1.0, 0.05);
  }
};

TEST_F(Spawner, RecordsBecomeShipsOnlyNearAPlayerWithTheRadiusInclusive) {
  Start({{kSkiff, 3, NpcRig::kPvpMap, 1}});
  ASSERT_EQ(spawner->roster.records.size(), 3u);
  // Time passes with records but no player, so a sweep that ignored distance would show up here as
  // a ship.
  rig().w.StepSeconds(2);
  EXPECT_TRUE(Ships().empty()) << "no ship without players";

  CombatShip a = rig().MakeShip(401);
  rig().Place(a, {0, 0});
  const engine::Vec2 p = Pos(a);
  // The points the spawner chose are overwritten so that the distances are known: exactly 75 is
  // inside the radius, 75.01 and 300 are outside. Only the first record may become a ship.
  auto& rec = spawner->roster.records;
  rec[0].pos = {p.x + 75, p.y};
  rec[1].pos = {p.x, p.y - 75.01f};
  rec[2].pos = {p.x + 300, p.y};
  EXPECT_EQ(Sweep().spawnsQueued, 1);
  Pump();
  auto ships = Ships();
  ASSERT_EQ(ships.size(), 1u);
  EXPECT_EQ(ships[0]->Owner()->GetComponent<net::NetworkIdentity>()->prefabId(), kSkiff);
  EXPECT_EQ(ships[0]->npcName.Value(), "Korsan Filikası");
  // A record that has never been live starts its ship at full hit points.
  EXPECT_EQ(ships[0]->currentHp.Value(), ships[0]->maxHp.Value());
  EXPECT_EQ(ships[0]->sourcePrefab, kSkiff);
  EXPECT_EQ(Part<MapLocationOnline>(ships[0]->Owner())->mapNumber.Value(), NpcRig::kPvpMap);
  EXPECT_FALSE(Part<ShipMovement>(ships[0]->Owner())->acceptPlayerInput);
  EXPECT_EQ(Part<ShipMovement>(ships[0]->Owner())->zigzagTightness, 2);
  EXPECT_TRUE(rec[0].HasLive());
}

TEST_F(Spawner, TwentyRecordsNearOnePlayerAreQueuedTwelveThenEight) {
  Start({{kSkiff, 20, NpcRig::kPvpMap, 1}});
  CombatShip a = rig().MakeShip(402);
  rig().Place(a, {0, 0});
  const engine::Vec2 p = Pos(a);
  // The farthest record lies at (39, 30), about 49 from the player, so all twenty are within the
  // radius and only the limit per sweep can hold any back.
  for (size_t i = 0; i < spawner->roster.records.size(); ++i)
    spawner->roster.records[i].pos = {p.x + 20 + static_cast<float>(i), p.y + 30};
  EXPECT_EQ(Sweep().spawnsQueued, 12);
  // Fourteen frames are more than the twelve creations need, so the count of 12 shows the sweep's
  // limit and not a queue still being worked off.
  Pump(14);
  EXPECT_EQ(Ships().size(), 12u) << "one creation per frame";
  // The twelve records that already have a ship are not queued again: 20 - 12 leaves 8.
  EXPECT_EQ(Sweep().spawnsQueued, 8);
  Pump(10);
  EXPECT_EQ(Ships().size(), 20u);
}

TEST_F(Spawner, ALeftShipBecomesARecordWithItsHpButNoDamageUnlessItHoldsATarget) {
  Start({{kSkiff, 1, NpcRig::kPvpMap, 1}});
  CombatShip a = rig().MakeShip(403);
  rig().Place(a, {0, 0});
  auto& rec = spawner->roster.records[0];
  rec.pos = Pos(a) + engine::Vec2{40, 0};
  Sweep();
  Pump();
  ASSERT_EQ(Ships().size(), 1u);
  NpcIdentityOnline* npc = Ships()[0];
  rig().Hit(npc, 300, &a);
  const int hp = npc->currentHp;
  ASSERT_LT(hp, npc->maxHp.Value());

  // The player sails away; a ship holding a target stays however far the players are.
  rig().Place(a, {-45, -45}, 4);
  auto* gun = Part<NpcCombatController>(npc->Owner());
  {
    engine::World::Scope s(rig().w.world());
    // The forced target is the only thing that keeps the ship: the player is already far off on
    // another map, and the same sweep without a target removes it below.
    gun->ServerForceTarget(a.go);
  }
  EXPECT_EQ(Sweep().despawnsQueued, 0);
  Pump();
  EXPECT_EQ(Ships().size(), 1u);
  {
    engine::World::Scope s(rig().w.world());
    gun->currentTarget.Reset();
    // Both steps are needed. Clearing the target alone would let the gun choose one again during
    // the next frames, and the ship would stay.
    gun->detectionRange = 0;  // it cannot pick the player again from afar
  }
  EXPECT_EQ(Sweep().despawnsQueued, 1);
  Pump();
  EXPECT_TRUE(Ships().empty());
  // The record takes over the damaged ship's hit points, so sailing away does not heal it.
  EXPECT_EQ(rec.hp, hp);
  const engine::Vec2 kept = rec.pos;

  // Back near the record: the same point and hit points, no attackers on record.
  rig().Place(a, {0, 0});
  // Puts the record at a known 40 from the player, well within the radius, wherever the ship had
  // sailed while it was live.
  rec.pos = Pos(a) + engine::Vec2{40, 0};
  Sweep();
  Pump();
  ASSERT_EQ(Ships().size(), 1u);
  EXPECT_EQ(Ships()[0]->currentHp.Value(), hp);
  // Hit points survive the trip through the record but the damage table does not, so the earlier
  // attacker no longer has a recorded share in this ship.
  EXPECT_TRUE(Ships()[0]->damageTable.Empty());
  EXPECT_NE(kept.x, 0);
}

TEST_F(Spawner, ASunkRecordReturnsAfterTheDelayAtANewPointOnlyNearAPlayer) {
  Start({{kSkiff, 1, NpcRig::kPvpMap, 1}});
  CombatShip a = rig().MakeShip(404);
  rig().Place(a, {0, 0});
  auto& rec = spawner->roster.records[0];
  rec.pos = Pos(a) + engine::Vec2{40, 0};
  Sweep();
  Pump();
  ASSERT_EQ(Ships().size(), 1u);
  Sink(Ships()[0], a);
  EXPECT_TRUE(Ships().empty());
  EXPECT_FALSE(rec.alive);
  const double due = rec.respawnAt;
  // The delay is 10 s from the sinking, and Sink has already used one of them, so about 9 remain.
  EXPECT_NEAR(due - rig().Now(), 10 - 1.0, 0.1);
  Sweep();
  EXPECT_FALSE(rec.alive) << "not before the delay";
  // With the second inside Sink this makes 10.5 s, just past the delay.
  rig().w.StepSeconds(9.5);
  rig().Place(a, {-45, -45}, 4);  // far from every point of map 3
  // A record's return depends on time alone, while its ship also needs a player nearby. This sweep
  // therefore revives the record without creating anything, and hp is back to -1 instead of the
  // sunk ship's count.
  Sweep();
  EXPECT_TRUE(rec.alive);
  EXPECT_EQ(rec.hp, -1);
  Pump();
  EXPECT_TRUE(Ships().empty()) << "no player near its new point";
  rig().Place(a, {0, 0});
  rec.pos = Pos(a) + engine::Vec2{10, 10};
  Sweep();
  Pump();
  EXPECT_EQ(Ships().size(), 1u);
}

// Sinkings are counted per ship name, map and layer. Two on layer 1 and two on layer 2 make four
// in all but call no admiral; the third on layer 2 does. That sets the layer 2 count back to 0 and
// leaves layer 1 at 2.
TEST_F(Spawner, TheThirdMorvessaSinkingOnAMapCallsTheAdmiralBesideTheWreck) {
  Start({}, [](NpcSpawner& s) { s.admiralRules = {NpcSpawner::AdmiralSpawnRule{"Morvessa", 3, "NpcPirateAdmiral", 2, true}}; });
  CombatShip a = rig().MakeShip(405);
  rig().Place(a, {0, 0}, 5);
  // SpawnNpcAt puts a ship straight into the world without a record or a sweep, and the new ship
  // is picked up from lastSpawned.
  auto spawnAt = [&](int layer, engine::Vec2 off) {
    engine::World::Scope s(rig().w.world());
    const auto c = MapGridLayout::Instance()->GetMapBounds(5, layer).center;
    spawner->SpawnNpcAt("NpcMorvessa", {c.x + off.x, c.y + off.y, 0}, 5, layer);
    return spawner->lastSpawned;
  };
  auto admirals = [&] {
    int n = 0;
    for (auto* s : Ships()) n += s->npcName.Value() == "Korsan Amirali";
    return n;
  };
  Sink(spawnAt(1, {5, 5}), a);
  Sink(spawnAt(1, {6, 5}), a);
  Sink(spawnAt(2, {5, 5}), a);
  Sink(spawnAt(2, {7, 5}), a);
  EXPECT_EQ(admirals(), 0);
  NpcIdentityOnline* third = spawnAt(2, {9, 5});
  // The position is copied before the sinking because the ship is gone when Sink returns.
  const engine::Vec3 wreck = third->Owner()->transform().position();
  Sink(third, a);
  ASSERT_EQ(admirals(), 1);
  for (auto* s : Ships())
    if (s->npcName.Value() == "Korsan Amirali") {
      const auto p = s->Owner()->transform().position();
      EXPECT_NEAR(std::hypot(p.x - wreck.x, p.y - wreck.y), 2, 0.5) << "beside the wreck, on the mover's lattice";
      EXPECT_EQ(Part<MapLocationOnline>(s->Owner())->mapLayer.Value(), 2);
      EXPECT_TRUE(s->Owner()->GetComponent<AdmiralMinionSpawner>());
    }
  EXPECT_EQ(spawner->killCounts["Morvessa|5|2"], 0);
  EXPECT_EQ(spawner->killCounts["Morvessa|5|1"], 2);

  // The point itself lies exactly at the distance unless the map's edge clamps it.
  engine::World::Scope s(rig().w.world());
  // The raw point is tested here, before any mover snaps it, so the tolerance can drop from 0.5 to
  // 1e-4.
  for (int i = 0; i < 50; ++i) {
    const engine::Vec3 p = spawner->GetNearPosition(wreck, 2, 5, 2);
    EXPECT_NEAR(std::hypot(p.x - wreck.x, p.y - wreck.y), 2, 1e-4);
    EXPECT_EQ(p.z, 0);
  }
}

// With virtualizePopulation off, the spawner brings the ship back itself after the delay, without
// a record and without waiting for a sweep called by the test.
TEST_F(Spawner, InDirectModeASunkAdmiralReturnsAfterTheDelay) {
  Start({}, [](NpcSpawner& s) { s.virtualizePopulation = false; });
  CombatShip a = rig().MakeShip(406);
  rig().Place(a, {0, 0}, 5);
  // Counts admirals on map 5, layer 1 only, so one that came back elsewhere would not satisfy the
  // last check.
  auto admirals = [&] {
    int n = 0;
    for (auto* s : Ships())
      n += s->npcName.Value() == "Korsan Amirali" && Part<MapLocationOnline>(s->Owner())->mapNumber.Value() == 5 &&
           Part<MapLocationOnline>(s->Owner())->mapLayer.Value() == 1;
    return n;
  };
  NpcIdentityOnline* admiral = nullptr;
  {
    engine::World::Scope s(rig().w.world());
    const auto c = MapGridLayout::Instance()->GetMapBounds(5, 1).center;
    spawner->SpawnNpcAt("NpcPirateAdmiral", {c.x + 5, c.y + 5, 0}, 5, 1);
    admiral = spawner->lastSpawned;
  }
  ASSERT_TRUE(admiral);
  EXPECT_EQ(admirals(), 1);
  Sink(admiral, a);  // a second of the delay passes here
  EXPECT_EQ(admirals(), 0);
  // 1 + 8.5 = 9.5 s since the sinking, still short of the 10 s delay; the next second brings it to
  // 10.5.
  rig().w.StepSeconds(8.5, 0.05);
  EXPECT_EQ(admirals(), 0) << "not before the delay";
  rig().w.StepSeconds(1.0, 0.05);
  EXPECT_EQ(admirals(), 1) << "the same kind back on its map";
  EXPECT_TRUE(spawner->roster.records.empty()) << "direct mode keeps no records";
}

TEST(AdmiralWaves, DueWavesFollowTheLossAndNeverReachTheLastStep) {
  // Pairs of hit points lost and waves due, for an admiral of 3500000 with a wave at each full
  // 1000000 lost. 999999 gives none, 2100000 still gives 2, and 3499999, one point from sinking,
  // gives 3.
  struct Case { int lost; int waves; };
  for (const Case& k : std::vector<Case>{{0, 0}, {999999, 0}, {1000000, 1}, {2000000, 2}, {2100000, 2},
                                        {3000000, 3}, {3499999, 3}}) {
    SCOPED_TRACE(k.lost);
    EXPECT_EQ(AdmiralMinionSpawner::DueWaves(3500000, 3500000 - k.lost, 1000000), k.waves);
  }
  // 2999999 lost is two full steps. The third would fall on the sinking itself, so it is never
  // due.
  EXPECT_EQ(AdmiralMinionSpawner::DueWaves(3000000, 1, 1000000), 2) << "an admiral of exactly 3 steps gets 2";
  // A step of 0 must return no waves instead of dividing by zero.
  EXPECT_EQ(AdmiralMinionSpawner::DueWaves(100, 0, 0), 0);
}

TEST_F(Spawner, EscortWavesComeOnHeavyHitsWithinTheMapLimitAndHuntTheAttacker) {
  Start({});
  CombatShip a = rig().MakeShip(406);
  const engine::Vec3 pa = rig().Place(a, {0, 0});
  NpcIdentityOnline* admiral = nullptr;
  {
    engine::World::Scope s(rig().w.world());
    spawner->SpawnNpcAt("NpcPirateAdmiral", {pa.x + 6, pa.y, 0}, NpcRig::kPvpMap, 1);
    admiral = spawner->lastSpawned;
  }
  ASSERT_TRUE(admiral);
  auto escorts = [&] {
    engine::World::Scope s(rig().w.world());
    return AdmiralMinionSpawner::AliveOnMap(rig().w.world(), NpcRig::kPvpMap, 1);
  };
  // 900000 is below the first step of 1000000, so no wave comes yet.
  rig().Hit(admiral, 900000, &a);
  EXPECT_EQ(escorts(), 0);
  rig().Hit(admiral, 1200000, &a);  // 900000 -> 2100000 lost: two waves at once
  // Two waves give 8 to 10 escorts, 4 or 5 each. The exact number varies, so the later checks
  // build on this count and not on a constant.
  const int afterTwo = escorts();
  EXPECT_GE(afterTwo, 8);
  EXPECT_LE(afterTwo, 10);
  EXPECT_EQ(Part<AdmiralMinionSpawner>(admiral->Owner())->wavesDone, 2);
  for (auto& h : AdmiralMinionSpawner::AliveMinions(rig().w.world()).alive) {
    auto* e = Part<NpcIdentityOnline>(h.Get());
    // An ordinary ship carries its template name here, as the first test checks. Escorts leave it
    // empty, which keeps them out of the return after a sinking.
    EXPECT_TRUE(e->sourcePrefab.empty()) << "escorts never return";
    EXPECT_EQ(Part<NpcCombatController>(h.Get())->CurrentTarget(), a.go);
    const auto p = h.Get()->transform().position();
    // The 6 is the admiral's own offset from the player, so this measures the distance from the
    // admiral: 3, with a little slack.
    EXPECT_LE(std::hypot(p.x - pa.x - 6, p.y - pa.y), 3.05);
  }
  // 28 alive on the map leave room for 2.
  Part<AdmiralMinionSpawner>(admiral->Owner())->maxAlivePerMap = afterTwo + 2;
  // 3100000 lost makes the third wave due. It would bring at least 4 escorts, but the limit set
  // above admits 2.
  rig().Hit(admiral, 1000000, &a);
  EXPECT_EQ(escorts(), afterTwo + 2);
  rig().Hit(admiral, 499000, &a);  // 3499000 lost: no fourth wave
  // The wave cut short by the limit still counts as done and is not repeated on the next hit.
  EXPECT_EQ(Part<AdmiralMinionSpawner>(admiral->Owner())->wavesDone, 3);
}

TEST_F(Spawner, KnownTemplatesOnceAndRowRefreshesReportWhatChanged) {
  Start({{kSkiff, 2, 3, 1}, {"NpcPirateBrig", 4, 4, 1}, {kSkiff, 1, 5, 1}},
        [](NpcSpawner& s) { s.admiralRules = {NpcSpawner::AdmiralSpawnRule{"Morvessa", 3, "NpcPirateAdmiral", 2, true}}; });
  // Names are listed once each, in order of first appearance: the rows first, then the templates
  // the admiral rules bring in.
  EXPECT_EQ(spawner->GetKnownPrefabs(), (std::vector<std::string>{kSkiff, "NpcPirateBrig", "NpcPirateAdmiral"}))
      << "the admiral's escort is the brig, already listed";
  CombatShip a = rig().MakeShip(407);
  rig().Place(a, {0, 0});
  // The first two records come from the first row. One is put within the radius and one outside,
  // so the refresh below meets both a live ship and plain records.
  spawner->roster.records[0].pos = Pos(a) + engine::Vec2{30, 0};
  spawner->roster.records[1].pos = Pos(a) + engine::Vec2{300, 0};
  Sweep();
  Pump();
  ASSERT_EQ(Ships().size(), 1u);
  engine::World::Scope s(rig().w.world());
  // Removed are the three skiff records of rows one and three plus the one live ship, 4 in all.
  // Added are 2 + 1 = 3 fresh records. With the 4 untouched brig records the roster is back at 7.
  EXPECT_EQ(spawner->ServerRefreshRowsFor({kSkiff}), "removed 4, added 3 (virtual, appear near players)");
  EXPECT_EQ(spawner->roster.records.size(), 7u);
  // The refresh leaves the live ship's removal to the following frames; its replacement is only a
  // record until a sweep finds a player near it.
  rig().w.Step(2);
  EXPECT_TRUE(Ships().empty());
}

TEST(NpcTables, TheShippedTablesLoadAndABrokenRowIsRefused) {
  test::NpcRig rig;
  // The kinds must be registered before the spawn table is parsed, since a row naming an unknown
  // template is refused.
  test::InstallShippedNpcKinds(rig.w.world());
  engine::World::Scope s(rig.w.world());
  const NpcShipKinds* kinds = NpcShipKinds::Of(rig.w.world());
  ASSERT_TRUE(kinds);
  ASSERT_TRUE(kinds->Find("NpcMorvessa"));
  int grid = 0;
  // Counts the ordinary kinds only: those that call escorts and the hunt boss are left out.
  for (const auto& k : kinds->kinds) grid += !k.escorts && !k.isHuntBossWithTieredSkins;
  EXPECT_GE(grid, 5);
  ASSERT_TRUE(kinds->Find("NpcPirateAdmiral")->escorts);
  const NpcShipKind* boss = kinds->Find("NpcHuntBoss");
  EXPECT_TRUE(boss->isHuntBossWithTieredSkins);
  {
    // Its three tier designs are special designs of the shipped skin table.
    TableErrors skinErrors;
    // Parsed from the shipped file, so a tier design missing from the skin table, or filed under
    // another category, fails here.
    auto skins = ShipSkinDatabase::Parse(engine::ReadFileText(test::ShippedDataDir() / ShipSkinDatabase::kFile), skinErrors);
    ASSERT_TRUE(skins);
    for (int id : {boss->huntSkinTier1Id, boss->huntSkinTier2Id, boss->huntSkinTier3Id}) {
      const auto it = std::find_if(skins->skins.begin(), skins->skins.end(), [id](const auto& d) { return d->skinId == id; });
      ASSERT_NE(it, skins->skins.end()) << id;
      EXPECT_EQ((*it)->skinCategory, ShipSkinCategory::Special) << id;
    }
  }

  auto* g = rig.w.world().CreateObject("probe");
  auto* sp = g->AddComponent<NpcSpawner>();
  TableErrors errors;
  ASSERT_TRUE(NpcSpawner::Parse(engine::ReadFileText(test::ShippedDataDir() / NpcSpawner::kFile), *sp, errors))
      << (errors.empty() ? "" : errors.front());
  // A set of map and layer pairs, since several rows may share a map.
  std::set<std::pair<int, int>> maps;
  for (const auto& e : sp->npcList) maps.insert({e.mapNumber, e.mapLayer});
  EXPECT_TRUE(maps.count({0, 0}));
  EXPECT_TRUE(maps.count({15, 2}));
  EXPECT_TRUE(maps.count({1, 1}));
  EXPECT_EQ(sp->admiralRules.at(0).triggerNpcName, "Morvessa");

  // Cleared so that the single error counted below can come only from the broken row.
  errors.clear();
  EXPECT_FALSE(NpcSpawner::Parse(std::string(R"({"npcList":[{"npcPrefab":"NoSuchShip","count":2}],"admiralRules":[]})"),
                                 *sp, errors));
  ASSERT_EQ(errors.size(), 1u);
  // The message has to name the unknown template, so that the faulty row can be found in the
  // table.
  EXPECT_NE(errors[0].find("NoSuchShip"), std::string::npos);
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// Two clients on two maps: each sees the computer ship that appeared near it, built from
// the kind's template, and never the one of the other map.
TEST(SpawnerWorld, AClientSeesAMaterialisedShipOnlyOnItsMap) {
  test::NpcRig rig;
  test::InstallShippedNpcKinds(rig.w.world());
  {
    engine::World::Scope s(rig.w.world());
    // Interest management is in place before the clients join; it is what limits each of them to
    // the objects of its own map.
    rig.w.world().CreateObject("Interest")->AddComponent<MapInterestManagement>();
  }
  // The client's world needs the kinds as well, because it builds its copy of a ship from the
  // template of the same name.
  auto scene = [&rig](engine::World& cw) {
    rig.Scene()(cw);
    test::InstallShippedNpcKinds(cw);
  };
  auto& c1 = rig.w.AddClient(501, scene);
  auto& c2 = rig.w.AddClient(502, scene);
  test::CombatShip s1 = test::CombatOf(rig.w.ServerShipOf(c1));
  test::CombatShip s2 = test::CombatOf(rig.w.ServerShipOf(c2));
  rig.Place(s1, {0, 0}, 3);
  rig.Place(s2, {0, 0}, 4);
  NpcSpawner* spawner = test::AddSceneSpawner<NpcSpawner>(rig.w.world());
  {
    engine::World::Scope s(rig.w.world());
    // An interval this long keeps the spawner's own sweeps out of the way, so the two creations
    // are queued by the sweep called below. Interval and rows are set before Spawn, which starts
    // the spawner and builds the roster.
    spawner->sweepInterval = 1000;
    spawner->npcList = {{"NpcPirateSkiff", 1, 3, 1}, {"NpcBlackFrigate", 1, 4, 1}};
    rig.w.server().Spawn(spawner->Owner());
  }
  rig.w.Step(2);
  ASSERT_EQ(spawner->roster.records.size(), 2u);
  // About 20.6 from the player, well inside the radius, at the same offset on both maps. Only the
  // map can then tell the two ships apart.
  auto near = [](const test::CombatShip& s) {
    const auto p = s.go->transform().position();
    return engine::Vec2{p.x + 20, p.y + 5};
  };
  spawner->roster.records[0].pos = near(s1);
  spawner->roster.records[1].pos = near(s2);
  {
    engine::World::Scope s(rig.w.world());
    EXPECT_EQ(spawner->Sweep().spawnsQueued, 2);
  }
  // Creation takes one frame per ship, so four frames cover both before the sync sends them out.
  rig.w.Step(4);
  rig.w.Sync();
  auto seen = [](test::PlayerWorld::Client& c) {
    std::vector<std::string> names;
    for (auto* n : c.world->FindObjectsOfType<NpcIdentityOnline>())
      if (!n->Owner()->Destroyed()) names.push_back(n->Owner()->GetComponent<net::NetworkIdentity>()->prefabId() + ":" + n->clientShownName);
    return names;
  };
  // Comparing the whole list proves two things at once: the client has its own ship under the
  // right template and name, and it has no copy of the other map's ship.
  EXPECT_EQ(seen(c1), (std::vector<std::string>{"NpcPirateSkiff:Korsan Filikası"}));
  EXPECT_EQ(seen(c2), (std::vector<std::string>{"NpcBlackFrigate:Kara Korsan Fırkateyni"}));
}

}  // namespace
}  // namespace tdw
