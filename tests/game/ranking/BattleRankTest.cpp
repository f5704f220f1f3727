// Battle ranks on the shipped ladder and the real "Player" template: the lookups, the ladder's
// data, each rank's reward paid once per account (a first refresh pays nothing, a jump pays
// every rank in between in order, a staff lowering never pays again) and what the client sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Resources.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "game/ranking/BattleRankDatabase.h"
#include "game/ranking/PlayerBattleRankOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"

namespace tdw {
namespace {

using test::Part;
using test::PlayerWorld;

TEST(BattleRankLadder, LookupsByPointsAndById) {
  BattleRankDatabase db;
  // Ids 3 and 4 share a requirement of 500 to pin the tie: points find id 3, and id 4 is reached
  // through GetRankById alone.
  db.ranks = {{1, "Sıfır", 0, ""}, {2, "Bir", 100, ""}, {3, "İki", 500, ""}, {4, "Aynı", 500, ""}};
  struct Case { int64_t points; int byPoint, next; };
  const Case cases[] = {
      {0, 0, 2},      // a requirement of 0 is never reached by points
      {99, 0, 2},     // one less than the requirement does not reach it
      {100, 2, 3},    // exactly the requirement does
      {499, 2, 3},
      {500, 3, 0},    // on equal requirements the earlier one; none above the top
      {100000, 3, 0},
  };
  for (const Case& c : cases) {
    const auto* at = db.GetRankByPoint(c.points);
    const auto* next = db.GetNextRank(c.points);
    // A null result is compared as 0, which no rank here uses as its id.
    EXPECT_EQ(at ? at->rankId : 0, c.byPoint) << c.points;
    EXPECT_EQ(next ? next->rankId : 0, c.next) << c.points;
  }
  EXPECT_EQ(db.GetRankById(4)->rankName, "Aynı");
  EXPECT_EQ(db.GetRankById(9), nullptr);
  EXPECT_EQ(BattleRankDatabase{}.GetRankByPoint(1000), nullptr);
}

TEST(BattleRankLadder, TheShippedLadderRisesHasNamesInBothLanguagesAndGrantsKnownGoods) {
  PlayerWorld w;
  engine::World::Scope s(w.world());
  const BattleRankDatabase* db = BattleRankDatabase::Instance();
  ASSERT_NE(db, nullptr) << "the server loads the ladder";
  ASSERT_GE(db->ranks.size(), 5u);
  const auto loc = nlohmann::json::parse(*engine::Resources::LoadText(w.world(), "localization/LocalizationDatabase.json"));
  // Returns a pointer into `loc`, or null for an unknown key, so `loc` must stay alive and
  // unchanged while the result is used.
  auto entry = [&](const std::string& key) -> const nlohmann::json* {
    for (const auto& e : loc.at("entries"))
      if (e.at("key") == key) return &e;
    return nullptr;
  };
  // Starting at 0 with a strict comparison makes the first rank require at least one point, as a
  // requirement of 0 could never be reached by points.
  int64_t previous = 0;
  int kinds[4] = {};
  for (size_t i = 0; i < db->ranks.size(); ++i) {
    const auto& r = db->ranks[i];
    SCOPED_TRACE(r.rankName);
    // Ids must run 1, 2, 3 in ladder order, without gaps.
    EXPECT_EQ(r.rankId, static_cast<int>(i) + 1);
    EXPECT_GT(r.requiredBattlePoint, previous);
    previous = r.requiredBattlePoint;
    EXPECT_FALSE(r.icon.empty());
    const auto* e = entry(r.nameKey);
    ASSERT_NE(e, nullptr) << r.nameKey;
    EXPECT_EQ(e->at("turkish"), r.rankName);
    EXPECT_FALSE(e->at("english").get<std::string>().empty());
    for (const auto& x : r.extraRewards) {
      ++kinds[static_cast<int>(x.kind)];
      // Stays false for a kind that no case handles, so a new kind of reward fails here until its
      // database is added to the switch.
      bool known = false;
      switch (x.kind) {
        case StarterPackRewardKind::Item: known = ItemDatabase::Instance()->GetItem(x.itemId) != nullptr; break;
        case StarterPackRewardKind::Cannon: known = CannonDatabase::Instance()->GetCannon(x.itemId) != nullptr; break;
        case StarterPackRewardKind::Harpoon: known = HarpoonDatabase::Instance()->Get(x.itemId) != nullptr; break;
        case StarterPackRewardKind::Ammo: known = AmmoDatabase::Instance()->GetAmmo(x.itemId) != nullptr; break;
      }
      EXPECT_TRUE(known) << x.itemId;
    }
  }
  // Without this, a ladder that lacked one kind would pass while that kind's lookup was never
  // tried.
  for (int k : kinds) EXPECT_GT(k, 0) << "every kind of extra appears";
}

// One server, one client and that client's ship, with a record of what was granted and shown.
// `sub` is declared after `w` and so is released first, while the client world it listens to still
// exists.
struct Rig {
  PlayerWorld w;
  PlayerWorld::Client* client = nullptr;
  engine::GameObject* ship = nullptr;
  std::vector<std::string> notices;
  std::vector<int> grants;
  std::vector<int> keyAtGrant;
  ViewSubscription sub;

