// Chests in play: a server world of the real "Player" template with the shipped maps, item
// and loot tables, and two clients logged in through the scripted website. The opening
// radius and the tie between two players, the no-key notice and its 3 s pause, the opening
// (trophy, quest, opened event with a throwing handler, one key, the boosted grant and its
// journal line, the opener's notice, the chest gone for both clients), the draw that leaves
// owned skins out, and the fallback that grants nothing.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AccountRecordAtCrash.h"
#include "LootRig.h"
#include "game/common/GameEvent.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ShortNotice.h"
#include "game/items/ChestOnline.h"
#include "game/items/LootEvents.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/level/QuestDatabase.h"
#include "support/QuestProbe.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/loadout/ShipSkinBonusManager.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "game/trophy_room/TrophyBonusManager.h"
#include "game/trophy_room/TrophyTestKit.h"
#include "net/NetworkClient.h"
#include "support/WriterStall.h"

namespace tdw {
namespace {

using test::Part;
using Client = test::PlayerWorld::Client;
constexpr engine::Vec2 kChestAt{0, 20};

struct Heard {
  std::vector<std::string> notices;
  ViewSubscription sub;
  std::function<void(engine::World&)> Scene() {
    return [this](engine::World& cw) {
      EnsureLootTables(cw);  // as the client's game scene loads them
      sub = ViewEvent<ShortNotice>::Subscribe(cw, [this](const ShortNotice& n) { notices.push_back(n.text); });
    };
  }
};

std::shared_ptr<ChestDefinition> OneReward(ChestRewardEntry e) {
  auto d = std::make_shared<ChestDefinition>();
  d->chestId = "chest_test";
  d->displayName = "Deneme Sandığı";
  d->rewards = {std::move(e)};
  return d;
}

class ChestWorld : public ::testing::Test {
 protected:
  void Join(bool keepFirstDayKeys = false) {
    a = &rig.w.AddClient(61, heardA.Scene());
    b = &rig.w.AddClient(62, heardB.Scene());
    shipA = rig.w.ServerShipOf(*a);
    shipB = rig.w.ServerShipOf(*b);
    for (auto* ship : {shipA, shipB}) {
      auto* session = Part<PlayerSessionSaveOnline>(ship);
      EXPECT_TRUE(rig.w.StepUntil([&] { return session->IsSessionLoaded(); }));
      // The first login's calendar day is paid (its key among it), then the keys are counted
      // from none unless the run is about that day.
      auto* calendar = Part<PlayerLoginBonusOnline>(ship);
      EXPECT_TRUE(rig.w.StepUntil([&] { return calendar->totalLogins.Value() == 1; }));
      rig.w.Step(2);
      if (!keepFirstDayKeys) test::ItemRig::Items(ship)->ServerConsumeItem("chest_key", Keys(ship));
    }
    rig.Place(shipA, 1, 1, {30, 30});
    rig.Place(shipB, 1, 1, {30, 40});
    rig.w.Sync();
    heardA.notices.clear();  // the calendar's
    heardB.notices.clear();
  }
  bool SeenBy(const Client& c, uint32_t netId) { return net::NetworkClient::For(*c.world).FindSpawned(netId) != nullptr; }
  // A chest appears on map 1/1 with no ship in its radius, as the spawner places them, and
  // both clients have it before a ship sails in (its answers go to the clients' copies).
  ChestOnline* Appear(std::shared_ptr<const ChestDefinition> def, engine::Vec2 at) {
    auto* c = rig.Chest(std::move(def), 1, 1, at);
    rig.w.Sync();
    EXPECT_TRUE(SeenBy(*a, c->netId()) && SeenBy(*b, c->netId()));
    return c;
  }
  // Ship A waits beside the spot, the chest appears, and A sails onto it.
  ChestOnline* OpenAtTheSpot(std::shared_ptr<const ChestDefinition> def) {
    rig.Place(shipA, 1, 1, {0.5f, 24});
    auto* c = Appear(std::move(def), kChestAt);
    rig.Place(shipA, 1, 1, {0.5f, 20});
    return c;
  }
  int Keys(engine::GameObject* ship) { return test::ItemRig::Items(ship)->GetItemAmount("chest_key"); }

