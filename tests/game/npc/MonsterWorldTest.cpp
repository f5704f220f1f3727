// A server and two clients over the in-memory transport on the real templates: both players
// harpoon one monster of the spawner to death from their clients; the shares reach their
// wallets, experience and activity log, the winner's client shows the item notice, trophies
// and rankings are fed, the monster vanishes everywhere and its record returns after 60 s,
// built only near a player; cannons refuse the monster at their first full check.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MonsterRig.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ShortNotice.h"
#include "game/maps/PlayerTargeting.h"
#include "game/data/HarpoonDatabase.h"
#include "game/npc/MonsterSpawner.h"
#include "game/npc/NpcViewEvents.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/trophy_room/TrophyTestKit.h"
#include "support/SpawnerRig.h"
#include "net/NetworkClient.h"

namespace tdw {
namespace {

using test::CombatShip;
using test::MonsterRig;
using test::Part;
using test::PlayerWorld;

MonsterIdentityOnline* ClientView(PlayerWorld::Client& c, uint32_t netId) {
  for (auto* m : c.world->FindObjectsOfType<MonsterIdentityOnline>())
    if (!m->Owner()->Destroyed() && Part<net::NetworkIdentity>(m->Owner())->netId() == netId) return m;
  return nullptr;
}

int ClientMonsters(PlayerWorld::Client& c) {
  int n = 0;
  for (auto* m : c.world->FindObjectsOfType<MonsterIdentityOnline>()) n += !m->Owner()->Destroyed();
  return n;
}

// Steps the worlds by 0.05 s of game time until `done` holds, at most `seconds`.
bool StepUntil(MonsterRig& rig, const std::function<bool()>& done, double seconds = 5) {
  for (int i = 0; i < static_cast<int>(seconds / 0.05); ++i) {
    if (done()) return true;
    rig.w.Step(1, 0.05);
  }
  return done();
}

int64_t Progress(engine::GameObject* ship, const std::string& key) { return test::Forwarded(ship, key); }

TEST(MonsterWorld, TwoClientsHarpoonAMonsterToDeathAndItComesBack) {
  MonsterRig rig;
  test::InstallShippedMonsterKinds(rig.w.world());
  // The client's scene has its spawner too (it only registers the templates there).
  auto scene = [&rig](engine::World& cw) {
    rig.Scene()(cw);
    test::InstallShippedMonsterKinds(cw);
    test::AddSceneSpawner<MonsterSpawner>(cw);
  };
  // Both had the day's login bonus earlier: the gold read here is the monster's alone.
  for (int account : {731, 732}) test::CountedToday(rig.w.world(), account);
  auto& ca = rig.w.AddClient(731, scene, "Ayla");
  auto& cb = rig.w.AddClient(732, scene, "Baran");
  CombatShip a = test::CombatOf(rig.w.ServerShipOf(ca));
  CombatShip b = test::CombatOf(rig.w.ServerShipOf(cb));
  // Placed once the sessions have put the ships where they left off.
  for (auto* s : {a.go, b.go}) {
    auto* session = Part<PlayerSessionSaveOnline>(s);
    ASSERT_TRUE(rig.w.StepUntil([&] { return session->IsSessionLoaded(); }));
  }
  for (auto* s : {a.go, b.go})
    test::CountDaily(s, {TrophyProgressKeys::Kill("Deniz Yılanı"), TrophyProgressKeys::LastHit("Deniz Yılanı")});
  rig.Place(a, {0, 0});
  rig.Place(b, {1, 0});
  MonsterSpawner* spawner = nullptr;
  {
    engine::World::Scope s(rig.w.world());
    ASSERT_TRUE(rig.Harpoons(a)->ServerAddHarpoon("harpoon_basic", 20));
    ASSERT_TRUE(rig.Harpoons(b)->ServerAddHarpoon("harpoon_basic", 20));
    spawner = test::AddSceneSpawner<MonsterSpawner>(rig.w.world());
    spawner->mapEntries = {{MonsterRig::kPvpMap, 1, "MonsterSeaSerpent", 1}};
    rig.w.server().Spawn(spawner->Owner());
  }
  RosterRecord& rec = spawner->roster.records.at(0);
  const auto pa = a.go->transform().position();
  rec.pos = {pa.x + 5, pa.y + 2};
  rig.w.StepSeconds(2, 1.0 / 30);  // the default harpoon is chosen
  ASSERT_TRUE(StepUntil(rig, [&] { return rec.HasLive(); }));
  MonsterIdentityOnline* m = rec.live.Get()->GetComponent<MonsterIdentityOnline>();
  const uint32_t id = m->netId();
  {
    engine::World::Scope s(rig.w.world());
    m->ServerSetData("Deniz Yılanı", 400, 6000, 30, 300);
    m->itemRewards = {{MonsterExtraRewardKind::Ammo, "hollow_shot", 3, 3, 1}};
    m->itemRewardPickCount = 0;
  }
  rig.w.Sync();
  ASSERT_NE(ClientView(ca, id), nullptr);
  ASSERT_NE(ClientView(cb, id), nullptr);
  EXPECT_EQ(ClientView(cb, id)->clientShownName, "Deniz Yılanı");

  // Cannons do not hurt a monster: the attack ends at its first full check.
  rig.Equip(a, "cannon_long", 4);
  rig.Attack(a, CombatShip{m->Owner()});
  rig.w.Step(3);
  EXPECT_FALSE(a.combat->autoAttacking.Value());
  EXPECT_EQ(m->currentHp, 400);

  // The notices each client shows, and what each attacker was credited at the death.
  std::map<int, std::vector<std::string>> notices;
  std::vector<ViewSubscription> subs;
  for (auto [c, acc] : {std::pair{&ca, 731}, std::pair{&cb, 732}})
    subs.push_back(ViewEvent<ShortNotice>::Subscribe(*c->world, [&notices, acc = acc](const ShortNotice& n) {
      notices[acc].push_back(n.text);
    }));
  std::map<engine::GameObject*, int> credited;
  const int killed = MonsterIdentityOnline::ServerKilled(rig.w.world()).Add(
      [&](MonsterIdentityOnline& dead, engine::GameObject*, const std::vector<engine::GameObject*>&) {
        for (const auto& [k, d] : dead.damageTable) credited[k.Get()] = d;
      });
  // The sounds each client's harpoon view is told to play on its own ship.
  std::map<int, std::vector<std::string>> sounds;
  for (auto [c, acc] : {std::pair{&ca, 731}, std::pair{&cb, 732}})
    subs.push_back(ViewEvent<HarpoonSoundPlayed>::Subscribe(*c->world, [&sounds, c = c, acc = acc](const HarpoonSoundPlayed& e) {
      if (e.ship == c->localPlayer()) sounds[acc].push_back(e.clip);
    }));
  const int64_t goldA = rig.Gold(a), goldB = rig.Gold(b), xpA = rig.Xp(a), xpB = rig.Xp(b);
  for (auto* c : {&ca, &cb}) {
    engine::World::Scope s(*c->world);
    Part<PlayerTargeting>(c->localPlayer())->currentTarget = ClientView(*c, id)->Owner();
    Part<PlayerHarpoonOnline>(c->localPlayer())->RequestFire();
  }
  ASSERT_TRUE(StepUntil(rig, [&] { return !credited.empty(); }, 60));
  MonsterIdentityOnline::ServerKilled(rig.w.world()).Remove(killed);
  rig.w.Sync();

  ASSERT_EQ(credited.size(), 2u) << "both harpoons hit";
  const int byA = credited[a.go], byB = credited[b.go];
  EXPECT_EQ(byA + byB, 400);
  {
    engine::World::Scope s(*ca.world);
    const HarpoonDefinition* def = HarpoonDatabase::Instance()->Get("harpoon_basic");
    ASSERT_NE(def, nullptr);
    for (int acc : {731, 732}) {
      const auto& heard = sounds[acc];
      EXPECT_NE(std::find(heard.begin(), heard.end(), def->fireSound), heard.end()) << acc << " hears its shot";
      EXPECT_NE(std::find(heard.begin(), heard.end(), def->impactSound), heard.end()) << acc << " hears its hit";
    }
  }
  auto share = [&](int d, int64_t reward) {
    return MonsterRewardRules::ShareOf(static_cast<float>(d) / static_cast<float>(byA + byB), reward);
  };
  EXPECT_EQ(rig.Gold(a) - goldA, share(byA, 6000));
  EXPECT_EQ(rig.Gold(b) - goldB, share(byB, 6000));
  EXPECT_EQ(rig.Xp(a) - xpA, share(byA, 300));
  EXPECT_EQ(rig.Xp(b) - xpB, share(byB, 300));
  EXPECT_EQ(Part<PlayerWalletOnline>(ca.localPlayer())->gold.Value(), rig.Gold(a)) << "the wallet reached the client";
  int activity = 0;
  for (auto& e : ServerAuditLog::ForAccount(731, 200))
    activity += e.kind == "money.gold" && e.dataJson && e.dataJson->find("GiveSharedRewards") != std::string::npos;
  EXPECT_EQ(activity, 1);

  // The items go to the greatest share, the earlier first hit among equals: A fired first.
  const bool aWins = byA >= byB;
  std::string expected;
  {
    engine::World::Scope s(*ca.world);
    expected = MonsterIdentityOnline::ItemRewardNotice(MonsterExtraRewardKind::Ammo, "hollow_shot", 3);
  }
  auto shows = [&](int acc) {
    const auto& list = notices[acc];
    return std::find(list.begin(), list.end(), expected) != list.end();
  };
  EXPECT_EQ(shows(731), aWins);
  EXPECT_EQ(shows(732), !aWins);
  EXPECT_EQ(rig.AmmoCount(aWins ? a : b, "hollow_shot"), 3);

  for (auto* g : {a.go, b.go}) {
    EXPECT_EQ(Progress(g, "kill_monster"), 1);
    EXPECT_EQ(Progress(g, "kill:Deniz Yılanı"), 1);
    EXPECT_GT(Progress(g, "harpoon_damage"), 0);
  }
  EXPECT_EQ(Progress(a.go, "lasthit:Deniz Yılanı") + Progress(b.go, "lasthit:Deniz Yılanı"), 1);
  EXPECT_EQ(Part<PlayerRankingStatsOnline>(a.go)->monsterKillsTotal + Part<PlayerRankingStatsOnline>(b.go)->monsterKillsTotal, 1);
  EXPECT_EQ(Part<PlayerRankingStatsOnline>(a.go)->monsterDamageTotal, byA);
  EXPECT_EQ(ClientMonsters(ca), 0);
  EXPECT_EQ(ClientMonsters(cb), 0);

  // The record returns after 60 s at a new place, built only near a player.
  rig.w.StepSeconds(59, 0.25);
  EXPECT_FALSE(rec.HasLive());
  EXPECT_FALSE(rig.Harpoons(a)->autoFiring) << "the next pass found the monster gone";
  rig.Place(a, {-1000, -1000}, MonsterRig::kPvpMap + 1);
  rig.Place(b, {-1000, -1000}, MonsterRig::kPvpMap + 1);
  rig.w.StepSeconds(3, 0.25);
  EXPECT_TRUE(rec.alive) << "returned";
  EXPECT_FALSE(rec.HasLive()) << "no player near its new place";
  rig.Place(a, {0, 0});
  const auto back = a.go->transform().position();
  rec.pos = {back.x + 4, back.y};
  ASSERT_TRUE(StepUntil(rig, [&] { return rec.HasLive(); }));
  m = rec.live.Get()->GetComponent<MonsterIdentityOnline>();
  EXPECT_EQ(m->currentHp.Value(), m->maxHp.Value());
  rig.w.Sync();
  EXPECT_EQ(ClientMonsters(ca), 1);
}

}  // namespace
}  // namespace tdw
