// The sea-monster spawner on a server with player ships of the real template: records become
// monsters near players and records again when players leave (judged at the record's place),
// the per-sweep limits, the return after a kill, monsters without a spawner, and direct mode.
#include <gtest/gtest.h>

#include <vector>

#include "MonsterRig.h"
#include "game/npc/MonsterSpawner.h"
#include "support/SpawnerRig.h"

namespace tdw {
namespace {

using test::CombatShip;
using test::MonsterRig;
using test::Part;

// The template id, not the shown name: the spawned monster's identity carries this string while
// monsterName holds the Turkish display name.
constexpr const char* kSerpent = "MonsterSeaSerpent";

class MonsterSpawn : public ::testing::Test,
                     public test::SpawnerStage<MonsterRig, MonsterSpawner, MonsterIdentityOnline> {
 protected:
  // The test's rows before the server starts the spawner.
  void Start(std::vector<MonsterSpawner::MonsterMapEntry> rows, bool virtualize = true) {
    // The rows are moved into the lambda and copied from there into the spawner, so the lambda
    // owns its data and does not lean on Start's parameter.
    Launch([rows = std::move(rows), virtualize](MonsterSpawner& s) {
      s.mapEntries = rows;
      s.virtualizePopulation = virtualize;
    });
  }
  std::vector<MonsterIdentityOnline*> Monsters() { return LiveObjects(); }
};

TEST_F(MonsterSpawn, RecordsBecomeMonstersOnlyNearAPlayerWithFullHitPoints) {
  // A row reads map, layer, template, count, so this single row makes three records.
  Start({{MonsterRig::kPvpMap, 1, kSerpent, 3}});
  ASSERT_EQ(spawner->roster.records.size(), 3u);
  rig().w.StepSeconds(2);
  EXPECT_TRUE(Monsters().empty()) << "no monster without players";
  CombatShip a = rig().MakeShip(501);
  rig().Place(a, {0, 0});
  const engine::Vec2 p = Pos(a);
  auto& rec = spawner->roster.records;
  // The three places bracket the spawn range of 75: exactly 75 away still counts, 75.01 does not,
  // and 300 is far out. One of three records is therefore queued. The places are set by hand after
  // the start because the spawner picks its own.
  rec[0].pos = {p.x + 75, p.y};
  rec[1].pos = {p.x, p.y - 75.01f};
  rec[2].pos = {p.x + 300, p.y};
  EXPECT_EQ(Sweep().spawnsQueued, 1);
  Pump();
  auto monsters = Monsters();
  ASSERT_EQ(monsters.size(), 1u);
  MonsterIdentityOnline* m = monsters[0];
  EXPECT_EQ(m->Owner()->GetComponent<net::NetworkIdentity>()->prefabId(), kSerpent);
  EXPECT_EQ(m->monsterName.Value(), "Deniz Yılanı");
  EXPECT_EQ(m->currentHp.Value(), m->maxHp.Value());
  EXPECT_EQ(m->sourcePrefab, kSerpent);
  EXPECT_EQ(m->ownerSpawner, spawner);
  EXPECT_EQ(Part<MapLocationOnline>(m->Owner())->mapNumber.Value(), MonsterRig::kPvpMap);
  // The record itself holds the link to its monster, which is how a later sweep knows not to build
  // a second one.
  EXPECT_TRUE(rec[0].HasLive());
}

TEST_F(MonsterSpawn, AHuntedMonsterLeftByEveryoneGoesAndReturnsWholeAtItsPlace) {
  Start({{MonsterRig::kPvpMap, 1, kSerpent, 1}});
  CombatShip a = rig().MakeShip(502);
  rig().Place(a, {0, 0});
  const engine::Vec2 p = Pos(a);
  auto& rec = spawner->roster.records[0];
  rec.pos = {p.x + 10, p.y};
  Sweep();
  Pump();
  ASSERT_EQ(Monsters().size(), 1u);
  MonsterIdentityOnline* m = Monsters()[0];
  // Half the hit points leave the monster alive but with damage and an attacker on its books, so
  // the checks after its return can tell a new monster from the old one.
  rig().Hit(m, m->maxHp / 2, &a);
  // The monster drifts nowhere: only the record's place counts, even when the object moves.
  {
    engine::World::Scope s(rig().w.world());
    m->transform().SetPosition({p.x + 200, p.y, 0});
  }
  EXPECT_EQ(Sweep().despawnsQueued, 0) << "the player is within 95 of the record's place";
  rig().Place(a, {-60, 0});
  const engine::Vec2 q = Pos(a);
  // Beyond 95 the monster goes, though it is built only within 75. Between the two a record keeps
  // the state it has, so a player moving along the edge does not make it flicker.
  rec.pos = {q.x + 95.5f, q.y};
  EXPECT_EQ(Sweep().despawnsQueued, 1);
  Pump();
  EXPECT_TRUE(Monsters().empty());
  EXPECT_FALSE(rec.HasLive());
  rec.pos = {q.x + 10, q.y};
  Sweep();
  Pump();
  ASSERT_EQ(Monsters().size(), 1u);
  // The pointer is fetched again because the earlier monster was despawned; the old one must not
  // be read after that.
  m = Monsters()[0];
  EXPECT_EQ(m->currentHp.Value(), m->maxHp.Value());
  EXPECT_TRUE(m->damageTable.Empty());
  EXPECT_NEAR(m->transform().position().x, q.x + 10, 1e-4);
}

TEST_F(MonsterSpawn, TenRecordsNearOnePlayerAreQueuedEightThenTwo) {
  Start({{MonsterRig::kPvpMap, 1, kSerpent, 10}});
  CombatShip a = rig().MakeShip(503);
  rig().Place(a, {0, 0});
  const engine::Vec2 p = Pos(a);
  // The offsets run from (20, 30) to (29, 30), about 36 to 42 from the player, so distance
  // excludes none of the ten and only the sweep's limit of 8 can hold some back.
  for (size_t i = 0; i < spawner->roster.records.size(); ++i)
    spawner->roster.records[i].pos = {p.x + 20 + static_cast<float>(i), p.y + 30};
  EXPECT_EQ(Sweep().spawnsQueued, 8);
  Pump(10);
  EXPECT_EQ(Monsters().size(), 8u) << "one creation per frame";
  // The eight records with a live monster are not queued again, which leaves 10 - 8 = 2.
  EXPECT_EQ(Sweep().spawnsQueued, 2);
  Pump(5);
  EXPECT_EQ(Monsters().size(), 10u);
}

TEST_F(MonsterSpawn, AKilledMonsterReturnsAfterSixtySecondsNearAPlayerOnly) {
  Start({{MonsterRig::kPvpMap, 1, kSerpent, 1}});
  CombatShip a = rig().MakeShip(504);
  rig().Place(a, {0, 0});
  const engine::Vec2 p = Pos(a);
  auto& rec = spawner->roster.records[0];
  rec.pos = {p.x + 10, p.y};
  Sweep();
  Pump();
  ASSERT_EQ(Monsters().size(), 1u);
  MonsterIdentityOnline* m = Monsters()[0];
  rig().Hit(m, m->maxHp, &a);
  rig().w.Step();
  EXPECT_TRUE(Monsters().empty());
  const double killedAt = rig().Now();
  // The tolerance covers the step between the death and the reading of the clock.
  EXPECT_NEAR(rec.respawnAt, killedAt + 60, 0.1);
  rig().w.StepSeconds(59, 0.5);
  Sweep();
  Pump();
  EXPECT_TRUE(Monsters().empty()) << "still returning";
  // 59 + 1.5 s passes the 60 s mark.
  rig().w.StepSeconds(1.5, 0.5);
  // The new place is far from every player: the record waits there.
  rig().Place(a, {-1000, -1000}, MonsterRig::kPvpMap + 1);
  Sweep();
  Pump();
  EXPECT_TRUE(Monsters().empty()) << "built only near a player";
  // Being alive and having a live object are separate states: the wait is over, but no object
  // exists until a player comes near.
  EXPECT_TRUE(rec.alive);
  rig().Place(a, {0, 0});
  rec.pos = {Pos(a).x + 5, Pos(a).y};
  Sweep();
  Pump();
  EXPECT_EQ(Monsters().size(), 1u);
}

TEST_F(MonsterSpawn, AMonsterWithoutASpawnerNeverReturns) {
  Start({});
  CombatShip a = rig().MakeShip(505);
  rig().Place(a, {0, 0});
  auto* m = rig().MakeMonster("Buz Kütlesi", 100, {3, 0});
  EXPECT_EQ(m->ownerSpawner, nullptr);
  rig().Hit(m, 100, &a);
  // 65 s is longer than the 60 s delay, so a return would have shown by now.
  rig().w.StepSeconds(65, 0.5);
  Sweep();
  Pump();
  EXPECT_TRUE(Monsters().empty());
}

TEST_F(MonsterSpawn, DirectModeStartsAfterOneSecondAndSpawnsOnePerFifthOfASecond) {
  // The second row names a template that does not exist, to show that it neither stops the first
  // row nor adds to the count.
  Start({{MonsterRig::kPvpMap, 1, kSerpent, 3}, {MonsterRig::kPvpMap, 1, "NoSuchMonster", 2}}, false);
  EXPECT_TRUE(spawner->roster.records.empty());
  rig().w.StepSeconds(0.9, 0.05);
  EXPECT_TRUE(Monsters().empty());
  // The clock stands at 1.05 s here, at 1.25 s after the next wait and at 2.25 s after the last,
  // against spawns due near 1.0, 1.2 and 1.4 s. No ship exists yet, so direct mode needs no player
  // nearby.
  rig().w.StepSeconds(0.15, 0.05);
  EXPECT_EQ(Monsters().size(), 1u);
  rig().w.StepSeconds(0.2, 0.05);
  EXPECT_EQ(Monsters().size(), 2u);
  rig().w.StepSeconds(1.0, 0.05);
  EXPECT_EQ(Monsters().size(), 3u) << "a missing template spawns nothing";
  // Killed in direct mode: back after the delay at a new point.
  MonsterIdentityOnline* m = Monsters()[0];
  // The ship serves only as the attacker.
  CombatShip a = rig().MakeShip(506);
  rig().Hit(m, m->maxHp, &a);
  rig().w.Step();
  EXPECT_EQ(Monsters().size(), 2u);
  rig().w.StepSeconds(60.5, 0.5);
  EXPECT_EQ(Monsters().size(), 3u);
}

}  // namespace
}  // namespace tdw