  // The order matters: points and paid rank are saved before the client joins, so its ship starts
  // from them, and the grant hook is in place by then to catch a reward paid on joining. A
  // negative `rewarded` saves no key, which stands for an account that never had a rank refreshed.
  Rig(int accountId, int64_t points, int rewarded) {
    PlayerSaveUtility::SaveLong(accountId, "RankBattle", points);
    if (rewarded >= 0) PlayerSaveUtility::SaveInt(accountId, "BattleRankRewarded", rewarded);
    {
      engine::World::Scope s(w.world());
      w.world().Service<BattleRankRewardWatch>().granted = [this, accountId](PlayerBattleRankOnline&,
                                                                             const BattleRankDefinition& r) {
        grants.push_back(r.rankId);
        // Reads the saved key at the moment of the grant, which shows whether it was written
        // before or after the reward.
        keyAtGrant.push_back(PlayerSaveUtility::LoadInt(accountId, "BattleRankRewarded", -1));
      };
    }
    client = &w.AddClient(accountId);
    // The subscription needs the client's world, so notices sent while the client was joining are
    // not recorded.
    sub = ViewEvent<ShortNotice>::Subscribe(*client->world, [this](const ShortNotice& n) { notices.push_back(n.text); });
    ship = w.ServerShipOf(*client);
    w.Sync();
  }
  // Returns the change that was really applied and syncs first, so callers can check rank, gold
  // and notices straight away.
  int64_t Adjust(int64_t delta) {
    engine::World::Scope s(w.world());
    const int64_t applied = Part<PlayerRankingStatsOnline>(ship)->ServerAdminAdjustBattlePoint(delta, "Test", __FILE__);
    w.Sync();
    return applied;
  }
  PlayerBattleRankOnline* Rank() { return Part<PlayerBattleRankOnline>(ship); }
  int64_t Gold() { return Part<PlayerWalletOnline>(ship)->gold.Value(); }
};

TEST(BattleRanks, ANewAccountTakesItsRankAsPaidAndTheClientSeesIt) {
  Rig r(401, 500, -1);
  EXPECT_EQ(r.Rank()->battleRankId.Value(), 2) << "500 points reach the second rank";
  EXPECT_EQ(r.Rank()->battleRankName.Value(), "Usta Gemici");
  // The fallback of -9 tells a key that was never written from one that was saved with a wrong
  // rank.
  EXPECT_EQ(PlayerSaveUtility::LoadInt(401, "BattleRankRewarded", -9), 2);
  EXPECT_TRUE(r.grants.empty()) << "a first refresh pays nothing";
  // The same component as the client holds it, so the checks below cover what was replicated and
  // not the server's own values.
  auto* seen = test::On<PlayerBattleRankOnline>(*r.client, r.ship);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->battleRankId.Value(), 2);
  EXPECT_EQ(seen->battleRankName.Value(), "Usta Gemici");
}

TEST(BattleRanks, AJumpPaysEveryRankInBetweenInOrderAndALoweringNeverPaysAgain) {
  // The paid rank is already 2, the rank for 500 points, so joining owes nothing and the later
  // grants come from Adjust alone.
  Rig r(402, 500, 2);
  ASSERT_TRUE(r.grants.empty());
  const int64_t goldBefore = r.Gold();
  // 500 + 9500 = 10000 points, which reaches rank 5. With rank 2 paid, ranks 3, 4 and 5 are due.
  EXPECT_EQ(r.Adjust(9500), 9500);
  EXPECT_EQ(r.Rank()->battleRankId.Value(), 5);
  EXPECT_EQ(r.grants, (std::vector<int>{3, 4, 5}));
  // The key already reads 5 when rank 3 is granted, so a stop between two grants could not make a
  // later refresh pay them again.
  EXPECT_EQ(r.keyAtGrant, (std::vector<int>{5, 5, 5})) << "the key moves before the first grant";
  // The gold of ranks 3, 4 and 5 adds up to 190000.
  EXPECT_EQ(r.Gold() - goldBefore, 30000 + 60000 + 100000);
  // Other notices may arrive too, so only those with the rank phrase are kept, cut to their first
  // line. A text without a line break is kept whole, since substr then runs to the end.
  std::vector<std::string> rewardNotices;
  for (const auto& n : r.notices)
    if (n.find("rütbesine ulaştın!") != std::string::npos) rewardNotices.push_back(n.substr(0, n.find('\n')));
  EXPECT_EQ(rewardNotices, (std::vector<std::string>{"Lostromo rütbesine ulaştın!", "Topçu Başı rütbesine ulaştın!",
                                                     "Güverte Subayı rütbesine ulaştın!"}))
      << "one message each, in order";
  ASSERT_FALSE(r.notices.empty());

  // Staff lower the points: the rank follows, the paid rank stays.
  EXPECT_EQ(r.Adjust(-9000), -9000);
  EXPECT_EQ(r.Rank()->battleRankId.Value(), 2);
  EXPECT_EQ(PlayerSaveUtility::LoadInt(402, "BattleRankRewarded", -9), 5);
  EXPECT_EQ(r.Adjust(9000), 9000);
  EXPECT_EQ(r.Rank()->battleRankId.Value(), 5);
  EXPECT_EQ(r.grants.size(), 3u) << "reaching a paid rank again pays nothing";
}

}  // namespace
}  // namespace tdw
