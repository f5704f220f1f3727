// Island towers on the server world the module list builds, seen by client worlds that build
// the client scene's islands: spawning from the tier templates, names, targeting by distance,
// smoke and invisibility, the owner guild's rules, damage credit and the fall.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/common/ServerGuard.h"
#include "game/guild/GuildModule.h"
#include "game/guild/GuildWorld.h"
#include "game/guild/IslandFixture.h"
#include "game/guild/IslandManager.h"
#include "game/guild/IslandRuntime.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/SmokeBomb.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/trophy_room/TrophyTestKit.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"

namespace tdw {
namespace {

using test::Part;

// Island 3 lies on map 5, layer 1.
constexpr int kIsland = 3, kMap = 5, kLayer = 1;

// Drives real towers, ships and guild records on a server world and checks what the towers do as
// time is stepped. The tests write server state directly inside a World::Scope, then step so that
// the towers' own ticks react to it. Towers appear some time after the start, so a test waits for
// them before it looks one up. Ships are put at measured distances from a tower, which decides
// whether they are targeted and shot at. Crews with and without a guild share one setup, because
// ownership and damage credit depend on the guild.
class IslandTowers : public test::IslandFixture {
 protected:
  // Null for a slot without a standing tower, even while the wreck of a fallen one is still
  // spawned. Look the tower up again after SpawnIsland instead of keeping the old pointer.
  IslandTowerIdentity* Tower(int slot, int island = kIsland) { return M().FindSpawnedTower(island, slot); }
  void WaitForTowers(int island = kIsland) {
    // Towers come one after another, so seeing slot 1 would not show that the later ones are up.
    // Slot 11 has to be one of the built slots, or the wait finds nothing.
    gw.w.StepUntil([&] { return Tower(11, island) != nullptr; });
  }
  engine::GameObject* Ship(test::PlayerWorld::Client& c) { return gw.w.ServerShipOf(c); }
  // Puts the ship still on the island's map at `distance` from the tower, seawards (away
  // from the middle of the island's anchors).
  void PlaceFrom(engine::GameObject* ship, const IslandTowerIdentity* t, float distance) {
    engine::World::Scope s(gw.w.world());
    Part<MapLocationOnline>(ship)->ServerSetMap(kMap, kLayer);
    const engine::Vec3 at = t->transform().position();
    engine::Vec2 mid{0, 0};
    IslandRuntime* island = M().FindIslandRuntime(kIsland);
    // Each anchor counts for one twelfth, so this is the middle only while the island has exactly
    // 12 slots. The anchors are those of kIsland, so the tower passed in must belong to that
    // island.
    for (const auto& h : island->slots) mid = mid + engine::Vec2{h->transform().position().x, h->transform().position().y} * (1.0f / 12);
    engine::Vec2 dir{at.x - mid.x, at.y - mid.y};
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    // A tower exactly in the middle has no outward direction; it gets +x instead of a division by
    // zero.
    dir = len > 0 ? dir * (1.0f / len) : engine::Vec2{1, 0};
    // With the middle at (0,0), a tower at (3,4) and a distance of 10, the direction is (0.6,0.8)
    // and the ship lands at (9,12).
    const engine::Vec2 p{at.x + dir.x * distance, at.y + dir.y * distance};
    auto* mover = Part<ShipMovement>(ship);
    // Movement is stopped first, then the mover's base position and the transform get the same
    // point, so the two agree on where the ship lies.
    mover->ServerForceStopMovement("yerleştirme");
    mover->basePos = p;
    ship->transform().SetPosition({p.x, p.y, 0});
  }
  // Two players at sea with their guild records applied: the first founds `guild` [`tag`] and
  // sails in it, the second sails guildless.
  struct Crews {
    GuildData* guild;
    engine::GameObject* member;
    engine::GameObject* guildless;
  };
  Crews FoundAndSail(int leader, const char* leaderName, const char* guild, const char* tag, int other,
                     const char* otherName) {
    auto& a = gw.w.AddClient(leader, Scene, leaderName);
    auto& b = gw.w.AddClient(other, Scene, otherName);
    GuildData* g = gw.Found(leader, guild, tag, leaderName);
    return {g, Member(a, g), Member(b, nullptr)};
  }
};

TEST_F(IslandTowers, BuiltSlotsGetTowersAfterTheStartNamedAndLookedByOwner) {
  auto& viewer = gw.w.AddClient(71, Scene, "Viewer");
  WaitForTowers();
  // The first island's towers come one second after the start, 0.02 s apart.
  const std::vector<int> active = M().activeTowerSlots;
  std::vector<std::string> names, templates;
  // All 12 slots are walked, not just the active ones, so a tower on an unbuilt slot fails too.
  for (int slot = 1; slot <= 12; ++slot) {
    IslandTowerIdentity* t = Tower(slot);
    const bool built = std::find(active.begin(), active.end(), slot) != active.end();
    ASSERT_EQ(t != nullptr, built) << "slot " << slot;
    if (!t) continue;
    names.push_back(t->towerName);
    templates.push_back(t->gameObject().name());
    EXPECT_EQ(t->currentHp, M().GetTowerDataDefinition(0)->maxHp);
    EXPECT_EQ(t->fallbackDamage, M().GetTowerDataDefinition(0)->damage);
    EXPECT_EQ(t->ownerGuildId, 0);
    EXPECT_TRUE(t->isNeutralTower);
  }
  // The number in a name counts the built towers, not the slots: slot 11 is built, yet the names
  // end at (6).
  EXPECT_EQ(names, (std::vector<std::string>{"Gözcü Kulesi (1)", "Gözcü Kulesi (2)", "Gözcü Kulesi (3)",
                                             "Gözcü Kulesi (4)", "Gözcü Kulesi (5)", "Gözcü Kulesi (6)"}));
  EXPECT_EQ(templates, std::vector<std::string>(6, "IslandTower_T0_Neutral"));

  // Owned: the two owned templates alternate and the name carries the tag, its markup escaped.
  GuildData* g = gw.Found(72, "Harbor", "A<b>", "Cap");
  // Owner and tag go in before SpawnIsland, because the new towers take their name, template and
  // owner from them.
  M().islandOwners[kIsland] = g->guildId;
  M().islandOwnerTags[kIsland] = "A<b>";
  M().SpawnIsland(kIsland);
  // Six towers 0.02 s apart need about 0.12 s, so 0.3 s leaves room for the last one.
  gw.w.StepSeconds(0.3, 0.01);
  names.clear();
  templates.clear();
  for (int slot : active) {
    IslandTowerIdentity* t = Tower(slot);
    ASSERT_NE(t, nullptr);
    names.push_back(t->towerName);
    templates.push_back(t->gameObject().name());
    EXPECT_EQ(t->ownerGuildId, g->guildId);
  }
  // The yellow colour markup is the game's own and stays live, while the "<" from the tag is
  // wrapped in noparse and shows as plain text.
  EXPECT_EQ(names[0], "<color=yellow>[A<noparse><</noparse>b>]</color> Gözcü Kulesi (1)");
  EXPECT_EQ(templates[0], "IslandTower_T0_Owned_A");
  EXPECT_EQ(templates[1], "IslandTower_T0_Owned_B");
  EXPECT_EQ(templates[2], "IslandTower_T0_Owned_A") << "the third tower uses the first template again";

  // A client near the tower on its map observes it and its fields.
  IslandTowerIdentity* t = Tower(1);
  PlaceFrom(Ship(viewer), t, 6);
  gw.w.StepSeconds(1.5);
  // The net id is the link between worlds: the client's mirror is a different object from the
  // server's tower.
  auto* seen = net::NetworkClient::For(*viewer.world).FindSpawned(t->netId());
  ASSERT_NE(seen, nullptr) << "the client observes the tower";
  auto* mirror = seen->Owner()->GetComponent<IslandTowerIdentity>();
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(mirror->towerName.Value(), names[0]);
  EXPECT_EQ(mirror->ownerGuildId.Value(), g->guildId);
  EXPECT_EQ(mirror->towerSlotIndex.Value(), 1);
  {
    engine::World::Scope s(gw.w.world());
    t->currentHp = t->maxHp / 4;
  }
  gw.w.Sync();
  EXPECT_TRUE(mirror->clientShowsWreck) << "at a quarter the wreck picture shows";
  EXPECT_FLOAT_EQ(mirror->clientBarFraction, 0.25f);
  EXPECT_EQ(mirror->clientBarColor, mirror->lowHpColor);
}

TEST_F(IslandTowers, TargetsByDistanceAndDropsHiddenShipsAndSmokedTowersHoldFire) {
  auto& c = gw.w.AddClient(73, Scene, "Sailor");
  WaitForTowers();
  engine::GameObject* ship = Ship(c);
  IslandTowerIdentity* t = Tower(1);
  gw.w.StepSeconds(3.5);  // armed
  struct Case {
    const char* what;
    float distance;
    bool kept, shot;
  };
  const std::vector<Case> cases = {
      {"in range", 9.9f, true, true},
      {"between the ranges", 12, true, false},
      {"beyond detection", 14.5f, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PlaceFrom(ship, t, k.distance);
    {
      engine::World::Scope s(gw.w.world());
      // Clearing the target and the reload gives each row a fresh start. Otherwise a target kept
      // from the row before, or its 4 s reload, would decide what happens in the 1 s stepped here.
      t->currentTarget.Reset();
      t->nextAttackTime = 0;
    }
    const int shots = t->serverShotsFired;
    gw.w.StepSeconds(1.0, 0.05);
    EXPECT_EQ(t->currentTarget.Get() == ship, k.kept);
    EXPECT_EQ(t->serverShotsFired > shots, k.shot);
  }
  // In range the shots come every reload time (the tier's 4 s).
  PlaceFrom(ship, t, 9.9f);
  std::vector<double> times;
  int last = t->serverShotsFired;
  // 200 steps of 0.05 s make 10 s, enough for two shots at a 4 s reload and so for one gap to
  // measure.
  for (int i = 0; i < 200; ++i) {
    gw.w.Step(1, 0.05);
    if (t->serverShotsFired != last) times.push_back(NetworkTimeNow());
    last = t->serverShotsFired;
  }
  ASSERT_GE(times.size(), 2u);
  // A shot time is noted at the step that shows it, so the gaps are not exact: at 4 s, anything
  // from 3.49 to 4.51 passes.
  for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], t->attackCooldown, 0.51);
  const int lost = Part<PlayerStatsOnline>(ship)->maxHp - Part<PlayerStatsOnline>(ship)->currentHp;
  EXPECT_GT(lost, 0) << "the shots land";

