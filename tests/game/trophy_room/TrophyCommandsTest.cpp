// The trophy room's commands sent by a client over the networking layer: slots paid all or
// nothing, stale requests ignored, trophies placed, moved, replaced, removed and raised, the
// refusals the player can act on answered with a notice, and nothing from another player.
#include <gtest/gtest.h>

#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/trophy_room/TrophyTestKit.h"

namespace tdw {
namespace {

using test::PlayerWorld;
using Client = PlayerWorld::Client;

// A logged-in client and its ship as the server holds it. Commands leave through the client's copy
// of the trophy room, while the checks mostly read the server's components directly, so they see
// what the server decided and not what the client assumed.
class TrophyCommands : public ::testing::Test {
 protected:
  // The callback puts a notice area into the client's own world, where the server's refusals
  // arrive and can be read back from `shown`.
  TrophyCommands()
      : c(w.AddClient(1001, [this](engine::World& cw) { notice = cw.CreateObject("Notice")->AddComponent<RewardMessageUI>(); })) {
    ship = w.ServerShipOf(c);
    trophies = test::Part<PlayerTrophyOnline>(ship);
    wallet = test::Part<PlayerWalletOnline>(ship);
  }
  // Runs `send` with the client's copy of the trophy room, then lets the server answer.
  void Send(const std::function<void(PlayerTrophyOnline&)>& send, const Client* from = nullptr) {
    // Without `from` the ship's owner sends. Another client sends through its own copy of the same
    // ship, which is how a foreign command is made.
    const Client& sender = from ? *from : c;
    {
      engine::World::Scope s(*sender.world);
      auto* copy = test::On<PlayerTrophyOnline>(sender, ship);
      // A failed ASSERT returns from Send alone: the command and the Sync are skipped, but the
      // calling test carries on.
      ASSERT_NE(copy, nullptr) << "the sender sees the ship";
      send(*copy);
    }
    // Runs after the client's scope has closed. The checks that follow a Send rely on this step,
    // since the command has to reach the server and the result has to travel back.
    w.Sync();
  }
  void SetMoney(int64_t gold, int64_t pearl) {
    engine::World::Scope s(w.world());
    wallet->ServerSetCurrencies(gold, pearl, TDW_CALLER);
  }
  // An old notice stays the last one until another arrives, so a check proves a new refusal only
  // if its text differs from the one before. An empty string stands for no notice at all.
  std::string LastNotice() const { return notice->shown.empty() ? "" : notice->shown.back(); }
  std::optional<std::string> InSlot(const char* shelf, int index) const { return trophies->GetTrophyInSlot(shelf, index); }

