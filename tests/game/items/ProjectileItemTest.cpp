// Projectile items on the real templates with the shipped item table: the shooter's client
// fires at player ships and computer ships; the refusals, the range tolerance, the skill
// scaling, the reservation of the damage and its landing after the flight, smoke and slow at
// once, and the reservations given back.
#include <gtest/gtest.h>

#include "TeleportRig.h"
#include "game/guild/IslandTowerIdentity.h"
#include "support/TowerSpawn.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/items/PlayerSlowEffectOnline.h"
#include "game/items/SmokeBomb.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/npc/NpcRig.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"

namespace tdw {
namespace {

using test::ChannelHeard;
using test::Part;
using Client = test::PlayerWorld::Client;

struct Flights {
  std::vector<ProjectileItemFlightShown> seen;
  ViewSubscription sub;
};

class ProjectileItems : public ::testing::Test, public test::NpcRig {
 protected:
  ProjectileItems() {
    engine::World::Scope s(w.world());
    ItemDatabase::Install(w.world(), test::ShippedItemTable());
  }
  // The shooter: a logged-in client on the PvP map, with a few of every projectile item.
  void Open() {
    heard.server = &w.world();
    shooterClient = &w.AddClient(101, [this](engine::World& cw) {
      Scene()(cw);
      heard.Scene()(cw);
      flights.sub = ViewEvent<ProjectileItemFlightShown>::Subscribe(
          cw, [this](const auto& e) { flights.seen.push_back(e); });
    });
    shooter = w.ServerShipOf(*shooterClient);
    Veteran(shooter);
    inv = Part<PlayerItemInventoryOnline>(shooter);
    {
      engine::World::Scope s(w.world());
      test::ItemRig::SetMap(shooter, kPvpMap, 1);
    }
    PutAt(shooter, {0, 0});
    for (const char* id : {"hell_fire", "riders_fire", "chain_shot_net", "smoke_bomb"}) {
      engine::World::Scope s(w.world());
      ASSERT_TRUE(inv->ServerAddItem(id, 5));
    }
    w.Sync();
  }
  // Exact points relative to the centre of the shooter's map, held there.
  void PutAt(engine::GameObject* g, engine::Vec2 offset) {
    engine::World::Scope s(w.world());
    const auto c = MapGridLayout::Instance()->GetMapBounds(kPvpMap, 1).center;
    const engine::Vec2 p{c.x + offset.x, c.y + offset.y};
    auto* mover = Part<ShipMovement>(g);
    mover->ServerForceStopMovement("yerleştirme");
    mover->basePos = p;
    g->transform().SetPosition({p.x, p.y, 0});
  }
  // A veteran player ship on the shooter's map.
  engine::GameObject* Target(int account, engine::Vec2 offset) {
    engine::GameObject* g = MakeShip(account).go;
    Veteran(g);
    {
      engine::World::Scope s(w.world());
      test::ItemRig::SetMap(g, kPvpMap, 1);
    }
    PutAt(g, offset);
    return g;
  }
  NpcIdentityOnline* Npc(engine::Vec2 offset, int hp = 100000) {
    NpcIdentityOnline* npc = MakeNpc("Korsan", hp, 0);
    {
      engine::World::Scope s(w.world());
      Part<ShipMovement>(&npc->gameObject())->ServerFreezeNpc(1000);
    }
    PutAt(&npc->gameObject(), offset);
    return npc;
  }
  void Fire(const std::string& id, const engine::GameObject* target) {
    const uint32_t netId = target->GetComponent<net::NetworkIdentity>()->netId();
    engine::World::Scope s(*shooterClient->world);
    shooterClient->localPlayer()->GetComponent<PlayerItemInventoryOnline>()->CmdUseProjectileItem(id, netId);
  }
  void FireAndArrive(const std::string& id, const engine::GameObject* target) {
    Fire(id, target);
    w.Step(3);
  }