  // Invisible, then smoked: dropped at the next tick. A smoked tower does not shoot.
  auto* items = Part<PlayerItemInventoryOnline>(ship);
  {
    engine::World::Scope s(gw.w.world());
    items->ServerSetInvisible(true);
  }
  gw.w.StepSeconds(0.6, 0.05);
  EXPECT_EQ(t->currentTarget.Get(), nullptr) << "invisible";
  {
    engine::World::Scope s(gw.w.world());
    // Invisibility ends before the smoke starts. The ship is still in range, so the smoke alone
    // must keep it from being targeted again.
    items->ServerSetInvisible(false);
    ASSERT_TRUE(SmokeBomb::ServerApply(ship, 5));
  }
  gw.w.StepSeconds(0.6, 0.05);
  EXPECT_EQ(t->currentTarget.Get(), nullptr) << "smoked ship";
  gw.w.StepSeconds(5);
  {
    engine::World::Scope s(gw.w.world());
    ASSERT_TRUE(SmokeBomb::ServerApply(&t->gameObject(), 5));
    // With the reload cleared, the smoke is what holds the tower's fire.
    t->nextAttackTime = 0;
  }
  const int shots = t->serverShotsFired;
  gw.w.StepSeconds(2, 0.05);
  EXPECT_EQ(t->serverShotsFired, shots) << "a smoked tower holds fire";
}

TEST_F(IslandTowers, OwnedTowersSpareTheirGuildAndShipsWhoseGuildIsNotKnown) {
  const auto [g, mine, theirs] = FoundAndSail(74, "Member", "Harbor", "AB", 75, "Other");
  M().islandOwners[kIsland] = g->guildId;
  M().islandOwnerTags[kIsland] = "AB";
  WaitForTowers();
  // Spawning again after the wait gives towers that carry the owner, whether the first ones rose
  // before or after it was set.
  M().SpawnIsland(kIsland);
  gw.w.StepSeconds(3.5);
  IslandTowerIdentity* t = Tower(1);
  ASSERT_NE(t, nullptr);
  engine::World::Scope s(gw.w.world());
  struct Case {
    const char* what;
    engine::GameObject* ship;
    bool loaded, targeted;
  };
  // The last two rows use the same ship, so the loaded flag alone turns a spared ship into a
  // target.
  for (const Case& k : std::vector<Case>{{"the owner's member", mine, true, false},
                                         {"a guildless ship whose guild is not known yet", theirs, false, false},
                                         {"a guildless ship", theirs, true, true}}) {
    SCOPED_TRACE(k.what);
    PlaceFrom(k.ship, t, 6);
    auto* guild = Part<PlayerGuildOnline>(k.ship);
    guild->guildDataLoaded = k.loaded;
    EXPECT_EQ(t->IsTargetValid(k.ship), k.targeted);
    const int hp = t->currentHp;
    // The return value is the damage really dealt. A ship the tower may not target cannot hurt it
    // either, so its hit returns 0 and the hit points stay.
    EXPECT_EQ(t->ServerTakeHit(1000, k.ship), k.targeted ? 1000 : 0);
    EXPECT_EQ(t->currentHp, k.targeted ? hp - 1000 : hp);
    PlaceFrom(k.ship, t, 40);
  }
  // The last row did take 1000 off the tower, so the empty table shows that damage was dealt
  // without credit.
  EXPECT_EQ(M().GetDamageTable(kIsland).size(), 0u) << "guildless damage is never credited";
}

TEST_F(IslandTowers, DamageIsCreditedAndTheFallClearsTheSlotAndRewardsEveryHitter) {
  const auto [g, raider, friendShip] = FoundAndSail(76, "Raider", "Raiders", "RD", 77, "Friend");
  WaitForTowers();
  IslandTowerIdentity* t = Tower(1);
  {
    engine::World::Scope s(gw.w.world());
    // The ranking counters count once they hold the account's values.
    Part<PlayerRankingStatsOnline>(raider)->rankingLoaded = true;
    // 400 less the friend's 100 leaves 300, so the raider's hit of 800 is cut to 300. Guild table,
    // ranking and trophy progress all count that 300, not the 800.
    t->currentHp = 400;
    EXPECT_EQ(t->ServerTakeHit(100, friendShip), 100);
    EXPECT_EQ(t->ServerTakeHit(800, raider), 300) << "a tower of 300 hit for 800 loses 300";
  }
  EXPECT_EQ(t->GetGuildDamageTable().at(g->guildId), 300);
  EXPECT_EQ(M().GetDamageTable(kIsland), (std::map<int32_t, int64_t>{{g->guildId, 300}}));
  EXPECT_EQ(Part<PlayerRankingStatsOnline>(raider)->towerDamageTotal, 300);
  EXPECT_EQ(test::Progress(raider, "t_tower_crown", "hit_tower"), 1);
  EXPECT_EQ(test::Progress(raider, "t_tower_breaker", "tower_damage"), 300);
  EXPECT_EQ(test::Progress(raider, "t_tower_crown", "tower_destroy"), 1);
  EXPECT_EQ(test::Progress(friendShip, "t_tower_crown", "tower_destroy"), 1) << "every hitter";
  EXPECT_EQ(M().GetIslandSlotData(kIsland, 1)->towerTier, -1) << "the slot is cleared";
  EXPECT_EQ(Tower(1), nullptr);
  // The id is copied now because the tower object goes away during the steps below, and t must not
  // be read after that.
  const uint32_t id = t->netId();
  gw.w.StepSeconds(0.5, 0.05);
  EXPECT_NE(gw.w.server().FindSpawned(id), nullptr) << "the wreck stays a moment";
  gw.w.StepSeconds(0.2, 0.05);
  EXPECT_EQ(gw.w.server().FindSpawned(id), nullptr) << "gone 0.6 s after the fall";

  // A shot whose target sank during the flight deals nothing.
  IslandTowerIdentity* shooter = Tower(3);
  PlaceFrom(friendShip, shooter, 8);
  gw.w.StepSeconds(3.5, 0.05);
  auto* stats = Part<PlayerStatsOnline>(friendShip);
  int fired = shooter->serverShotsFired;
  {
    engine::World::Scope s(gw.w.world());
    shooter->currentTarget.Reset();
    shooter->nextAttackTime = 0;
  }
  // Stepping stops as soon as the shot counter rises, while the shot is still on its way.
  gw.w.StepUntil([&] { return shooter->serverShotsFired > fired; });
  {
    engine::World::Scope s(gw.w.world());
    // Marking the ship dead leaves its hit points alone, so a shot that still dealt damage would
    // show in them.
    stats->isDead = true;
  }
  const int hp = stats->currentHp;
  // The 4 s reload keeps a second shot out of these 1.2 s, and the first one has to land within
  // them for the comparison to mean anything.
  gw.w.StepSeconds(1.2, 0.05);
  EXPECT_EQ(stats->currentHp, hp);
}

}  // namespace
}  // namespace tdw
