// The player's tier and rank points on the real "Player" template: the load that waits for the
// account, the progress answers, a daily reset seen by every client with the icon over the ship
// redrawn; and the ranking requests: pacing, the first 100 rows with the own place, the guild
// list without a guild, and refused types.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "game/combat/CombatRig.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/panels/world_icons/RankIconWorldUI.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/ranking/PlayerRankOnline.h"
#include "game/ranking/PlayerRankingRequestOnline.h"
#include "game/ranking/RankingManagerOnline.h"
#include "net/NetworkClient.h"

namespace tdw {
namespace {

using test::Part;
using test::PlayerWorld;
using Store = RankingManagerOnline;

// Instance() takes no world, so the scope makes this one current during the lookup. A missing
// store throws instead of giving null, which lets callers use the reference unchecked.
Store& StoreOf(PlayerWorld& w) {
  engine::World::Scope s(w.world());
  auto* store = RankingManagerOnline::Instance();
  if (!store) throw std::logic_error("the server's module list made no ranking store");
  return *store;
}

// Writes the points straight into the record, past the formula that derives them from experience
// and level, so a test can pick exact scores. Points alone give no tier; the tests call
// ServerDailyReset for that.
void WithPoints(PlayerWorld& w, int id, int64_t points, const std::string& name = "") {
  engine::World::Scope s(w.world());
  Store& store = StoreOf(w);
  store.ServerRegisterPlayer(id, name.empty() ? "P" + std::to_string(id) : name);
  store.WritePlayerKey(id, Store::RankPointKey, std::to_string(points));
  store.FlushPlayer(id);
}

// Looks at the client's own copy of the component, so a value read here has already crossed the
// network.
template <typename T>
T* Mine(const PlayerWorld::Client& c) {
  return Part<T>(c.localPlayer());
}

// What one client heard: the progress parts and the ranking answers.
struct Heard {
  // The callbacks capture this object's address, so a Heard must stay where it was built for as
  // long as it listens.
  explicit Heard(engine::World& client) {
    progress = ViewEvent<RankProgressReceived>::Subscribe(client, [this](const RankProgressReceived&) { ++parts; });
    table = ViewEvent<RankingTableReceived>::Subscribe(client, [this, &client](const RankingTableReceived& e) {
      tables.push_back(e);
      // Stamped with the client's clock, so the request tests can measure the gap between two
      // answers as the asker sees it.
      times.push_back(client.time().time);
    });
    row = ViewEvent<RankingMyRowReceived>::Subscribe(client, [this](const RankingMyRowReceived& e) { rows.push_back(e); });
  }
  // One progress answer raises this by two, so 2, 4 and 6 in the test below stand for one, two and
  // three answered requests.
  int parts = 0;
  std::vector<RankingTableReceived> tables;
  std::vector<double> times;
  std::vector<RankingMyRowReceived> rows;
  // Declared last and therefore destroyed first: the subscriptions go before the vectors their
  // callbacks write to.
  ViewSubscription progress, table, row;
};

TEST(PlayerRank, TheLoadWaitsForTheAccountAndTriesEveryHalfSecond) {
  PlayerWorld w;
  WithPoints(w, 55, 4321);
  // The tier is put into the cache by hand because no daily reset runs here; 16 must come back
  // together with the points.
  StoreOf(w).dailyRankCache[55] = 16;
  engine::GameObject* ship = w.NewShip();
  w.Spawn(ship);  // its component started on the server in that frame
  auto* rank = Part<PlayerRankOnline>(ship);
  // Stops between two attempts, after the one at 2.0 s and before the one at 2.5 s, so the account
  // appears while the load is waiting.
  w.StepSeconds(2.2, 0.05);
  Part<PlayerShipProfileOnline>(ship)->accountId = 55;
  // Now at about 2.45 s: the account is known, yet nothing may load until the next attempt is due.
  w.StepSeconds(0.25, 0.05);
  EXPECT_EQ(rank->rankPoint.Value(), 0) << "the attempt at 2.0 s found no account";
  w.StepSeconds(0.1, 0.05);
  EXPECT_EQ(rank->rankPoint.Value(), 4321) << "the attempt at 2.5 s";
  EXPECT_EQ(rank->rankId.Value(), 16);
}

TEST(PlayerRank, ProgressAnswersAreOncePerSecondAndMeanWhatTheyShould) {
  PlayerWorld w;
  auto& c = w.AddClient(61, {}, "Asker");
  w.WaitForRankingSnapshot(c);  // before the test's own points for the asker
  auto* mine = Mine<PlayerRankOnline>(c);
  Heard heard(*c.world);
  // The command is sent from the client's world, so its scope has to be the current one during the
  // call.
  auto ask = [&] {
    engine::World::Scope s(*c.world);
    mine->CmdRequestRankProgress();
  };
  // Nobody is ranked.
  ask();
  w.Sync();
  // Two parts make one whole answer; a single part here would mean that half of it was lost.
  ASSERT_EQ(heard.parts, 2);
  EXPECT_TRUE(mine->HasRankProgress);
  // With no holder the answer still names the top tier, 19, and uses -1 as the points so that it
  // differs from a holder with 0.
  EXPECT_EQ(std::tie(mine->topHolderName, mine->topHolderPoint, mine->topRankId),
            std::make_tuple(std::string(""), int64_t{-1}, 19));
  EXPECT_EQ(mine->lowerRankTopPoint, -1) << "no tier";
  // A second request 0.5 s later is not answered.
  w.StepSeconds(0.5);
  ask();
  w.Sync();
  EXPECT_EQ(heard.parts, 2);

  // The asker holds tier 19; two others hold 18; an unranked fourth.
  WithPoints(w, 61, 900, "Asker");
  // With 900, 800 and 700 points the three take positions 1, 2 and 3, and so tiers 19, 18 and 18
  // at the reset.
  WithPoints(w, 62, 800, "Second");
  WithPoints(w, 63, 700, "Third");
  {
    engine::World::Scope s(w.world());
    StoreOf(w).ServerDailyReset();
  }
  w.Sync();
  EXPECT_EQ(mine->rankId.Value(), 19) << "the reset reached the client";
  // Long enough for both limits: the one second between requests and the 30 seconds for which the
  // store reuses its holder answers. A shorter wait could still show the answer from before the
  // reset.
  w.StepSeconds(31);
  ask();
  w.Sync();
  // Two parts from the first answer and two from this one; the request made too early was dropped,
  // not postponed.
  ASSERT_EQ(heard.parts, 4);
  EXPECT_EQ(mine->rankPoint.Value(), 900);
  EXPECT_EQ(mine->nextRankNeededPoint, -1) << "the top tier";
  // Tier 18 has two holders, with 800 and 700 points; the better of them is the one reported.
  EXPECT_EQ(mine->lowerRankTopPoint, 800);
  EXPECT_EQ(std::tie(mine->topHolderName, mine->topHolderPoint), std::make_tuple(std::string("Asker"), int64_t{900}));

  // A tier-11 player has no tier below; a player without a tier asks about tier 11.
  engine::GameObject* ship = w.ServerShipOf(c);
  {
    engine::World::Scope s(w.world());
    // Set directly on the server's component, since earning tier 11 through a reset would take
    // more than a thousand ranked players.
    Part<PlayerRankOnline>(ship)->rankId = 11;
  }
  // Just past the one-second limit, so this request is answered.
  w.StepSeconds(1.1);
  ask();
  w.Sync();
  ASSERT_EQ(heard.parts, 6);
  EXPECT_EQ(mine->lowerRankTopPoint, -1);
  EXPECT_EQ(mine->nextRankNeededPoint, 0) << "tier 12 has no holder and fewer than 1000 players are ranked";
}

TEST(PlayerRank, ADailyResetRedrawsTheIconOverThatShipOnEveryClient) {
  test::CombatRig rig;
  auto& a = rig.w.AddClient(71, rig.Scene(), "Anne");
  auto& b = rig.w.AddClient(72, rig.Scene(), "Bonny");
  rig.w.WaitForRankingSnapshot(b);  // before the test's own points for Bonny
  auto shipA = test::CombatOf(rig.w.ServerShipOf(a));
  auto shipB = test::CombatOf(rig.w.ServerShipOf(b));
  rig.Place(shipA, {0, 0});
  rig.Place(shipB, {3, 0});
  // Finds a client's copy of a server ship through the network id they share. Gives null while
  // that client has not spawned it, which is what the wait below polls for.
  auto seen = [&](const PlayerWorld::Client& c, engine::GameObject* ship) -> engine::GameObject* {
    auto* there = net::NetworkClient::For(*c.world).FindSpawned(ship->GetComponent<net::NetworkIdentity>()->netId());
    return there ? there->Owner() : nullptr;
  };
  // Both copies must exist before the icons are fetched, because the lines below use the result of
  // seen() without a check.
  ASSERT_TRUE(rig.w.StepUntil([&] { return seen(a, shipB.go) && seen(b, shipA.go); }));
  rig.w.Sync();
  // The first icon hangs on Anne's copy of Bonny's ship and the second on Bonny's own copy, so an
  // observer and the owner are both covered.
  auto* iconOnA = seen(a, shipB.go)->FindChild("Nameplate/RankIcon")->GetComponent<RankIconWorldUI>();
  auto* iconOnB = b.localPlayer()->FindChild("Nameplate/RankIcon")->GetComponent<RankIconWorldUI>();
  ASSERT_NE(iconOnA, nullptr);
  ASSERT_NE(iconOnB, nullptr);
  // The icons may have been drawn already while the ships appeared, so the test compares with
  // these counts and does not expect a fixed number.
  const int beforeA = iconOnA->refreshes, beforeB = iconOnB->refreshes;
  WithPoints(rig.w, 72, 5000, "Bonny");
  {
    engine::World::Scope s(rig.w.world());
    StoreOf(rig.w).ServerDailyReset();
  }
  rig.w.Sync();
  EXPECT_EQ(Part<PlayerRankOnline>(seen(a, shipB.go))->rankId.Value(), 19);
  EXPECT_EQ(Part<PlayerRankOnline>(b.localPlayer())->rankId.Value(), 19);
  EXPECT_GT(iconOnA->refreshes, beforeA) << "the icon over Bonny's ship on Anne's client";
  EXPECT_GT(iconOnB->refreshes, beforeB);
  ASSERT_NE(Part<PlayerRankOnline>(b.localPlayer())->GetCurrentRank(), nullptr) << "the shipped table has tier 19";
}

// ---------------------------------------------------------------- requests

TEST(RankingRequests, FastRequestsGetOneDeferredAnswerForTheLatestType) {
  PlayerWorld w;
  auto& c = w.AddClient(81, {}, "Asker");
  // The asker's own points follow its counters; another captain's stored points lead the list.
  WithPoints(w, 82, 500, "Leader");
  auto* mine = Mine<PlayerRankingRequestOnline>(c);
  Heard heard(*c.world);
  auto ask = [&](RankingType t) {
    engine::World::Scope s(*c.world);
    mine->CmdRequestRanking(static_cast<int32_t>(t));
  };
  ask(RankingType::ExperiencePoints);
  w.Sync();
  ASSERT_EQ(heard.tables.size(), 1u);
  const double first = heard.times[0];
  // Three requests inside the waiting time, at about 0, 0.3 and 0.6 s after the first answer. Each
  // replaces the type still waiting, so one answer follows, at 2.05 s, for the last of them.
  ask(RankingType::ElitePoints);
  w.StepSeconds(0.3, 0.01);
  ask(RankingType::BattlePoints);
  w.StepSeconds(0.3, 0.01);
  ask(RankingType::RankPoints);
  // Runs well past the due time, so a second deferred answer would show up in the count as well.
  w.StepSeconds(2.5, 0.01);
  ASSERT_EQ(heard.tables.size(), 2u);
  EXPECT_NEAR(heard.times[1] - first, 2.05, 0.06) << "2.05 s after the first answer";
  ASSERT_EQ(heard.tables[1].rows.size(), 2u);
  // The leader's 500 was stored under the rank point key alone, so this score proves which list
  // was sent.
  EXPECT_EQ(heard.tables[1].rows[0].score, 500) << "the latest type: rank points";
  // A type outside the list is refused and answers nothing.
  w.StepSeconds(2.1);
  ask(static_cast<RankingType>(13));
  ask(static_cast<RankingType>(-1));
  w.Sync();
  EXPECT_EQ(heard.tables.size(), 2u);
}

TEST(RankingRequests, AHundredRowsTheOwnPlaceBeyondThemAndTheGuildListWithoutAGuild) {
  PlayerWorld w;
  auto& c = w.AddClient(180, {}, "Asker");
  {
    engine::World::Scope s(w.world());
    Store& store = StoreOf(w);
    // A score of 1000 minus the id makes each position equal to the id: account 180 has 820 points
    // and place 180, well past the 100 rows. The loop also overwrites the asker's own record,
    // hence the name P180 below.
    for (int id = 1; id <= 250; ++id) {
      // Adds the ids to the set directly and saves the list once after the loop, instead of
      // queueing a list write for each of 250 registrations.
      store.knownAccounts.insert(id);
      store.WritePlayerKey(id, Store::NameKey, "P" + std::to_string(id));
      store.WritePlayerKey(id, Store::BattleKey, std::to_string(1000 - id));
    }
    store.ServerSaveAccountList();
  }
  auto* mine = Mine<PlayerRankingRequestOnline>(c);
  Heard heard(*c.world);
  {
    engine::World::Scope s(*c.world);
    mine->CmdRequestRanking(static_cast<int32_t>(RankingType::BattlePoints));
  }
  w.Sync();
  ASSERT_EQ(heard.tables.size(), 1u);
  ASSERT_EQ(heard.tables[0].rows.size(), 100u);
  EXPECT_EQ(heard.tables[0].rows[99].rank, 100);
  EXPECT_EQ(heard.tables[0].myRank, 180);
  // The own place travels as an event of its own, so it arrives even when the table does not
  // contain it.
  ASSERT_EQ(heard.rows.size(), 1u);
  EXPECT_EQ(std::tie(heard.rows[0].name, heard.rows[0].score), std::make_tuple(std::string("P180"), int64_t{820}));

  // Past the 2.05 s spacing, so the guild request is answered at once.
  w.StepSeconds(2.1);
  {
    engine::World::Scope s(*c.world);
    mine->CmdRequestRanking(static_cast<int32_t>(RankingType::GuildXp));
  }
  w.Sync();
  ASSERT_EQ(heard.tables.size(), 2u);
  // Rank 0 means no place. The own row is still sent, so the client gets an answer to show and is
  // not left waiting.
  EXPECT_EQ(heard.tables[1].myRank, 0);
  EXPECT_EQ(std::tie(heard.rows[1].name, heard.rows[1].score), std::make_tuple(std::string(""), int64_t{0}));
}

}  // namespace
}  // namespace tdw
