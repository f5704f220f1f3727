// Glitter in play: a server of the real "Player" template with the shipped maps, item and
// loot tables and one client logged in. The pick-up radius and the tie, the pick-up rule,
// the quiet pick-up, the skill boost that never touches hit points, the notices of every
// kind of reward (the experience as displayed, the kraken queue as the title alone, a failed
// grant as the title alone), mojo through the cauldron, and the journal under "pickup".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LootRig.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ShortNotice.h"
#include "game/data/HarpoonDatabase.h"
#include "game/events/EventGainBoostOnline.h"
#include "game/common/GameEvent.h"
#include "game/events/KrakenEventManager.h"
#include "game/items/LootEvents.h"
#include "game/items/MojoDataOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "support/QuestProbe.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/trophy_room/TrophyTestKit.h"
#include "net/NetworkClient.h"

namespace tdw {
namespace {

using test::Part;
constexpr engine::Vec2 kAt{0, 30};

std::shared_ptr<GlitterDefinition> Loot(GlitterLootEntry e) {
  auto d = std::make_shared<GlitterDefinition>();
  d->glitterId = "test_glitter";
  d->displayName = "Deneme Parıltısı";
  d->lootTable = {std::move(e)};
  return d;
}

class GlitterWorld : public ::testing::Test {
 protected:
  // By its network id, taken before it goes.
  bool Gone(uint32_t netId) { return !rig.w.server().FindSpawned(netId); }
  test::LootRig rig;
};

TEST_F(GlitterWorld, RadiusTieRuleAndQuietPickups) {
  auto def = Loot({GlitterRewardType::Gold, 5, 5, 100, ""});
  // The day's login calendar pays nothing to these accounts while the wallets are watched.
  test::CountedToday(rig.w.world(), 81);
  test::CountedToday(rig.w.world(), 82);
  // Ships stand on nodes of the sea lattice; the glitter is placed beside them. A player
  // exactly at the radius collects.
  auto* older = rig.LoggedInShipAt(81, 1, 1, {0, 30});
  auto* g1 = rig.Glitter(def, 1, 1, {0.7f, 30});
  const uint32_t g1Id = g1->netId();
  rig.w.StepSeconds(0.3);
  EXPECT_TRUE(Gone(g1Id));
  // Two at the same distance: the later of the map's players collects.
  auto* younger = rig.LoggedInShipAt(82, 1, 1, {-0.5f, 30});
  rig.Place(older, 1, 1, {0.5f, 30});
  rig.w.Step();
  const int64_t olderGold = Part<PlayerWalletOnline>(older)->gold, youngerGold = Part<PlayerWalletOnline>(younger)->gold;
  const uint32_t g2Id = rig.Glitter(def, 1, 1, kAt)->netId();
  rig.w.StepSeconds(0.3);
  EXPECT_TRUE(Gone(g2Id));
  EXPECT_EQ(Part<PlayerWalletOnline>(younger)->gold - youngerGold, 5);
  EXPECT_EQ(Part<PlayerWalletOnline>(older)->gold, olderGold);
  // A rule that refuses the nearest lets the next one within reach collect.
  rig.Place(younger, 1, 1, kAt);
  rig.w.Step();
  GlitterPickupOnline::SetServerCanCollect(rig.world(), [younger](GlitterPickupOnline&, net::NetworkIdentity& who) {
    return who.Owner() != younger;
  });
  const uint32_t g3Id = rig.Glitter(def, 1, 1, kAt)->netId();
  rig.w.StepSeconds(0.3);
  EXPECT_TRUE(Gone(g3Id));
  EXPECT_EQ(Part<PlayerWalletOnline>(older)->gold - olderGold, 5);
  // Only the rule's owner takes it away: another's clear leaves it refusing the nearest.
  const int owner = 0, other = 0;
  GlitterPickupOnline::SetServerCanCollect(
      rig.world(), [younger](GlitterPickupOnline&, net::NetworkIdentity& who) { return who.Owner() != younger; }, &owner);
  GlitterPickupOnline::ClearServerCanCollect(rig.world(), &other);
  const uint32_t g3bId = rig.Glitter(def, 1, 1, kAt)->netId();
  rig.w.StepSeconds(0.3);
  EXPECT_TRUE(Gone(g3bId));
  EXPECT_EQ(Part<PlayerWalletOnline>(older)->gold - olderGold, 10);
  GlitterPickupOnline::ClearServerCanCollect(rig.world(), &owner);
  const uint32_t g3cId = rig.Glitter(def, 1, 1, kAt)->netId();
  rig.w.StepSeconds(0.3);
  EXPECT_TRUE(Gone(g3cId));
  EXPECT_EQ(Part<PlayerWalletOnline>(younger)->gold - youngerGold, 10) << "the nearest collects again";
  GlitterPickupOnline::SetServerCanCollect(rig.world(), nullptr);
  // A player of another map standing on it never collects.
  rig.Place(younger, 2, 1, kAt);
  rig.Place(older, 2, 1, kAt);
  auto* g4 = rig.Glitter(def, 1, 1, kAt);
  const uint32_t g4Id = g4->netId();
  rig.w.StepSeconds(0.5);
  EXPECT_FALSE(Gone(g4Id));
  // A quiet pick-up only raises the event and vanishes: no gold, no trophy, no quest.
  int heard = 0;
  auto sub = GlitterPickupOnline::SubscribeServerCollected(rig.world(),
                                                           [&](GlitterPickupOnline&, net::NetworkIdentity&) { ++heard; });
  const std::string glitterGoal = test::WatchQuestGoal(older, QuestGoalType::CollectGlitter);
  g4->quietPickup = true;
  rig.Place(older, 1, 1, kAt);
  const int64_t gold = Part<PlayerWalletOnline>(older)->gold;
  rig.w.StepSeconds(0.3);
  EXPECT_TRUE(Gone(g4Id));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(Part<PlayerWalletOnline>(older)->gold, gold);
  EXPECT_EQ(test::QuestCount(older, glitterGoal), 0);
  GlitterPickupOnline::UnsubscribeServerCollected(rig.world(), sub);
}

TEST_F(GlitterWorld, RewardsTheirBoostsAndTheCollectorsNotices) {
  std::vector<std::string> notices;
  ViewSubscription listen;
  // The day's login bonus came in an earlier session; its notice stays out of those read here.
  test::CountedToday(rig.w.world(), 71);
  auto& client = rig.w.AddClient(71, [&](engine::World& cw) {
    EnsureLootTables(cw);  // as the client's game scene loads them
    listen = ViewEvent<ShortNotice>::Subscribe(cw, [&](const ShortNotice& n) { notices.push_back(n.text); });
  });
  auto* ship = rig.w.ServerShipOf(client);
  auto* session = Part<PlayerSessionSaveOnline>(ship);
  ASSERT_TRUE(rig.w.StepUntil([&] { return session->IsSessionLoaded(); }));
  test::CountDaily(ship);
  rig.Place(ship, 1, 1, {30, 30});
  auto* skills = ship->GetComponent<PlayerSkillTreeOnline>();
  skills->statTotals[SkillStat::GlitterChestBootyPercent] = 50;
  skills->statTotals[SkillStat::GlitterChestPearlPercent] = 10;
  auto* stats = Part<PlayerStatsOnline>(ship);
  auto* wallet = Part<PlayerWalletOnline>(ship);
  ASSERT_NE(rig.world().FindObjectOfType<KrakenEventManager>(true), nullptr) << "the events module installs it";

  const std::string title = "Deneme Parıltısı topladın!";
  std::string harpoonName;
  {
    engine::World::Scope s(*client.world);
    ASSERT_NE(HarpoonDatabase::Instance()->Get("harpoon_basic"), nullptr);
    harpoonName = HarpoonDatabase::Instance()->Get("harpoon_basic")->displayName;
  }
  ASSERT_EQ(harpoonName, "Tahta Zıpkın");
  struct Case {
    GlitterLootEntry entry;
    std::string notice;
    std::function<int64_t()> measure;  // what the grant changes
    int64_t change;
  };
  const std::vector<Case> cases = {
      {{GlitterRewardType::Gold, 10, 10, 1, ""}, title + "\n15 Altın kazandın.", [&] { return wallet->gold.Value(); }, 15},
      {{GlitterRewardType::Pearl, 10, 10, 1, ""}, title + "\n11 İnci kazandın.", [&] { return wallet->pearl.Value(); }, 11},
      {{GlitterRewardType::Mojo, 2, 2, 1, ""}, title + "\n⚗ 3 Mojo kazandın!", [&] { return int64_t{wallet->mojo.Value()}; }, 3},
      {{GlitterRewardType::Item, 2, 2, 1, "healing_potion"},
       title + "\n3x " + ItemDatabase::Instance()->GetItem("healing_potion")->displayName + " kazandın.",
       [&] { return int64_t{test::ItemRig::Items(ship)->GetItemAmount("healing_potion")}; }, 3},
      // Hit points are never boosted.
      {{GlitterRewardType::Hp, 40, 40, 1, ""}, title + "\n40 Can kazandın.", [&] { return int64_t{stats->currentHp.Value()}; }, 40},
      // The kraken queue is the event's own message: the title alone.
      {{GlitterRewardType::KrakenQueue, 1, 1, 1, ""}, title,
       [&] { return static_cast<int64_t>(KrakenEventManager::Instance()->queue().size()); }, 1},
      // A harpoon, boosted like any booty, named as the client's harpoon table has it.
      {{GlitterRewardType::Harpoon, 1, 1, 1, "harpoon_basic"}, title + "\n2x " + harpoonName + " kazandın.",
       [&] { return int64_t{Part<PlayerHarpoonOnline>(ship)->GetCount("harpoon_basic")}; }, 2},
  };
  // The glitter appears beside the ship, as the spawner places it, and the client has it
  // (its answer goes to the client's copy) before the ship sails onto it.
  auto pickUp = [&](std::shared_ptr<const GlitterDefinition> def) {
    rig.Place(ship, 1, 1, {30, 34});
    const uint32_t id = rig.Glitter(std::move(def), 1, 1, {30, 30})->netId();
    rig.w.Sync();
    EXPECT_NE(net::NetworkClient::For(*client.world).FindSpawned(id), nullptr);
    rig.Place(ship, 1, 1, {30, 30});
    return id;
  };
  // The quests hear the pick-up after the trophies and after the grant.
  int64_t trophyAtQuests = -1, changeAtQuests = -1, before = 0;
  std::function<int64_t()> measuring;
  GameEvent<GlitterCollected>::Subscribe(rig.world(), [&](const GlitterCollected&) {
    trophyAtQuests = test::Forwarded(ship, "glitter_pickup");
    changeAtQuests = measuring() - before;
  });
  for (const auto& c : cases) {
    if (c.entry.rewardType == GlitterRewardType::Hp) stats->currentHp = stats->maxHp.Value() - 100;
    engine::World::Scope s(rig.world());
    before = c.measure();
    measuring = c.measure;
    const int64_t trophyBefore = test::Forwarded(ship, "glitter_pickup");
    const uint32_t gId = pickUp(Loot(c.entry));
    rig.w.StepSeconds(0.2);
    ASSERT_TRUE(Gone(gId)) << static_cast<int>(c.entry.rewardType);
    EXPECT_EQ(trophyAtQuests, trophyBefore + 1) << static_cast<int>(c.entry.rewardType);
    EXPECT_EQ(changeAtQuests, c.change) << static_cast<int>(c.entry.rewardType);
    rig.w.Sync();
    EXPECT_EQ(c.measure() - before, c.change) << static_cast<int>(c.entry.rewardType);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), c.notice);
  }
  EXPECT_EQ(test::Forwarded(ship, "glitter_pickup"), static_cast<int64_t>(cases.size()));
  // Experience: the notice shows the amount as displayed after the boosts.
  {
    const int xp = 20;
    const uint32_t gId = pickUp(Loot({GlitterRewardType::Xp, xp, xp, 1, ""}));
    rig.w.StepSeconds(0.2);
    ASSERT_TRUE(Gone(gId));
    rig.w.Sync();
    EXPECT_EQ(notices.back(), title + "\n" + std::to_string(EventGainBoostOnline::DisplayXp(30, Part<PlayerStatsOnline>(ship))) + " EXP kazandın.");
  }
  // The grants are journalled under the pick-up.
  bool gold = false, item = false;
  for (const auto& e : ServerAuditLog::Latest(200)) {
    const bool pickup = e.dataJson && e.dataJson->find("\"src\":\"pickup\"") != std::string::npos;
    if (pickup && e.kind == "money.gold" && e.delta == 15) gold = true;
    if (pickup && e.kind == "item.gain" && e.delta == 3) item = true;
  }
  EXPECT_TRUE(gold);
  EXPECT_TRUE(item);
}

}  // namespace
}  // namespace tdw