  PlayerWorld w;
  // Must stay declared before `c`: members are initialised in the order of their declaration, and
  // the callback passed while `c` is initialised writes this pointer. Declared after `c`, it would
  // be set back to null.
  RewardMessageUI* notice = nullptr;
  Client& c;
  engine::GameObject* ship = nullptr;
  PlayerTrophyOnline* trophies = nullptr;
  PlayerWalletOnline* wallet = nullptr;
};

TEST_F(TrophyCommands, SlotsArePaidOnceAndAllOrNothing) {
  SetMoney(1000, 0);
  // Both requests leave before the server has answered the first, like a double click. The slot
  // costs 500 gold, so paying twice would leave 0 instead of 500.
  Send([](PlayerTrophyOnline& t) {
    t.CmdActivateSlot("sea_hunter", 0);
    t.CmdActivateSlot("sea_hunter", 0);
  });
  EXPECT_EQ(trophies->GetSlotLevel("sea_hunter", 0), 1);
  EXPECT_EQ(wallet->gold, 500) << "the second request finds level 1 and is ignored";
  EXPECT_EQ(test::On<PlayerTrophyOnline>(c, ship)->GetSlotLevel("sea_hunter", 0), 1) << "the owner sees the slot";
  // The slot is saved under the account as shelf, index and level, so the purchase is in the save
  // data as well as on the ship.
  EXPECT_EQ(PlayerSaveUtility::LoadString(1001, "Trophy_SlotLevels", ""), "sea_hunter_0=1;");

  // The last argument is the level the sender believes the slot has. The slot is already at 1, so
  // a request made for level 0 buys nothing, and it is dropped without a notice.
  Send([](PlayerTrophyOnline& t) { t.CmdUpgradeSlot("sea_hunter", 0, 0); });
  EXPECT_EQ(trophies->GetSlotLevel("sea_hunter", 0), 1) << "a stale expected level does nothing";
  EXPECT_EQ(wallet->gold, 500);
  EXPECT_TRUE(notice->shown.empty());

  // 100 gold and 5 pearls against 100 gold and 4 pearls: nothing is spent.
  {
    engine::World::Scope s(w.world());
    auto* db = TrophyDatabase::Instance();
    TrophyShelfDefinition shelf;
    shelf.shelfId = "test_shelf";
    shelf.slots = {{.goldCost = 100, .pearlCost = 5, .coinCost = 0}};
    db->allShelves.push_back(shelf);
  }
  // The gold alone would suffice, so an unchanged 100 shows that it was not taken before the
  // pearls were found to be short.
  SetMoney(100, 4);
  Send([](PlayerTrophyOnline& t) { t.CmdActivateSlot("test_shelf", 0); });
  EXPECT_EQ(trophies->GetSlotLevel("test_shelf", 0), 0);
  EXPECT_EQ(wallet->gold, 100);
  EXPECT_EQ(wallet->pearl, 4);
  EXPECT_EQ(LastNotice(), "Yeterli bakiyen yok.");

  // The shelf's top: two level-up costs of a test shelf give a maximum level of 3.
  {
    engine::World::Scope s(w.world());
    TrophyShelfDefinition shelf;
    shelf.shelfId = "test_top";
    shelf.slots = {{}};
    shelf.levelUpCosts = {{.goldCost = 1, .pearlCost = 0, .coinCost = 0}, {.goldCost = 1, .pearlCost = 0, .coinCost = 0}};
    TrophyDatabase::Instance()->allShelves.push_back(shelf);
  }
  // The activation is free and brings level 1, then the requests for 1 and 2 cost 1 gold each. The
  // third names the right level, 3, but there is no further cost to pay, so the 100 gold left from
  // the refused purchase end at 98.
  Send([](PlayerTrophyOnline& t) {
    t.CmdActivateSlot("test_top", 0);
    for (int level = 1; level <= 3; ++level) t.CmdUpgradeSlot("test_top", 0, level);
  });
  EXPECT_EQ(trophies->GetSlotLevel("test_top", 0), 3);
  EXPECT_EQ(wallet->gold, 98);
}

// Calls the server's method directly, without a client, to reach the state in which the balance
// looks sufficient but the spend itself fails halfway.
TEST_F(TrophyCommands, APearlSpendFailingAfterTheGoldWasTakenGivesTheGoldBack) {
  // The synchronised balances are stale: the spend loads the wallet, whose stored pearls fall
  // short once the gold is already taken.
  engine::GameObject* late = w.NewShip();
  w.Spawn(late, 1050);
  engine::World::Scope s(w.world());
  PlayerSaveUtility::SaveLong(1050, "Wallet_Gold", 100);
  PlayerSaveUtility::SaveLong(1050, "Wallet_Pearl", 4);
  auto* lateWallet = test::Part<PlayerWalletOnline>(late);
  // Only the id is set, without ServerSetAccountIdAndLoad, so the wallet has not yet read the
  // stored 100 gold and 4 pearls. The 5 pearls set below satisfy the price until the spend loads
  // the real figure.
  lateWallet->accountId = 1050;
  lateWallet->gold = 100;
  lateWallet->pearl = 5;
  TrophyShelfDefinition shelf;
  shelf.shelfId = "test_shelf";
  shelf.slots = {{.goldCost = 100, .pearlCost = 5, .coinCost = 0}};
  TrophyDatabase::Instance()->allShelves.push_back(shelf);
  auto* lateTrophies = test::Part<PlayerTrophyOnline>(late);
  lateTrophies->ServerRaiseSlot("test_shelf", 0, 0);
  EXPECT_EQ(lateTrophies->GetSlotLevel("test_shelf", 0), 0);
  EXPECT_EQ(lateWallet->gold, 100) << "the gold came back";
  EXPECT_EQ(lateWallet->pearl, 4);
  int64_t journalled = 0;
  // The spend counts -100 and the refund +100. A refund missing from the journal would leave the
  // sum at -100 although the balance looks right.
  for (const auto& e : ServerAuditLog::Latest(50))
    if (e.kind == "money.gold" && e.accountId == 1050) journalled += e.delta;
  EXPECT_EQ(journalled, 0) << "the spend and its refund are both journalled";
}

TEST_F(TrophyCommands, TrophiesArePlacedMovedReplacedRemovedAndRaised) {
  {
    engine::World::Scope s(w.world());
    // The call returns how many trophies it completed, which is the whole catalogue because this
    // account had none before.
    EXPECT_EQ(trophies->ServerAdminCompleteAllTrophies(), static_cast<int>(TrophyDatabase::Instance()->allTrophies.size()));
  }
  SetMoney(100000, 1000);
  Send([](PlayerTrophyOnline& t) {
    t.CmdActivateSlot("sea_hunter", 0);
    t.CmdActivateSlot("sea_hunter", 1);
    t.CmdAssignTrophyToSlot("sea_hunter", 0, "t_first_blood");
  });
  EXPECT_EQ(InSlot("sea_hunter", 0), "t_first_blood");
  // A trophy sits in one slot at a time, so placing it again is a move and not a copy.
  Send([](PlayerTrophyOnline& t) { t.CmdAssignTrophyToSlot("sea_hunter", 1, "t_first_blood"); });
  EXPECT_EQ(InSlot("sea_hunter", 0), std::nullopt) << "moved: the old slot is empty";
  EXPECT_EQ(InSlot("sea_hunter", 1), "t_first_blood");
  Send([](PlayerTrophyOnline& t) { t.CmdAssignTrophyToSlot("sea_hunter", 1, "t_skiff_breaker"); });
  EXPECT_EQ(InSlot("sea_hunter", 1), "t_skiff_breaker") << "replaced";
  EXPECT_FALSE(trophies->IsTrophySlotted("t_first_blood"));
  Send([](PlayerTrophyOnline& t) { t.CmdAssignTrophyToSlot("sea_hunter", 0, "t_serpent_fang"); });
  EXPECT_EQ(LastNotice(), "Bu kupa bu rafa ait değil.");
  EXPECT_EQ(InSlot("sea_hunter", 0), std::nullopt);

  // 1 to 3 costs the pearls of levels 2 and 3: 200 + 500.
  ASSERT_EQ(wallet->pearl, 980) << "the second slot took 20";
  // The second argument is the target level, so one command may climb several levels and pays for
  // each: 980 - 700 = 280. The trophy was pushed out of its slot above, so no slot level holds it
  // back.
  Send([](PlayerTrophyOnline& t) { t.CmdUpgradeTrophy("t_first_blood", 3); });
  EXPECT_EQ(trophies->GetTrophyLevel("t_first_blood"), 3);
  EXPECT_EQ(wallet->pearl, 280);
  Send([](PlayerTrophyOnline& t) { t.CmdUpgradeTrophy("t_first_blood", 3); });
  EXPECT_EQ(wallet->pearl, 280) << "3 to 3 does nothing";
  // A slotted trophy may not stand above its slot. Here the placing is refused, level 3 against a
  // slot of level 1; the upgrade of t_skiff_breaker below meets the same rule from the other side,
  // because that trophy is already in a slot.
  Send([](PlayerTrophyOnline& t) { t.CmdAssignTrophyToSlot("sea_hunter", 0, "t_first_blood"); });
  EXPECT_EQ(LastNotice(), "Bu kupa Seviye 3. Önce slotu en az Seviye 3 yap.");
  EXPECT_EQ(InSlot("sea_hunter", 0), std::nullopt);
  Send([](PlayerTrophyOnline& t) { t.CmdUpgradeTrophy("t_skiff_breaker", 2); });
  EXPECT_EQ(LastNotice(), "Bu kupanın durduğu slot Seviye 1. Önce slotu yükselt.");
  EXPECT_EQ(trophies->GetTrophyLevel("t_skiff_breaker"), 1);
  EXPECT_EQ(wallet->pearl, 280);

  Send([](PlayerTrophyOnline& t) { t.CmdRemoveTrophyFromSlot("sea_hunter", 1); });
  EXPECT_EQ(InSlot("sea_hunter", 1), std::nullopt);
  EXPECT_EQ(PlayerSaveUtility::LoadString(1001, "Trophy_Slots", ""), "");
  {
    engine::World::Scope s(w.world());
    // Writes out the pending saves first, so that a dirty account afterwards can only come from
    // the second removal.
    ASSERT_TRUE(PlayerSaveUtility::FlushAllAndWait(15000));
  }
  Send([](PlayerTrophyOnline& t) { t.CmdRemoveTrophyFromSlot("sea_hunter", 1); });
  EXPECT_FALSE(PlayerSaveUtility::IsDirty(1001)) << "an empty slot's removal saves nothing";
}

TEST_F(TrophyCommands, EveryCommandFromAnotherPlayerIsRefused) {
  SetMoney(100000, 1000);
  {
    // Prepares a state that the requests below fit, with money, finished trophies and a filled
    // slot at level 1, so that the sender is what makes the server refuse them.
    engine::World::Scope s(w.world());
    trophies->ServerAdminCompleteAllTrophies();
    trophies->ServerRaiseSlot("sea_hunter", 0, 0);
    trophies->ServerAssignTrophyToSlot("sea_hunter", 0, "t_first_blood");
  }
  auto& other = w.AddClient(1002);
  // The second client needs its copy of the ship before it can send, or the ASSERT in Send fails.
  w.Sync();
  Send(
      [](PlayerTrophyOnline& t) {
        t.CmdActivateSlot("sea_hunter", 1);
        t.CmdUpgradeSlot("sea_hunter", 0, 1);
        t.CmdAssignTrophyToSlot("sea_hunter", 0, "t_skiff_breaker");
        t.CmdRemoveTrophyFromSlot("sea_hunter", 0);
        t.CmdUpgradeTrophy("t_first_blood", 2);
      },
      &other);
  EXPECT_EQ(trophies->GetSlotLevel("sea_hunter", 1), 0);
  EXPECT_EQ(trophies->GetSlotLevel("sea_hunter", 0), 1);
  EXPECT_EQ(InSlot("sea_hunter", 0), "t_first_blood");
  EXPECT_EQ(trophies->GetTrophyLevel("t_first_blood"), 1);
  // The missing 500 paid for the slot raised in the preparation; the foreign requests cost the
  // owner nothing.
  EXPECT_EQ(wallet->gold, 99500);
}

}  // namespace
}  // namespace tdw