  test::LootRig rig;
  Heard heardA, heardB;
  Client* a = nullptr;
  Client* b = nullptr;
  engine::GameObject* shipA = nullptr;
  engine::GameObject* shipB = nullptr;
};

TEST_F(ChestWorld, RadiusTieAndTheMissingKey) {
  Join();
  auto def = OneReward({1, ChestRewardType::Gold, "", 0, 10, 10});
  // Ships stand on nodes of the sea lattice; the chest is placed beside them.
  rig.Place(shipA, 1, 1, {0, 20});
  rig.w.Sync();
  test::ItemRig::Items(shipA)->ServerAddItem("chest_key", 2);
  // Exactly at the radius nothing happens, not even the no-key notice; just inside it opens.
  auto* chest = rig.Chest(def, 1, 1, {1.2f, 20});
  rig.w.StepSeconds(0.5);
  EXPECT_FALSE(chest->opened);
  EXPECT_TRUE(heardA.notices.empty());
  chest->transform().SetPosition({1.19f, 20, 0});
  rig.w.StepSeconds(0.3);
  EXPECT_TRUE(chest->opened);
  EXPECT_EQ(Keys(shipA), 1);

  // Two at the same distance: the one that came first among the map's players chooses,
  // and a key holder farther away opens nothing while a player without a key stands nearer.
  rig.w.StepSeconds(1.5);
  rig.Place(shipA, 1, 1, {0.5f, 24});
  auto* second = Appear(def, kChestAt);
  test::ItemRig::Items(shipB)->ServerAddItem("chest_key", 1);
  test::ItemRig::Items(shipA)->ServerConsumeItem("chest_key", 1);
  rig.Place(shipA, 1, 1, {-1.0f, 20});
  rig.Place(shipB, 1, 1, {1.0f, 20});
  heardA.notices.clear();
  heardB.notices.clear();
  rig.w.StepSeconds(0.5);
  EXPECT_FALSE(second->opened);
  ASSERT_EQ(heardA.notices.size(), 1u);
  EXPECT_EQ(heardA.notices[0], "🔒 Deneme Sandığı açmak için anahtarınız yok!");
  EXPECT_TRUE(heardB.notices.empty());
  // The same nearest player hears it again only after 3 s.
  rig.w.StepSeconds(2.5);
  EXPECT_EQ(heardA.notices.size(), 1u);
  rig.w.StepSeconds(0.8);
  EXPECT_EQ(heardA.notices.size(), 2u);
  // Another player who becomes the nearest hears it at once.
  auto* third = Appear(OneReward({1, ChestRewardType::Gold, "", 0, 1, 1}), {0, 60});
  test::ItemRig::Items(shipB)->ServerConsumeItem("chest_key", 1);
  rig.Place(shipA, 1, 1, {0.5f, 60});
  rig.w.StepSeconds(0.3);
  rig.Place(shipB, 1, 1, {0, 60});
  const size_t before = heardB.notices.size();
  rig.w.StepSeconds(0.3);
  EXPECT_EQ(heardB.notices.size(), before + 1);
  EXPECT_FALSE(third->opened);
  // A player of another map never opens, however close.
  test::ItemRig::Items(shipA)->ServerAddItem("chest_key", 1);
  rig.Place(shipB, 2, 1, {40, 40});
  rig.Place(shipA, 2, 1, {0, 60});
  rig.w.StepSeconds(0.5);
  EXPECT_FALSE(third->opened);
  EXPECT_EQ(Keys(shipA), 1);
}

TEST_F(ChestWorld, AnOpeningReportsTakesOneKeyGrantsTheBoostedRewardAndVanishes) {
  Join();
  test::ItemRig::Items(shipA)->ServerAddItem("chest_key", 3);
  // Skin 12.5 %, and trophy and skill bonuses that the timed rewards must ignore.
  Part<ShipSkinBonusManager>(shipA)->SetPercents({{ShipDesignFeatures::Type::ChestReward, 12.5f}});
  Part<TrophyBonusManager>(shipA);
  test::CountDaily(shipA);
  // A chest goal of this chest's id in any case, and one of another chest.
  const std::string chestGoal = test::WatchQuestGoal(shipA, QuestGoalType::OpenChest, "CHEST_TEST");
  const std::string otherGoal = test::WatchQuestGoal(shipA, QuestGoalType::OpenChest, "chest_other");
  auto* skills = shipA->GetComponent<PlayerSkillTreeOnline>();
  auto* wallet = Part<PlayerWalletOnline>(shipA);
  auto* buffs = Part<PlayerTimedBuffOnline>(shipA);

  // The opened event: the first handler sees the chest opened and the key still there; the
  // throwing one is logged and skips the one after it, and the opening goes on.
  int keysSeen = -1, afterThrow = 0;
  std::string idSeen;
  bool openedSeen = false;
  // The steps in their order: the trophies hear the opening, then the quests, then the opened
  // handlers, all before the key goes.
  int64_t trophyAtQuests = -1;
  int questsAtHandlers = -1;
  int keysAtQuests = -1;
  GameEvent<ChestOpened>::Subscribe(rig.world(), [&](const ChestOpened& e) {
    trophyAtQuests = test::Forwarded(shipA, "chest_open");
    keysAtQuests = Keys(&e.collector);
  });
  auto h1 = ChestOnline::SubscribeServerChestOpened(rig.world(), [&](ChestOnline& c, net::NetworkIdentity& who,
                                                                     const std::string& id) {
    openedSeen = c.opened;
    keysSeen = Keys(who.Owner());
    questsAtHandlers = test::QuestCount(shipA, chestGoal);
    idSeen = id;
  });
  auto h2 = ChestOnline::SubscribeServerChestOpened(
      rig.world(), [](ChestOnline&, net::NetworkIdentity&, const std::string&) { throw std::runtime_error("boom"); });
  auto h3 = ChestOnline::SubscribeServerChestOpened(
      rig.world(), [&](ChestOnline&, net::NetworkIdentity&, const std::string&) { ++afterThrow; });

  auto* chest = rig.Chest(OneReward({1, ChestRewardType::Gold, "", 0, 100, 100}), 1, 1, kChestAt);
  rig.w.Sync();
  const uint32_t chestId = chest->netId();
  ASSERT_TRUE(SeenBy(*a, chestId) && SeenBy(*b, chestId));
  const int64_t gold = wallet->gold;
  rig.Place(shipA, 1, 1, {0.5f, 20});
  rig.w.StepSeconds(0.2);
  ASSERT_TRUE(chest->opened);
  EXPECT_TRUE(openedSeen);
  EXPECT_EQ(keysSeen, 3);
  EXPECT_EQ(trophyAtQuests, 1) << "trophies before quests";
  EXPECT_EQ(keysAtQuests, 3);
  EXPECT_EQ(questsAtHandlers, 1) << "quests before the opened handlers";
  EXPECT_EQ(idSeen, "chest_test");
  EXPECT_EQ(afterThrow, 0);
  EXPECT_TRUE(rig.world().LogContains("boom"));
  EXPECT_EQ(Keys(shipA), 2);
  // 100 x 1.125 = 112.5, to the even 112.
  EXPECT_EQ(wallet->gold - gold, 112);
  EXPECT_EQ(test::Forwarded(shipA, "chest_open"), 1);
  EXPECT_EQ(test::QuestCount(shipA, chestGoal), 1);
  EXPECT_EQ(test::QuestCount(shipA, otherGoal), 0);
  // Journalled under the chest.
  bool journalled = false;
  for (const auto& e : ServerAuditLog::Latest(50))
    if (e.kind == "money.gold" && e.delta == 112 && e.dataJson && e.dataJson->find("\"src\":\"chest\"") != std::string::npos)
      journalled = true;
  EXPECT_TRUE(journalled);
  // The opener's notice; the chest goes for both clients once its opening has played.
  rig.w.Sync();
  ASSERT_FALSE(heardA.notices.empty());
  EXPECT_EQ(heardA.notices.back(), "🎁 Sandık Açıldı!\n+112 Altın");
  EXPECT_TRUE(heardB.notices.empty());
  rig.w.StepSeconds(ChestOnline::OpeningSeconds(*chest->definition) + 0.3);
  EXPECT_FALSE(SeenBy(*a, chestId) || SeenBy(*b, chestId));
  ChestOnline::UnsubscribeServerChestOpened(rig.world(), h1);
  ChestOnline::UnsubscribeServerChestOpened(rig.world(), h2);
  ChestOnline::UnsubscribeServerChestOpened(rig.world(), h3);

  // The timed rewards skip every bonus; the blessing is cut to 2 days.
  test::SlotTestBonus(shipA, TrophyStat::ChestReward, 50);
  skills->statTotals[SkillStat::GlitterChestBootyPercent] = 50;
  struct TimedCase {
    ChestRewardType type;
    int amount;
    std::string line;
  };
  const std::vector<TimedCase> timed = {
      {ChestRewardType::XpBoost, 30, "⭐ 30 dakika x1.5 XP takviyesi kazandın!"},
      {ChestRewardType::CrystalBlessing, 5, "💎 2 gün Kristal Nimeti kazandın!"},
  };
  for (const auto& c : timed) {
    const int64_t xpEnd = buffs->xpBoostEndUnix.Value(), blessingEnd = buffs->crystalBlessingEndUnix.Value();
    auto* t = OpenAtTheSpot(OneReward({1, c.type, "", 0, c.amount, c.amount}));
    rig.w.StepSeconds(0.3);
    ASSERT_TRUE(t->opened);
    rig.w.Sync();
    EXPECT_EQ(heardA.notices.back(), "🎁 Sandık Açıldı!\n" + c.line);
    if (c.type == ChestRewardType::XpBoost)
      EXPECT_EQ(buffs->xpBoostEndUnix - std::max<int64_t>(xpEnd, rig.world().utc().UnixSeconds()), 30 * 60);
    else
      EXPECT_EQ(buffs->crystalBlessingEndUnix - std::max<int64_t>(blessingEnd, rig.world().utc().UnixSeconds()),
                2 * 86400);
    rig.w.StepSeconds(1.5);
  }
  EXPECT_EQ(Keys(shipA), 0);
}

TEST_F(ChestWorld, OwnedSkinsAreLeftOutAndAGrantThatFailsClaimsNothing) {
  Join();
  auto* skins = Part<PlayerShipSkinOnline>(shipA);
  skins->ServerUnlockSpecialSkin(101);
  test::ItemRig::Items(shipA)->ServerAddItem("chest_key", 10);
  auto def = std::make_shared<ChestDefinition>();
  def->rewards = {{100, ChestRewardType::ShipSkin, "", 101, 1, 1}, {1, ChestRewardType::ShipSkin, "", 102, 1, 1}};
  // The owned skin is left out of the draw, however heavy its weight.
  auto* c1 = Appear(def, kChestAt);
  EXPECT_EQ(c1->PickRewardFor(skins), &def->rewards[1]);
  rig.Place(shipA, 1, 1, {0.5f, 20});
  rig.w.StepSeconds(0.3);
  ASSERT_TRUE(c1->opened);
  EXPECT_TRUE(skins->HasSpecialSkin(102));
  rig.w.Sync();
  EXPECT_EQ(heardA.notices.back(), "🎁 Sandık Açıldı!\n🚢 Özel Gemi Tasarımı kazandın!");
  rig.w.StepSeconds(1.5);

  // Every skin owned: the draw falls back to the whole table, nothing new is unlocked and the
  // notice is the title alone, with a warning on the server.
  rig.world().ClearCapturedLogs();
  auto* c2 = OpenAtTheSpot(def);
  rig.w.StepSeconds(0.3);
  ASSERT_TRUE(c2->opened);
  rig.w.Sync();
  EXPECT_EQ(heardA.notices.back(), "🎁 Sandık Açıldı!");
  EXPECT_TRUE(rig.world().LogContains("ödülü verilemedi"));
  EXPECT_TRUE(skins->HasSpecialSkin(101) && skins->HasSpecialSkin(102));
  rig.w.StepSeconds(1.5);

  // An item the inventory refuses (unknown id) and a blank id: no line, one key each.
  for (std::string id : {"no_such_item", ""}) {
    const int keys = Keys(shipA);
    auto* c = OpenAtTheSpot(OneReward({1, ChestRewardType::Item, id, 0, 2, 2}));
    rig.w.StepSeconds(0.3);
    ASSERT_TRUE(c->opened);
    rig.w.Sync();
    EXPECT_EQ(heardA.notices.back(), "🎁 Sandık Açıldı!");
    EXPECT_EQ(Keys(shipA), keys - 1);
    rig.w.StepSeconds(1.5);
  }
  // A known item is granted and named.
  const int potions = test::ItemRig::Items(shipA)->GetItemAmount("healing_potion");
  auto* c3 = OpenAtTheSpot(OneReward({1, ChestRewardType::Item, "healing_potion", 0, 2, 2}));
  rig.w.StepSeconds(0.3);
  ASSERT_TRUE(c3->opened);
  rig.w.Sync();
  EXPECT_EQ(heardA.notices.back(), "🎁 Sandık Açıldı!\n+2 " + ItemDatabase::Instance()->GetItem("healing_potion")->displayName);
  EXPECT_EQ(test::ItemRig::Items(shipA)->GetItemAmount("healing_potion"), potions + 2);
}

// An opened-event handler that takes the opener away: nothing is granted, and the opened
// chest still goes once its opening has played.
TEST_F(ChestWorld, AChestWhoseHandlerRemovesTheOpenerStillGoes) {
  auto* ship = rig.LoggedInShipAt(71, 1, 1, {0, 20});
  test::ItemRig::Items(ship)->ServerAddItem("chest_key", 1);
  auto h = ChestOnline::SubscribeServerChestOpened(
      rig.world(), [&](ChestOnline&, net::NetworkIdentity& who, const std::string&) { rig.w.server().Destroy(who.Owner()); });
  auto* chest = rig.Chest(OneReward({1, ChestRewardType::Gold, "", 0, 10, 10}), 1, 1, {0.5f, 20});
  const uint32_t chestId = chest->netId();
  const double opening = ChestOnline::OpeningSeconds(*chest->definition);
  rig.w.StepSeconds(0.3);
  auto* spawned = rig.w.server().FindSpawned(chestId);
  ASSERT_NE(spawned, nullptr);
  EXPECT_TRUE(spawned->Owner()->GetComponent<ChestOnline>()->opened);
  rig.w.StepSeconds(opening + 0.3);
  EXPECT_EQ(rig.w.server().FindSpawned(chestId), nullptr) << "the opened chest is still on the sea";
  ChestOnline::UnsubscribeServerChestOpened(rig.world(), h);
}

// The key arrives a moment before the chest opens, so the session save after the opening is
// held back: a crash at any moment finds the key and the chest's gold together in the
// account record (the key still there and no gold, or the key gone and the gold paid).
// The first voyage's chest goal on the shipped tables: a new account's first login pays the
// calendar's first day, which holds the key of the voyage's chest; the chest that the starting
// map's spawner places then opens for it and counts for the voyage.
TEST_F(ChestWorld, ANewAccountsFirstDayBringsTheKeyThatOpensTheFirstVoyagesChest) {
  Join(true);
  const auto* voyage = QuestDatabase::Instance()->GetQuest("l01_voyage");
  ASSERT_NE(voyage, nullptr);
  size_t chestGoal = voyage->goals.size();
  for (size_t i = 0; i < voyage->goals.size(); ++i)
    if (voyage->goals[i].goalType == QuestGoalType::OpenChest) chestGoal = i;
  ASSERT_LT(chestGoal, voyage->goals.size()) << "the voyage opens a chest";
  const LootTables loot = test::ShippedLootTables();
  const auto chestDef = loot.GetChest(voyage->goals[chestGoal].targetName);
  ASSERT_NE(chestDef, nullptr) << voyage->goals[chestGoal].targetName;
  bool spawnedOnTheStartingMap = false;
  for (const auto& spawner : loot.chestSpawners)
    for (const auto& e : spawner.mapEntries)
      spawnedOnTheStartingMap = spawnedOnTheStartingMap || (e.mapNumber == 1 && e.mapLayer == 1 && e.maxChestCount > 0 &&
                                                            e.chestId == chestDef->chestId && spawner.spawningEnabled);
  EXPECT_TRUE(spawnedOnTheStartingMap) << "the starting map's spawner places the voyage's chest";

  const auto keys = [&] { return test::ItemRig::Items(shipA)->GetItemAmount(chestDef->requiredKeyItemId); };
  ASSERT_TRUE(rig.w.StepUntil([&] { return keys() >= 1; })) << "the first day's calendar holds no "
                                                                 << chestDef->requiredKeyItemId;
  auto* quests = Part<PlayerQuestOnline>(shipA);
  ASSERT_TRUE(quests->ServerAccept("l01_voyage"));
  rig.Place(shipA, 1, 1, {0.5f, 24});
  auto* chest = Appear(chestDef, kChestAt);
  rig.Place(shipA, 1, 1, {0.5f, 20});
  ASSERT_TRUE(rig.w.StepUntil([&] { return chest->opened.Value(); })) << "the chest opens for the key";
  EXPECT_EQ(keys(), 0) << "the key is taken";
  EXPECT_EQ(quests->GetProgress("l01_voyage", voyage->goals.size())[chestGoal], 1);
}

TEST_F(ChestWorld, TheKeyAndTheGoldReachTheAccountRecordTogether) {
  constexpr int kAcc = 72;
  auto* ship = rig.LoggedInShipAt(kAcc, 1, 1, {0, 20});
  auto* wallet = Part<PlayerWalletOnline>(ship);
  rig.w.StepSeconds(1);
  test::WriterStall stall(AtomicFileUtility::For(rig.world()));
  const long long gold0 = test::RecordNumber(test::AccountRecordAtCrash(kAcc), "Wallet_Gold");
  ASSERT_EQ(gold0, wallet->gold.Value());
  ASSERT_TRUE(test::ItemRig::Items(ship)->ServerAddItem("chest_key", 1));
  auto* chest = rig.Chest(OneReward({1, ChestRewardType::Gold, "", 0, 10, 10}), 1, 1, {0.5f, 20});
  const uint32_t chestId = chest->netId();
  bool opened = false;
  for (int frame = 0; frame < 60; ++frame) {
    rig.w.Step();
    if (auto* c = rig.w.server().FindSpawned(chestId)) opened = opened || c->Owner()->GetComponent<ChestOnline>()->opened;
    const auto record = test::AccountRecordAtCrash(kAcc);
    const long long keys = test::RecordNumber(record, "Item_chest_key");
    const long long gold = test::RecordNumber(record, "Wallet_Gold");
    EXPECT_TRUE((keys == 1 && gold == gold0) || (keys == 0 && gold == gold0 + 10))
        << "frame " << frame << ": " << keys << " key(s) with " << gold - gold0 << " gold won";
  }
  ASSERT_TRUE(opened);
  EXPECT_EQ(wallet->gold.Value(), gold0 + 10);
  const auto after = test::AccountRecordAtCrash(kAcc);
  EXPECT_EQ(test::RecordNumber(after, "Item_chest_key"), 0);
  EXPECT_EQ(test::RecordNumber(after, "Wallet_Gold"), gold0 + 10);
}

}  // namespace
}  // namespace tdw