  ChannelHeard heard;
  Flights flights;
  Client* shooterClient = nullptr;
  engine::GameObject* shooter = nullptr;
  PlayerItemInventoryOnline* inv = nullptr;
};

TEST_F(ProjectileItems, SkillScalingAndCooldownRules) {
  Open();
  auto* target = Target(102, {2, 0});
  Part<PlayerSkillTreeOnline>(shooter)->statTotals[SkillStat::RocketDamagePercent] = 20;
  Part<PlayerSkillTreeOnline>(target)->statTotals[SkillStat::RocketDamageTakenReductionPercent] = 150;
  EXPECT_FLOAT_EQ(inv->ProjectileEffect(target, 100), 12);
  Part<PlayerSkillTreeOnline>(target)->statTotals[SkillStat::RocketDamageTakenReductionPercent] = 50;
  EXPECT_FLOAT_EQ(inv->ProjectileEffect(target, 100), 60);
  EXPECT_FLOAT_EQ(inv->ProjectileEffect(nullptr, 100), 120);

  struct Row {
    std::string id;
    SkillStat stat;
    float skill, base, cooldown;
  };
  const std::vector<Row> rows = {
      {"hell_fire", SkillStat::RocketReloadSeconds, 8, 10, 4},
      {"hell_fire", SkillStat::RocketReloadSeconds, 3, 10, 7},
      {"hell_fire", SkillStat::RocketReloadSeconds, 0, 10, 10},
      {"riders_fire", SkillStat::RidersFireReloadSeconds, 2, 10, 8},
      {"riders_fire", SkillStat::RocketReloadSeconds, 5, 10, 10},
      {"smoke_bomb", SkillStat::RocketReloadSeconds, 5, 30, 30},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    auto& totals = Part<PlayerSkillTreeOnline>(shooter)->statTotals;
    totals.clear();
    totals[r.stat] = r.skill;
    EXPECT_FLOAT_EQ(inv->ProjectileCooldown(r.id, r.base), r.cooldown);
  }
}

TEST_F(ProjectileItems, RefusalsTakeNothingAndRangeHasItsTolerance) {
  Open();
  auto* player = Target(103, {2, 0});
  const float range = ItemDatabase::Instance()->GetItem("hell_fire")->maxRange;

  // From a map without PvP a player is refused with the message; a computer ship is not.
  {
    engine::World::Scope s(w.world());
    test::ItemRig::SetMap(shooter, 1, 1);
    test::ItemRig::SetMap(player, 1, 1);
  }
  PutAt(shooter, {0, 0});
  PutAt(player, {2, 0});
  FireAndArrive("hell_fire", player);
  w.Sync();
  EXPECT_EQ(inv->GetItemAmount("hell_fire"), 5);
  EXPECT_EQ(Part<PlayerStatsOnline>(player)->pendingDamage.Value(), 0);
  ASSERT_FALSE(heard.notices.empty());
  EXPECT_EQ(heard.notices.back(),
            PlayerItemInventoryOnline::L("ITEM_NO_PVP_ON_PVE_MAP",
                                         "Bu haritada oyunculara saldırı yok — bu eşya burada oyunculara kullanılamaz."));
  NpcIdentityOnline* pveNpc = Npc({2, 0});
  {
    engine::World::Scope s(w.world());
    test::ItemRig::SetMap(&pveNpc->gameObject(), 1, 1);
  }
  FireAndArrive("smoke_bomb", &pveNpc->gameObject());
  EXPECT_EQ(inv->GetItemAmount("smoke_bomb"), 4);
  EXPECT_TRUE(SmokeBomb::IsSmoked(pveNpc));

  {
    engine::World::Scope s(w.world());
    test::ItemRig::SetMap(shooter, kPvpMap, 1);
  }
  PutAt(shooter, {0, 0});
  // A target on another layer of the same map is refused, whatever its kind.
  NpcIdentityOnline* otherLayer = Npc({2, 0});
  {
    engine::World::Scope s(w.world());
    test::ItemRig::SetMap(&otherLayer->gameObject(), kPvpMap, 2);
  }
  FireAndArrive("hell_fire", &otherLayer->gameObject());
  EXPECT_EQ(inv->GetItemAmount("hell_fire"), 5);
  EXPECT_EQ(otherLayer->pendingDamage.Value(), 0);
  // The shooter itself, and a target id that is no ship.
  FireAndArrive("hell_fire", shooter);
  EXPECT_EQ(inv->GetItemAmount("hell_fire"), 5);
  // A novice player is protected: nothing is taken and nothing reserved.
  engine::GameObject* novice = Target(104, {2, 1});
  {
    engine::World::Scope s(w.world());
    Part<PlayerLevelOnline>(novice)->currentLevel = 1;
    ASSERT_TRUE(Part<PlayerLevelOnline>(novice)->ServerHasNoviceProtection());
  }
  FireAndArrive("hell_fire", novice);
  EXPECT_EQ(inv->GetItemAmount("hell_fire"), 5);
  EXPECT_EQ(Part<PlayerStatsOnline>(novice)->pendingDamage.Value(), 0);

  // 0.4 beyond the range goes; 0.5 beyond is undone, the item ready at once.
  w.Sync();
  flights.seen.clear();
  NpcIdentityOnline* far = Npc({range + 0.5f, 0});
  FireAndArrive("hell_fire", &far->gameObject());
  EXPECT_EQ(inv->GetItemAmount("hell_fire"), 5);
  EXPECT_LE(inv->GetNextUseTime("hell_fire"), Now());
  EXPECT_EQ(far->pendingDamage.Value(), 0);
  w.Sync();
  EXPECT_TRUE(flights.seen.empty()) << "nothing flies for a refused shot";
  PutAt(&far->gameObject(), {range + 0.4f, 0});
  FireAndArrive("hell_fire", &far->gameObject());
  EXPECT_EQ(inv->GetItemAmount("hell_fire"), 4);
  EXPECT_GT(inv->GetNextUseTime("hell_fire"), Now());
  EXPECT_GT(far->pendingDamage.Value(), 0);
}

// Towers made from the game's tower template, spawned on the server.
TEST_F(ProjectileItems, TowersTakeProjectileItemsOnTheShootersMapFromOtherGuilds) {
  Open();
  auto tower = [&](int mapLayer, int guild, int hp) {
    const auto c = MapGridLayout::Instance()->GetMapBounds(kPvpMap, 1).center;
    return test::SpawnTower(w.world(), {c.x + 2, c.y, 0}, guild, hp, mapLayer > 0 ? kPvpMap : kPvpMap + 1,
                            std::max(mapLayer, 1));
  };
  // The account's guild (none) is applied a second after the start; the test's own guild id
  // comes after it (an owned tower takes no fire before the shooter's guild is known).
  w.StepUntil([&] { return Part<PlayerGuildOnline>(shooter)->guildDataLoaded; });
  {
    engine::World::Scope s(w.world());
    Part<PlayerGuildOnline>(shooter)->guildId = 7;
  }
  struct Row {
    const char* what;
    int layer, guild, hp;
  };
  const std::vector<Row> refused = {
      {"a tower on another map", 0, 0, 5000},
      {"a tower on another layer", 2, 0, 5000},
      {"the shooter's own guild's tower", 1, 7, 5000},
      {"a fallen tower", 1, 0, 0},
  };
  for (const Row& r : refused) {
    SCOPED_TRACE(r.what);
    IslandTowerIdentity* t = tower(r.layer, r.guild, r.hp);
    FireAndArrive("hell_fire", &t->gameObject());
    EXPECT_EQ(inv->GetItemAmount("hell_fire"), 5) << "nothing is taken";
    EXPECT_EQ(t->pendingDamage, 0);
  }
  // Another guild's standing tower on the shooter's map and layer: reserved, then landed.
  IslandTowerIdentity* enemy = tower(1, 9, 20000);
  const int damage = ItemDatabase::Instance()->GetItem("hell_fire")->damage;
  FireAndArrive("hell_fire", &enemy->gameObject());
  EXPECT_EQ(inv->GetItemAmount("hell_fire"), 4);
  EXPECT_EQ(enemy->pendingDamage, damage);
  EXPECT_EQ(enemy->currentHp, 20000);
  w.StepSeconds(1.6, 0.05);
  EXPECT_EQ(enemy->pendingDamage, 0);
  EXPECT_EQ(enemy->currentHp, 20000 - damage);
}

TEST_F(ProjectileItems, DamageIsReservedAtOnceAndLandsAfterTheFlight) {
  Open();
  // An observer near the shooter draws the flight too.
  Flights watched;
  Client& observer = w.AddClient(106, [&](engine::World& cw) {
    Scene()(cw);
    ItemDatabase::Install(cw, test::ShippedItemTable());
    watched.sub = ViewEvent<ProjectileItemFlightShown>::Subscribe(cw, [&](const auto& e) { watched.seen.push_back(e); });
  });
  {
    engine::World::Scope s(w.world());
    test::ItemRig::SetMap(w.ServerShipOf(observer), kPvpMap, 1);
  }
  PutAt(w.ServerShipOf(observer), {0, 3});
  w.StepSeconds(1);
  NpcIdentityOnline* npc = Npc({2, 0});
  const int hp = npc->currentHp;
  const int damage = ItemDatabase::Instance()->GetItem("hell_fire")->damage;
  FireAndArrive("hell_fire", &npc->gameObject());
  EXPECT_EQ(npc->pendingDamage.Value(), damage);
  EXPECT_EQ(npc->currentHp.Value(), hp);
  EXPECT_EQ(inv->pendingProjectileItemReservations.size(), 1u);
  w.Sync();
  ASSERT_EQ(flights.seen.size(), 1u) << "the shooter's client draws the flight";
  EXPECT_EQ(flights.seen[0].itemId, "hell_fire");
  ASSERT_EQ(watched.seen.size(), 1u) << "so does an observer";
  EXPECT_EQ(watched.seen[0].targetNetId, npc->GetComponent<net::NetworkIdentity>()->netId());
  w.StepSeconds(1.6, 0.05);
  EXPECT_EQ(npc->pendingDamage.Value(), 0);
  EXPECT_EQ(npc->currentHp.Value(), hp - damage);
  EXPECT_TRUE(inv->pendingProjectileItemReservations.empty());

  // A 90 % reduction still reserves 1.
  auto* player = Target(104, {2, 1});
  Part<PlayerSkillTreeOnline>(player)->statTotals[SkillStat::RocketDamageTakenReductionPercent] = 95;
  {
    engine::World::Scope s(w.world());
    auto items = test::ShippedItemTable().items;
    for (auto& d : items)
      if (d.itemId == "riders_fire") d.damage = 1;
    ItemDatabase::Install(w.world(), ItemDatabase::Build(std::move(items), {}));
  }
  FireAndArrive("riders_fire", player);
  EXPECT_EQ(Part<PlayerStatsOnline>(player)->pendingDamage.Value(), 1);

  // A target that sank before the landing takes nothing: the warning, the reservation back.
  NpcIdentityOnline* doomed = Npc({1, 2});
  inv->nextUseTimes.Set("hell_fire", 0.0);
  FireAndArrive("hell_fire", &doomed->gameObject());
  ASSERT_EQ(doomed->pendingDamage.Value(), damage);
  doomed->currentHp = 0;
  w.StepSeconds(1.6, 0.05);
  EXPECT_EQ(doomed->pendingDamage.Value(), 0);
  EXPECT_TRUE(w.world().LogContains("[ProjectileDmg] Hedef bulunamadi!"));

  // The shooter's ship stops with shots in flight: every reservation is given back.
  NpcIdentityOnline* last = Npc({-2, 0});
  inv->nextUseTimes.Set("hell_fire", 0.0);
  FireAndArrive("hell_fire", &last->gameObject());
  ASSERT_EQ(last->pendingDamage.Value(), damage);
  {
    engine::World::Scope s(w.world());
    w.server().Destroy(shooter);
  }
  w.Step(2);
  EXPECT_EQ(last->pendingDamage.Value(), 0);
  EXPECT_EQ(last->currentHp.Value(), 100000);
}

TEST_F(ProjectileItems, SmokeAndSlowActAtOnceAndCancelChannels) {
  Open();
  auto* player = Target(105, {2, 0});
  auto* theirs = Part<PlayerItemInventoryOnline>(player);
  // Both ships channel; the smoke cancels both channels when it is accepted.
  inv->isChannelingTalisman = true;
  theirs->isChannelingTalisman = true;
  FireAndArrive("smoke_bomb", player);
  EXPECT_TRUE(SmokeBomb::IsSmoked(player));
  EXPECT_FALSE(inv->isChannelingTalisman);
  EXPECT_FALSE(theirs->isChannelingTalisman);
  // A smoked target is refused.
  FireAndArrive("hell_fire", player);
  EXPECT_EQ(inv->GetItemAmount("hell_fire"), 5);
  Part<PlayerStatsOnline>(player)->smokeEndTime = 0.0;

  // The slow of a player ship, at once.
  const double t = Now();
  FireAndArrive("chain_shot_net", player);
  auto* slow = Part<PlayerSlowEffectOnline>(player);
  EXPECT_TRUE(slow->IsSlowed());
  EXPECT_NEAR(slow->slowEndTime.Value() - t, 6, 0.2);
  EXPECT_FLOAT_EQ(Part<ShipMovement>(player)->slowEffectMultiplier.Value(), 0.4f);

  // A computer ship slowed twice keeps the stronger factor and the later end; one timer ends it.
  NpcIdentityOnline* npc = Npc({-2, 0});
  auto* mover = Part<ShipMovement>(&npc->gameObject());
  inv->nextUseTimes.Set("chain_shot_net", 0.0);
  const double t2 = Now();
  FireAndArrive("chain_shot_net", &npc->gameObject());
  EXPECT_FLOAT_EQ(mover->slowEffectMultiplier.Value(), 0.4f);
  w.StepSeconds(2, 0.05);
  FireAndArrive("riders_fire", &npc->gameObject());
  EXPECT_FLOAT_EQ(mover->slowEffectMultiplier.Value(), 0.4f);
  {
    engine::World::Scope s(w.world());
    const auto* entry = &w.world().Service<PlayerItemInventoryOnline::NpcSlowTable>().entries.at(mover->InstanceId());
    EXPECT_NEAR(entry->end - t2, 2 + 5, 0.3) << "riders fire's 5 s from its shot end after the net's 6 s";
  }
  w.StepSeconds(5.5, 0.05);
  EXPECT_FLOAT_EQ(mover->slowEffectMultiplier.Value(), 1.0f);
  engine::World::Scope s(w.world());
  EXPECT_TRUE(w.world().Service<PlayerItemInventoryOnline::NpcSlowTable>().entries.empty());
}

}  // namespace
}  // namespace tdw
