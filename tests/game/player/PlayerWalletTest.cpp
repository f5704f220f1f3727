/*
 * Exercises a ship's currencies on the server and on clients: adding, spending, journalling,
 * storing, exporting and the commands a client may send. Most tests spawn a ship with an account,
 * call the wallet's server methods, and then look at the balances, the audit journal or the files.
 * A wallet loads its account on the first money operation, on an explicit load or when it is bound
 * to an account. That binding also loads the quest, level, trophy, bonus map, castle, skill tree
 * and invite parts in a fixed order, which the last test pins down stage by stage. Balances
 * assigned directly skip the journal, and the tests use this to set up a case.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "game/common/ServerAuditLog.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/items/MojoDataOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/panels/hud/TopCurrencyUI.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/player/WalletEvents.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/trophy_room/TrophyTestKit.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "support/PlayerWorld.h"

using namespace tdw;
using tdw::test::PlayerWorld;

namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Plain pointers into the world that made the ship; none of them is owned or may be used after a
// restart.
struct Ship {
  engine::GameObject* go;
  PlayerShipProfileOnline* profile;
  PlayerWalletOnline* wallet;
};

// The wallet is not loaded on return; the first money operation or EnsureWalletLoaded does that.
// The name is assigned after spawning, and a ship without an account gets none.
Ship MakeShip(PlayerWorld& w, int accountId, const std::string& name = "Sailor") {
  auto* go = w.NewShip();
  auto* wallet = test::Part<PlayerWalletOnline>(go);
  w.Spawn(go, accountId);
  auto* profile = go->GetComponent<PlayerShipProfileOnline>();
  if (accountId > 0) profile->playerName = name;
  return {go, profile, wallet};
}

// Keeps only the account's journal entries whose kind begins with "money.", at most 1000 entries
// being fetched. They are sorted by id, so back() is the newest, which the tests depend on.
std::vector<ServerAuditLog::Entry> Money(int accountId) {
  std::vector<ServerAuditLog::Entry> out;
  for (auto& e : ServerAuditLog::ForAccount(accountId, 1000))
    if (e.kind.rfind("money.", 0) == 0) out.push_back(e);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return out;
}
}  // namespace

TEST(PlayerWallet, AddsSaturateAndSpendsNeverGoNegative) {
  PlayerWorld w;
  auto s = MakeShip(w, 42);
  auto& wallet = *s.wallet;
  wallet.ServerAddGold(kMax - 2, TDW_CALLER);  // binds and loads on the first money operation
  EXPECT_TRUE(wallet.walletLoaded);
  // The balance is two below the 64-bit limit, so of these 5 only 2 fit.
  wallet.ServerAddGold(5, TDW_CALLER);
  EXPECT_EQ(wallet.gold, kMax);
  auto m = Money(42);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m.back().kind, "money.gold");
  EXPECT_EQ(m.back().delta, 2);  // only what fitted is journalled

  struct Case { int64_t balance, spend; bool ok; int64_t after; };
  const Case cases[] = {{100, 100, true, 0}, {100, 101, false, 100}, {100, 0, false, 100}, {100, -5, false, 100}};
  for (auto c : cases) {
    // Assigned directly, so no journal entry appears and the count taken next isolates the spend.
    wallet.pearl = c.balance;
    size_t before = Money(42).size();
    EXPECT_EQ(wallet.ServerSpendPearl(c.spend, TDW_CALLER), c.ok) << c.spend;
    EXPECT_EQ(wallet.pearl, c.after);
    EXPECT_EQ(Money(42).size(), before + (c.ok ? 1 : 0)) << "a refused spend is not journalled";
  }
  // Adds of zero or less change nothing; mojo stops at the 32-bit limit instead of wrapping.
  wallet.ServerAddCoin(0, TDW_CALLER);
  wallet.ServerAddCoin(-9, TDW_CALLER);
  EXPECT_EQ(wallet.coin, 0);
  wallet.ServerAddMojo(std::numeric_limits<int>::max() - 1, TDW_CALLER);
  // The balance is one below the 32-bit limit, so only 1 of the 10 is added and journalled.
  wallet.ServerAddMojo(10, TDW_CALLER);
  EXPECT_EQ(wallet.mojo, std::numeric_limits<int>::max());
  EXPECT_EQ(Money(42).back().delta, 1);
  EXPECT_TRUE(wallet.ServerSpendMojo(7, TDW_CALLER));
  // Seven were just spent, so the balance is 7 short of this price and the spend is refused.
  EXPECT_FALSE(wallet.ServerSpendMojo(std::numeric_limits<int>::max(), TDW_CALLER));

  // A negative target is taken as 0. Both currencies change, gold being journalled before pearls,
  // which is why the last two entries are checked in that order.
  wallet.ServerSetCurrencies(-10, 50, TDW_CALLER);
  EXPECT_EQ(wallet.gold, 0);
  EXPECT_EQ(wallet.pearl, 50);
  m = Money(42);
  ASSERT_GE(m.size(), 2u);
  EXPECT_EQ(m[m.size() - 2].kind, "money.gold");
  EXPECT_EQ(m.back().kind, "money.pearl");
  // The journal carries the calling method.
  EXPECT_NE(m.back().dataJson.value_or("").find("TestBody"), std::string::npos);
}

TEST(PlayerWallet, BalancesSurviveARestartAndReachTheWebExport) {
  PlayerWorld w;
  {
    // The name holds quotes and a backslash to test the export: the quotes are dropped, and the
    // backslash is escaped so the JSON stays valid.
    auto s = MakeShip(w, 42, "Cap \"Jack\" \\o/");
    s.wallet->ServerAddGold(1500, TDW_CALLER);
    s.wallet->ServerAddPearl(30, TDW_CALLER);
    s.wallet->ServerAddCoin(7, TDW_CALLER);
    s.wallet->ServerAddCrystal(9, TDW_CALLER);
    s.wallet->ServerAddVoodooCrates(5, TDW_CALLER);
    s.wallet->ServerAddMojo(3, TDW_CALLER);
    EXPECT_TRUE(s.wallet->ServerSpendGold(500, TDW_CALLER));
    w.Step();
  }
  w.Restart();
  auto s = MakeShip(w, 42);
  // Loads the stored balances without a money operation, which would alter them.
  s.wallet->EnsureWalletLoaded();
  EXPECT_EQ(s.wallet->gold, 1000);
  EXPECT_EQ(s.wallet->pearl, 30);
  EXPECT_EQ(s.wallet->coin, 7);
  EXPECT_EQ(s.wallet->crystal, 9);
  EXPECT_EQ(s.wallet->voodooCrates, 5);
  EXPECT_EQ(s.wallet->mojo, 3);
  // Only gold, pearls and coins are exported. The second ship is called Sailor, so the name here
  // shows that the file dates from before the restart.
  EXPECT_EQ(w.ReadData("web_export/wallet_42.json"),
            R"({"accountId":42,"playerName":"Cap Jack \\o/","gold":1000,"pearl":30,"coin":7})");
}

TEST(PlayerWallet, WithoutAnAccountNothingIsSavedOrExported) {
  PlayerWorld w;
  auto s = MakeShip(w, 0);
  s.wallet->ServerAddGold(100, TDW_CALLER);
  // Gives a delayed save or export the chance to run, so that finding no folder means something.
  w.Step();
  EXPECT_EQ(s.wallet->gold, 100);  // in memory only
  EXPECT_FALSE(std::filesystem::exists(w.dir() / "data" / "web_export"));
  EXPECT_FALSE(std::filesystem::exists(w.dir() / "data" / "players"));
}

TEST(PlayerWallet, ClientsSeeBalancesAndCannotChangeThem) {
  PlayerWorld w;
  TopCurrencyUI* bar = nullptr;
  // The bar is created in the client's own world, so it can only show what reaches that client.
  auto& client =
      w.AddClient(42, [&](engine::World& cw) { bar = cw.CreateObject("TopBar")->AddComponent<TopCurrencyUI>(); });
  auto* ship = w.ServerShipOf(client);
  ASSERT_NE(ship, nullptr);
  auto* wallet = ship->GetComponent<PlayerWalletOnline>();
  wallet->ServerAddGold(1200, TDW_CALLER);
  wallet->ServerAddPearl(30, TDW_CALLER);
  wallet->ServerAddCoin(4, TDW_CALLER);
  EXPECT_TRUE(wallet->ServerSpendGold(200, TDW_CALLER));
  // Balances reach the client by replication, which takes a few steps.
  w.Step(3);
  auto* mine = client.localPlayer()->GetComponent<PlayerWalletOnline>();
  EXPECT_EQ(mine->gold.Value(), 1000);
  EXPECT_EQ(mine->pearl.Value(), 30);
  EXPECT_EQ(bar->shownGold, 1000);
  EXPECT_EQ(bar->shownPearl, 30);
  EXPECT_EQ(bar->shownCoin, 4);
  EXPECT_TRUE(wallet->ServerSpendPearlAndRefresh(10, TDW_CALLER));
  w.Step(3);
  EXPECT_EQ(bar->shownPearl, 20);

  // The client's copy refuses server operations and keeps the server's values.
  {
    // Makes the client's world the current one, so the calls below run as they would on a client.
    engine::World::Scope s(*client.world);
    mine->ServerAddGold(100, TDW_CALLER);
    EXPECT_FALSE(mine->ServerSpendGold(1, TDW_CALLER));
  }
  EXPECT_EQ(mine->gold.Value(), 1000);
  EXPECT_TRUE(client.world->LogContains("[PlayerWalletOnline] ServerAddGold"));
}

TEST(PlayerWallet, CommandsNeedAFinishedLoginAndComeOnlyFromTheOwner) {
  PlayerWorld w;
  tdw::test::WriteText(w.dir() / "res" / "Bokor" / "BokorSettings.json", R"({"enabled":true})");
  auto& b = w.AddClient(43);
  auto& a = w.Connect("slow-42");  // the website answers when released: the ship is there first
  auto* shipA = w.ServerShipOf(a);
  auto* walletA = shipA->GetComponent<PlayerWalletOnline>();
  // Enough crates and mojo for the use, so that only the unfinished login can stop the command.
  walletA->voodooCrates = 10;
  walletA->mojo = 10;
  ASSERT_NE(MojoDataOnline::Instance(), nullptr) << "the scene's cauldron";
  auto* mineA = a.localPlayer()->GetComponent<PlayerWalletOnline>();
  {
    engine::World::Scope s(*a.world);
    mineA->CmdUseMojoKazan(2);  // before the login has finished
  }
  w.Step(3);
  EXPECT_EQ(walletA->mojo.Value(), 10);
  EXPECT_TRUE(w.world().LogContains("giriş tamamlanmadı"));

  w.site().ReleaseSlow();
  w.WaitForLogin(a, 42);
  walletA->mojo = 10;  // the login loaded the account's empty wallet
  w.Step(2);
  {
    engine::World::Scope s(*a.world);
    mineA->CmdUseMojoKazan(2);
  }
  w.Step(3);
  // 10 - 2: the same command that was refused before the login now goes through.
  EXPECT_EQ(walletA->mojo.Value(), 8);

  // B's copy of A's ship may not spend A's mojo.
  auto* aOnB = net::NetworkClient::For(*b.world).FindSpawned(shipA->GetComponent<net::NetworkIdentity>()->netId());
  // The network id is the same in each world, which is how B's copy of A's ship is found.
  ASSERT_NE(aOnB, nullptr);
  {
    engine::World::Scope s(*b.world);
    aOnB->Owner()->GetComponent<PlayerWalletOnline>()->CmdUseMojoKazan(3);
  }
  w.Step(3);
  // Would be 5 had the command from B's copy been accepted.
  EXPECT_EQ(walletA->mojo.Value(), 8);
}

TEST(PlayerWallet, BindingLoadsTheProgressionOnceAndRebindsForAnotherAccount) {
  PlayerWorld w;
  auto* go = w.NewShip();
  auto* profile = test::Part<PlayerShipProfileOnline>(go);
  auto* level = test::Part<PlayerLevelOnline>(go);
  auto* wallet = test::Part<PlayerWalletOnline>(go);
  auto* bonus = test::Part<PlayerBonusMapOnline>(go);
  auto* quest = test::Part<PlayerQuestOnline>(go);
  auto* castle = test::Part<PlayerCastleOnline>(go);
  auto* trophy = test::Part<PlayerTrophyOnline>(go);
  // Spawned without an account, so the wallet stays unloaded until it is bound below.
  w.Spawn(go);
  EXPECT_FALSE(wallet->walletLoaded);
  // Both accounts have gold in the store before the binding, so a balance of 70 or 80 tells which
  // account was loaded.
  PlayerSaveUtility::SaveLong(7, "Wallet_Gold", 70);
  PlayerSaveUtility::SaveLong(8, "Wallet_Gold", 80);
  profile->accountId = 7;
  wallet->ServerSetAccountIdAndLoad(7);
  EXPECT_EQ(wallet->gold, 70);
  EXPECT_EQ(quest->loadedAccountId, 7);
  EXPECT_EQ(level->loadedAccountId, 7);
  EXPECT_EQ(castle->accountId, 7);
  EXPECT_EQ(trophy->loadedAccountId, 7);
  EXPECT_EQ(bonus->accountId, 7);
  EXPECT_TRUE(bonus->loaded);
  // Differs from the stored 70, so a second load for the same id would show.
  wallet->gold = 71;  // the same id again does nothing
  wallet->ServerSetAccountIdAndLoad(7);
  EXPECT_EQ(wallet->gold, 71);
  // An id of 0 does not unbind the wallet; it stays with account 7.
  wallet->ServerSetAccountIdAndLoad(0);
  EXPECT_EQ(wallet->accountId, 7);
  // Gives account 7 pearls that account 8 lacks, so a balance left over from the switch would be
  // seen.
  wallet->pearl = 5;
  wallet->ServerSetAccountIdAndLoad(8);
  EXPECT_EQ(wallet->gold, 80);
  EXPECT_EQ(wallet->pearl, 0);  // account 8 has no pearls: 7's do not carry over
  EXPECT_EQ(quest->loadedAccountId, 8);

  test::CountDaily(go);
  // The counted spend also reports its amount as "gold_spent", and the daily counter set up just
  // before picks up the 30.
  EXPECT_TRUE(wallet->ServerSpendGoldCounted(30, TDW_CALLER));
  EXPECT_EQ(test::Forwarded(go, "gold_spent"), 30);
}

TEST(PlayerWallet, MojoCauldronClampsTheCountAndFallsBackToPearls) {
  PlayerWorld w;
  auto s = MakeShip(w, 42);
  s.wallet->EnsureWalletLoaded();
  // The scene's cauldron with the shipped table: 100 pearls a use, at most 100 uses at once.
  auto* cauldron = MojoDataOnline::Instance();
  ASSERT_NE(cauldron, nullptr);
  ASSERT_NE(cauldron->rewardTable, nullptr);
  ASSERT_EQ(cauldron->pearlCostPerUse, 100);
  ASSERT_EQ(cauldron->maxQtyPerUse, 100);
  // The balances and the count asked for, followed by the balances expected after the use.
  struct Case { int mojo; int64_t pearl; int qty; int mojoAfter; int64_t pearlAfter; };
  const Case cases[] = {
      {5, 0, 0, 4, 0},          // 0 is taken as 1
      {500, 0, 500, 400, 0},    // capped at the limit of 100
      {3, 600, 5, 3, 100},      // too little mojo: pays 5 x 100 pearls and keeps the mojo
      {3, 400, 5, 3, 400},      // neither suffices: nothing spent
  };
  for (auto c : cases) {
    s.wallet->mojo = c.mojo;
    s.wallet->pearl = c.pearl;
    s.wallet->ServerUseMojoKazan(c.qty);
    EXPECT_EQ(s.wallet->mojo, c.mojoAfter) << c.qty;
    EXPECT_EQ(s.wallet->pearl, c.pearlAfter) << c.qty;
  }
  // With a pearl price of 0 and too little mojo the use fails.
  cauldron->pearlCostPerUse = 0;
  s.wallet->mojo = 0;
  s.wallet->pearl = 10;
  s.wallet->ServerUseMojoKazan(2);
  EXPECT_EQ(s.wallet->pearl, 10);

  // Without the cauldron (its table did not load) a use is only logged.
  w.server().Destroy(&cauldron->gameObject());
  // The destroyed cauldron is gone only after a step, so the instance is checked after it.
  w.Step();
  ASSERT_EQ(MojoDataOnline::Instance(), nullptr);
  s.wallet->mojo = 5;
  s.wallet->ServerUseMojoKazan(1);
  EXPECT_TRUE(w.world().LogContains("[Wallet] MojoDataOnline bulunamadi!"));
  EXPECT_EQ(s.wallet->mojo, 5);
}

// The progression parts load in their order after the wallet, each at its own stage, through
// the module list's subscribers: a probe that hears each stage last sees the parts before it
// loaded and the parts after it not yet.
TEST(PlayerWallet, TheProgressionLoadsInItsOrderAfterTheWallet) {
  PlayerWorld w;
  auto* go = w.NewShip();
  auto* level = test::Part<PlayerLevelOnline>(go);
  auto* wallet = test::Part<PlayerWalletOnline>(go);
  auto* bonus = test::Part<PlayerBonusMapOnline>(go);
  auto* quest = test::Part<PlayerQuestOnline>(go);
  auto* trophy = test::Part<PlayerTrophyOnline>(go);
  auto* castle = test::Part<PlayerCastleOnline>(go);
  auto* skills = test::Part<PlayerSkillTreeOnline>(go);
  auto* invite = test::Part<PlayerInviteOnline>(go);
  w.Spawn(go);
  // Which parts have loaded for account 9, in the order they must load.
  auto loaded = [&] {
    // The flags stand in load order, so a correct load always shows as a run of true values from
    // the front.
    return std::vector<bool>{quest->loadedAccountId == 9, level->loadedAccountId == 9, trophy->loadedAccountId == 9,
                             bonus->loaded,               castle->accountId == 9, skills->accountId == 9,
                             invite->accountId == 9};
  };
  std::vector<std::pair<WalletLoadStage, std::vector<bool>>> seen;
  // This has to be called after the parts' own handlers for a stage; heard earlier, it would
  // record the stage's part as not yet loaded.
  GameEvent<WalletAccountLoaded>::Subscribe(w.world(), [&](const WalletAccountLoaded& e) {
    if (e.ship == go) seen.emplace_back(e.stage, loaded());
  });
  test::Part<PlayerShipProfileOnline>(go)->accountId = 9;
  wallet->ServerSetAccountIdAndLoad(9);

  using S = WalletLoadStage;
  // The first n of the seven flags set: prefix(3) means quests, level and trophies are loaded and
  // the other four are not.
  auto prefix = [](int n) {
    std::vector<bool> v(7, false);
    std::fill(v.begin(), v.begin() + n, true);
    return v;
  };
  // Nine stages but seven parts: StuckLevelTestRepair and TimedBuffs load none of the watched
  // parts, so the run stays at two through them.
  const std::vector<std::pair<WalletLoadStage, std::vector<bool>>> expected{
      {S::Quests, prefix(1)},   {S::Level, prefix(2)},   {S::StuckLevelTestRepair, prefix(2)},
      {S::TimedBuffs, prefix(2)}, {S::Trophies, prefix(3)}, {S::BonusMaps, prefix(4)},
      {S::Castles, prefix(5)},  {S::SkillTree, prefix(6)}, {S::Invite, prefix(7)},
  };
  // Comparing the whole list also catches a stage that is missing, repeated or out of order.
  EXPECT_EQ(seen, expected);
}
