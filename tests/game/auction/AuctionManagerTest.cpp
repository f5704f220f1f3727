// The hourly gold auction on a server of the real module list and "Player" template, with
// clients over the in-memory transport and the world's pinned UTC clock: the cycle's hour,
// the rules of a bid and their refusals, the settlement of online and offline winners, the
// queued wins at the next login, a restart mid-cycle, and the mended faults (a deactivated or
// vanished definition, a win that cannot be granted yet).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Preferences.h"
#include "game/auction/AuctionManager.h"
#include "game/common/AtomicFileUtility.h"
#include "game/auction/AuctionModule.h"
#include "game/auction/AuctionRules.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using test::Part;
using PSU = PlayerSaveUtility;

constexpr int64_t kHour = test::PlayerWorld::kStartUnix;  // a full UTC hour (08:00)
// The tests' server starts at 11:00:30, past the hour where the server's game day turns, so
// no day's first rewards fall into a test's balances.
constexpr int64_t kNow = kHour + 3 * 3600 + 30, kCycleEnd = kHour + 4 * 3600;

// A small table: a slot opening at 1000, one at 0, the elite decks, and two more goods.
constexpr const char* kTable = R"({"items":[
  {"itemId":"cannon_bronze","displayName":"Bronz Top","itemType":"Cannon","amount":2,"startingBid":1000},
  {"itemId":"ball","displayName":"Gülle","itemType":"Ammo","amount":300,"startingBid":0},
  {"itemId":"elite_deck","displayName":"Elit Güverte","itemType":"EliteDeck","amount":2,"startingBid":5000},
  {"itemId":"harpoon_basic","displayName":"Tahta Zıpkın","itemType":"Harpoon","amount":10,"startingBid":100},
  {"itemId":"hollow_shot","displayName":"Oyuk Gülle","itemType":"Ammo","amount":50,"startingBid":100}
]})";

TEST(AuctionRules, HoursBidsSharesQueuesAndCountdown) {
  // 2026-05-06 12:00:00 and 12:59:59 UTC both end at 13:00:00.
  constexpr int64_t noon = 1778068800;
  EXPECT_EQ(AuctionRules::NextHourUnix(noon), noon + 3600);
  EXPECT_EQ(AuctionRules::NextHourUnix(noon + 3599), noon + 3600);
  EXPECT_EQ(AuctionRules::NextHourUnix(noon + 3600), noon + 7200);

  struct BidCase { int64_t current, minimum; };
  for (const auto& c : std::vector<BidCase>{{1000, 1001}, {0, 1}, {-5, 1}, {1, 2}})
    EXPECT_EQ(AuctionRules::MinimumBid(c.current), c.minimum) << c.current;

  struct ShareCase { int64_t bid; int amount, granted; int64_t share; };
  for (const auto& c : std::vector<ShareCase>{
           {1001, 2, 1, 500}, {1001, 2, 0, 1001}, {1000, 2, 2, 0}, {10, 3, 1, 6}, {INT64_MAX, 2, 1, INT64_MAX / 2}})
    EXPECT_EQ(AuctionRules::UndeliveredShare(c.bid, c.amount, c.granted), c.share) << c.bid << " " << c.granted;

  const auto parts = AuctionRules::SplitPending("4:cannon_admiral:5;2:rig_sail:2;0:flares:300:77;x:bad:1;3:a;5:gun_loader:z");
  ASSERT_EQ(parts.size(), 6u);
  EXPECT_TRUE(parts[0].parsed && parts[1].parsed && parts[2].parsed);
  EXPECT_EQ(parts[0].reward.type, 4);
  EXPECT_EQ(parts[0].reward.itemId, "cannon_admiral");
  EXPECT_EQ(parts[0].reward.amount, 5);
  EXPECT_EQ(parts[0].reward.bid, 0) << "three fields: bid 0";
  EXPECT_EQ(parts[2].reward.bid, 77);
  EXPECT_FALSE(parts[3].parsed || parts[4].parsed || parts[5].parsed) << "type, fields or amount that do not read";
  EXPECT_EQ(AuctionRules::JoinPending("", "7:elite_deck:2:9"), "7:elite_deck:2:9");
  EXPECT_EQ(AuctionRules::JoinPending("a", "b"), "a;b");
  EXPECT_EQ(AuctionRules::FormatPending({0, "ball", 300, 1234}), "0:ball:300:1234");

  struct TimeCase { int64_t remaining; const char* text; };
  for (const auto& c : std::vector<TimeCase>{{0, "00:00:00"}, {-3, "00:00:00"}, {601, "00:10:01"}, {3599, "00:59:59"}, {90061, "01:01:01"}})
    EXPECT_EQ(AuctionRules::CountdownText(c.remaining), c.text) << c.remaining;
}

// The server with the test's table, and clients that carry the auction's object.
struct AuctionSea {
  // The clock the test has reached; every start of the server world starts there.
  int64_t now = kNow;
  test::PlayerWorld w{test::PlayerWorld::Sea::Quiet, [this](engine::World& sw) { sw.utc().SetFixedUnixSeconds(now); }};
  std::map<int, std::vector<std::string>> notices;  // by account
  std::vector<ViewSubscription> heard;

  explicit AuctionSea(const std::string& table = kTable) {
    WriteTable(table);
    w.Restart();
  }
  void SetNow(int64_t unix) {
    now = unix;
    w.world().utc().SetFixedUnixSeconds(unix);
  }
  // A new server world on the same folder, at the clock the test had reached.
  void Restart() {
    heard.clear();
    w.Restart();
  }
  void WriteTable(const std::string& table) { test::WriteText(w.dir().path() / "res/tables/auction.json", table); }

  AuctionManager& M() {
    engine::World::Scope s(w.world());
    auto* m = AuctionManager::Instance();
    if (!m) throw std::logic_error("no auction manager on the server");
    return *m;
  }
  test::PlayerWorld::Client& Join(int account, const std::string& name, int64_t gold = 0) {
    auto& c = w.AddClient(account, [this, account](engine::World& cw) {
      AuctionModule::InstallClientScene(cw);
      // From the first frame: the login's own deliveries answer before it has finished.
      notices[account].clear();
      heard.push_back(ViewEvent<ShortNotice>::Subscribe(cw, [this, account](const ShortNotice& e) {
        notices[account].push_back(e.text);
      }));
    }, name);
    // The day's login bonus is paid a moment after the login: waited for, so it stays out of
    // the test's balances.
    w.StepUntil([&] { return !Part<PlayerLoginBonusOnline>(Ship(c))->lastDayKey.Value().empty(); });
    if (gold > 0) {
      engine::World::Scope s(w.world());
      Wallet(c)->ServerAddGold(gold, TDW_CALLER);
    }
    w.Sync();
    return c;
  }
  engine::GameObject* Ship(const test::PlayerWorld::Client& c) { return w.ServerShipOf(c); }
  PlayerWalletOnline* Wallet(const test::PlayerWorld::Client& c) { return Part<PlayerWalletOnline>(Ship(c)); }
  AuctionManager* ClientManager(const test::PlayerWorld::Client& c) { return test::On<AuctionManager>(c, M().Owner()); }
  // What the client's bid button sends.
  void Bid(const test::PlayerWorld::Client& c, const std::string& id, int64_t amount) {
    {
      engine::World::Scope s(*c.world);
      auto* m = ClientManager(c);
      if (!m) throw std::logic_error("the client has no auction object");
      m->CmdPlaceBid(id, amount);
    }
    w.Sync();
    // A placed bid is answered once the wallet and the store are on disk.
    EXPECT_TRUE(AtomicFileUtility::For(w.world()).FlushPendingWrites(60000));
    w.Sync();
  }
  const AuctionSlot* Slot(std::string_view id) {
    for (const auto& s : M().slots)
      if (s.itemId == id) return &s;
    return nullptr;
  }
  const std::vector<std::string>& Notices(const test::PlayerWorld::Client& c) {
    return notices[Part<PlayerShipProfileOnline>(Ship(c))->accountId.Value()];
  }
  // Past the cycle's end by `after` seconds, then one turn of the 5 s loop.
  void EndCycle(int64_t after = 0) {
    SetNow(static_cast<int64_t>(M().auctionEndUnix.Value()) + after);
    w.StepSeconds(5.1);
    w.Sync();
  }
  bool Journalled(int account, const char* source) {
    engine::World::Scope s(w.world());
    for (const auto& e : ServerAuditLog::ForAccount(account, 200))
      if (e.dataJson && e.dataJson->find(std::string(R"("src":")") + source + "\"") != std::string::npos) return true;
    return false;
  }
};

TEST(AuctionManagerWorld, ACycleEndsAtTheNextFullHourAndItsSlotsFollowTheTable) {
  AuctionSea sea;
  auto& m = sea.M();
  EXPECT_EQ(m.auctionEndUnix.Value(), static_cast<double>(kCycleEnd)) << "30 s into the hour: the next full hour";
  ASSERT_EQ(m.slots.size(), 5u);
  EXPECT_EQ(m.slots[0].itemId, "cannon_bronze");
  EXPECT_EQ(m.slots[0].currentBid, 1000);
  EXPECT_EQ(m.slots[0].bidderName, "");
  EXPECT_EQ(m.slots[1].currentBid, 0);
  // A client sees the same slots and end.
  auto& c = sea.Join(11, "Ali");
  auto* cm = sea.ClientManager(c);
  ASSERT_NE(cm, nullptr);
  EXPECT_EQ(cm->slots.items().size(), 5u);
  EXPECT_EQ(cm->auctionEndUnix.Value(), static_cast<double>(kCycleEnd));
  EXPECT_EQ(cm->items.size(), 5u) << "the client reads the same table for names and icons";
}

TEST(AuctionManagerWorld, BidRefusalsAsOneTableAndAcceptedBidsPayInFull) {
  AuctionSea sea;
  auto& a = sea.Join(21, "Ayse", 10'000);
  auto& b = sea.Join(22, "Burak", 300);
  auto* wa = sea.Wallet(a);
  std::vector<AuctionSlot> seen;
  ViewSubscription updates = ViewEvent<AuctionSlotShown>::Subscribe(*b.world, [&](const AuctionSlotShown& e) { seen.push_back(e.slot); });

  struct Refusal {
    const char* what;
    std::function<void()> send;
    const char* answer;  // nullptr: silent
  };
  const std::vector<Refusal> refusals = {
      {"no connection", [&] { engine::World::Scope s(sea.w.world()); sea.M().CmdPlaceBid(std::string("cannon_bronze"), int64_t{5000}); }, nullptr},
      {"empty id", [&] { sea.Bid(a, "", 5000); }, nullptr},
      {"overlong id", [&] { sea.Bid(a, std::string(AuctionManager::MaxItemIdLength + 1, 'x'), 5000); }, nullptr},
      {"unknown slot", [&] { sea.Bid(a, "no_such_slot", 5000); }, nullptr},
      {"equal to the starting bid", [&] { sea.Bid(a, "cannon_bronze", 1000); }, nullptr},
      {"short gold", [&] { sea.Bid(b, "cannon_bronze", 1001); }, "Yetersiz altın!"},
      {"no room for an elite deck",
       [&] {
         auto* deck = Part<PlayerDeckOnline>(sea.Ship(b));
         deck->eliteDeckCount = 8;
         sea.Bid(b, "elite_deck", 5001);
       },
       "Zaten 8 elit güverten var, bu ihaleye teklif veremezsin."},
      {"login loads still running",
       [&] {
         auto* id = Part<PlayerIdentityOnline>(sea.Ship(a));
         id->serverLoginLoadsPending = true;
         sea.Bid(a, "cannon_bronze", 5000);
         id->serverLoginLoadsPending = false;
       },
       nullptr},
      {"no account on the profile",
       [&] {
         auto* profile = Part<PlayerShipProfileOnline>(sea.Ship(a));
         profile->accountId = 0;
         sea.Bid(a, "cannon_bronze", 5000);
         profile->accountId = 21;
       },
       nullptr},
      {"at the end",
       [&] {
         sea.w.world().utc().SetFixedUnixSeconds(kCycleEnd);
         sea.Bid(a, "cannon_bronze", 5000);
         sea.SetNow(kNow);
       },
       nullptr},
  };
  for (const auto& r : refusals) {
    const size_t noticesA = sea.Notices(a).size(), noticesB = sea.Notices(b).size();
    const int64_t goldA = wa->gold.Value(), goldB = sea.Wallet(b)->gold.Value();
    r.send();
    EXPECT_EQ(wa->gold.Value(), goldA) << r.what;
    EXPECT_EQ(sea.Wallet(b)->gold.Value(), goldB) << r.what;
    EXPECT_EQ(sea.Slot("cannon_bronze")->bidderAccountId, 0) << r.what;
    EXPECT_EQ(sea.Slot("elite_deck")->bidderAccountId, 0) << r.what;
    const size_t answers = sea.Notices(a).size() - noticesA + sea.Notices(b).size() - noticesB;
    if (!r.answer) {
      EXPECT_EQ(answers, 0u) << r.what << ": " << (sea.Notices(a).empty() ? "" : sea.Notices(a).back());
    } else {
      ASSERT_EQ(sea.Notices(b).size(), noticesB + 1) << r.what;
      EXPECT_EQ(sea.Notices(b).back(), r.answer) << r.what;
    }
  }
  EXPECT_TRUE(seen.empty()) << "no refused bid reaches the observers";

  // 1001 over the opening 1000 is taken; 1 on a slot opening at 0 too.
  const int64_t start = wa->gold.Value();
  sea.Bid(a, "cannon_bronze", 1001);
  EXPECT_EQ(wa->gold.Value(), start - 1001);
  ASSERT_FALSE(sea.Notices(a).empty());
  EXPECT_EQ(sea.Notices(a).back(), "1.001 altın ile teklif verildi!");
  sea.Bid(a, "ball", 1);
  EXPECT_EQ(wa->gold.Value(), start - 1002);
  // The top bidder raising its own bid pays the whole new amount again.
  sea.Bid(a, "cannon_bronze", 1500);
  EXPECT_EQ(wa->gold.Value(), start - 1002 - 1500);
  const AuctionSlot* slot = sea.Slot("cannon_bronze");
  EXPECT_EQ(slot->currentBid, 1500);
  EXPECT_EQ(slot->bidderName, "Ayse");
  EXPECT_EQ(slot->bidderAccountId, 21);
  // Both clients hold the new slot; the other one heard the row's call.
  for (auto* c : {&a, &b}) {
    auto* cm = sea.ClientManager(*c);
    EXPECT_EQ(cm->slots[0].currentBid, 1500);
    EXPECT_EQ(cm->slots[0].bidderName, "Ayse");
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen.back().itemId, "cannon_bronze");
  EXPECT_EQ(seen.back().currentBid, 1500);
  // Spent under the bid's source, and on disk at once.
  EXPECT_TRUE(sea.Journalled(21, "auction_bid"));
  engine::Preferences onDisk(sea.w.world().prefs().File());
  EXPECT_EQ(onDisk.GetString("Tidewatch_Auction_cannon_bronze_bid"), "1500");
  EXPECT_EQ(onDisk.GetString("Tidewatch_Auction_cannon_bronze_acc"), "21");
  EXPECT_EQ(onDisk.GetString("Tidewatch_Auction_cannon_bronze_name"), "Ayse");

  // Gold exactly equal to the bid is enough.
  auto* wb = sea.Wallet(b);
  const int64_t all = wb->gold.Value();
  ASSERT_GT(all, 100);
  sea.Bid(b, "harpoon_basic", all);
  EXPECT_EQ(wb->gold.Value(), 0);
  EXPECT_EQ(sea.Slot("harpoon_basic")->bidderAccountId, 22);
}

TEST(AuctionManagerWorld, SettlementPaysOnlineAndOfflineWinnersAndARestartKeepsTheCycle) {
  AuctionSea sea;
  int64_t goldA = 0;
  {
    auto& a = sea.Join(31, "Ayse", 20'000);
    auto& b = sea.Join(32, "Burak", 20'000);
    // Room for one more elite deck: one of the two decks won is granted, half the bid returns.
    auto* deck = Part<PlayerDeckOnline>(sea.Ship(a));
    deck->eliteDeckCount = 7;
    deck->ownedDeckCount = 1;
    deck->purchasedGoldDeckCount = 1;
    sea.Bid(a, "elite_deck", 5001);
    sea.Bid(a, "ball", 10);
    sea.Bid(b, "harpoon_basic", 200);
    goldA = sea.Wallet(a)->gold.Value();
    engine::World::Scope s(sea.w.world());
    // What an older cycle left queued for Burak: a three-field entry, one that never parses,
    // one whose item no inventory takes yet and one of an unknown type.
    PSU::SaveString(32, AuctionManager::PendingRewardKey, "0:hollow_shot:40;x:bad:1;3:no_such_item:1:5;9:what:1:1");
  }
  // A restart mid-cycle keeps every slot and the end.
  sea.Restart();
  ASSERT_EQ(sea.M().auctionEndUnix.Value(), static_cast<double>(kCycleEnd));
  // A start after the stored end (the server was down over the full hour) keeps the bids
  // and settles them at the next full hour.
  sea.SetNow(kCycleEnd + 100);
  sea.Restart();
  ASSERT_EQ(sea.M().auctionEndUnix.Value(), static_cast<double>(kCycleEnd + 3600));
  ASSERT_NE(sea.Slot("elite_deck"), nullptr);
  EXPECT_EQ(sea.Slot("elite_deck")->bidderName, "Ayse");
  EXPECT_EQ(sea.Slot("elite_deck")->currentBid, 5001);
  EXPECT_EQ(sea.Slot("harpoon_basic")->bidderAccountId, 32);

  // Ayse is back online, Burak is not. 5 s after the full hour the cycle is settled.
  auto& a = sea.Join(31, "Ayse");
  {
    auto* deck = Part<PlayerDeckOnline>(sea.Ship(a));
    deck->eliteDeckCount = 7;
    deck->ownedDeckCount = 1;
    deck->purchasedGoldDeckCount = 1;
  }
  const int ballBefore = Part<PlayerAmmoInventoryOnline>(sea.Ship(a))->GetAmmoAmount("ball");
  sea.EndCycle();
  EXPECT_EQ(sea.M().auctionEndUnix.Value(), static_cast<double>(kCycleEnd + 7200));
  EXPECT_EQ(Part<PlayerAmmoInventoryOnline>(sea.Ship(a))->GetAmmoAmount("ball"), ballBefore + 300);
  EXPECT_EQ(Part<PlayerDeckOnline>(sea.Ship(a))->eliteDeckCount.Value(), 8);
  EXPECT_EQ(sea.Wallet(a)->gold.Value(), goldA + 2500) << "half of 5001, truncated";
  const auto& na = sea.Notices(a);
  EXPECT_NE(std::find(na.begin(), na.end(), "Açık artırma kazandın! Gülle x300 envanterine eklendi."), na.end());
  EXPECT_NE(std::find(na.begin(), na.end(),
                      "Elit güverte verilemedi (8 elit güverte dolu). Teklifin olan 2.500 altın iade edildi."),
            na.end());
  EXPECT_TRUE(sea.Journalled(31, "auction_win"));
  {
    engine::World::Scope s(sea.w.world());
    EXPECT_EQ(PSU::LoadString(32, AuctionManager::PendingRewardKey, ""),
              "0:hollow_shot:40;x:bad:1;3:no_such_item:1:5;9:what:1:1;1:harpoon_basic:10:200");
  }
  // The new cycle: fresh bids, the winners remembered, "" where nobody bid.
  EXPECT_EQ(sea.Slot("elite_deck")->bidderName, "");
  EXPECT_EQ(sea.Slot("elite_deck")->currentBid, 5000);
  EXPECT_EQ(sea.Slot("elite_deck")->lastWinnerName, "Ayse");
  EXPECT_EQ(sea.Slot("harpoon_basic")->lastWinnerName, "Burak");
  EXPECT_EQ(sea.Slot("cannon_bronze")->lastWinnerName, "");

  // Burak's login grants the queue: the harpoons won, the three-field entry (bid 0); the
  // unreadable and unknown entries are dropped with a warning, the one no inventory took stays.
  auto& b = sea.Join(32, "Burak");
  EXPECT_EQ(Part<PlayerHarpoonOnline>(sea.Ship(b))->GetCount("harpoon_basic"), 10);
  EXPECT_GE(Part<PlayerAmmoInventoryOnline>(sea.Ship(b))->GetAmmoAmount("hollow_shot"), 40);
  const auto& nb = sea.Notices(b);
  EXPECT_NE(std::find(nb.begin(), nb.end(), "Çevrimdışıyken kazandığın açık artırma ödülleri hesabına eklendi!"), nb.end());
  {
    engine::World::Scope s(sea.w.world());
    EXPECT_EQ(PSU::LoadString(32, AuctionManager::PendingRewardKey, "?"), "3:no_such_item:1:5");
    EXPECT_TRUE(sea.w.world().LogContains("x:bad:1"));
    EXPECT_TRUE(sea.w.world().LogContains("9:what:1:1"));
  }

  // An elite-deck win that turns a gold deck elite says so.
  {
    auto* deck = Part<PlayerDeckOnline>(sea.Ship(b));
    deck->eliteDeckCount = 6;
    deck->ownedDeckCount = 2;
    deck->purchasedGoldDeckCount = 2;
    engine::World::Scope s(sea.w.world());
    sea.Wallet(b)->ServerAddGold(6000, TDW_CALLER);
  }
  sea.Bid(b, "elite_deck", 6000);
  sea.EndCycle(4);
  EXPECT_EQ(Part<PlayerDeckOnline>(sea.Ship(b))->eliteDeckCount.Value(), 8);
  EXPECT_NE(std::find(nb.begin(), nb.end(), "8 güverte slotun dolu olduğu için 1 altın güverte elit güverteye dönüştü."),
            nb.end());
}

TEST(AuctionManagerWorld, ADeactivatedSlotIsSettledOnceAndAVanishedOneReturnsTheBid) {
  AuctionSea sea;
  int64_t goldA = 0, storedB = 0;
  {
    auto& a = sea.Join(41, "Ayse", 10'000);
    auto& b = sea.Join(42, "Burak", 10'000);
    sea.Bid(a, "hollow_shot", 500);
    sea.Bid(a, "cannon_bronze", 1001);
    sea.Bid(b, "harpoon_basic", 700);
    goldA = sea.Wallet(a)->gold.Value();
    storedB = sea.Wallet(b)->gold.Value();
  }
  // Between two starts the designers deactivate one definition and remove two.
  sea.WriteTable(R"({"items":[
    {"itemId":"hollow_shot","displayName":"Oyuk Gülle","itemType":"Ammo","amount":50,"startingBid":100,"activeInAuction":false},
    {"itemId":"ball","displayName":"Gülle","itemType":"Ammo","amount":300,"startingBid":0}
  ]})");
  sea.Restart();
  // Every slot holding a bid comes back to be settled, those without a definition too.
  for (const char* id : {"hollow_shot", "cannon_bronze", "harpoon_basic", "ball"}) EXPECT_NE(sea.Slot(id), nullptr) << id;
  EXPECT_EQ(sea.Slot("hollow_shot")->bidderAccountId, 41);
  EXPECT_EQ(sea.Slot("harpoon_basic")->bidderAccountId, 42);
  auto& a = sea.Join(41, "Ayse");
  // A removed definition's slot takes no new bid: it would be refunded with nothing delivered
  // while the earlier bid was lost.
  auto& c = sea.Join(43, "Cem", 5'000);
  const int64_t goldC = sea.Wallet(c)->gold.Value();
  sea.Bid(c, "harpoon_basic", 800);
  EXPECT_EQ(sea.Wallet(c)->gold.Value(), goldC);
  EXPECT_EQ(sea.Slot("harpoon_basic")->bidderAccountId, 42);
  EXPECT_EQ(sea.Slot("harpoon_basic")->currentBid, 700);
  const int shot = Part<PlayerAmmoInventoryOnline>(sea.Ship(a))->GetAmmoAmount("hollow_shot");
  sea.EndCycle();
  EXPECT_EQ(Part<PlayerAmmoInventoryOnline>(sea.Ship(a))->GetAmmoAmount("hollow_shot"), shot + 50);
  // The vanished goods: the bid goes back, to the wallet online, to the stored gold offline.
  EXPECT_EQ(sea.Wallet(a)->gold.Value(), goldA + 1001);
  {
    engine::World::Scope s(sea.w.world());
    EXPECT_EQ(PSU::LoadLong(42, "Wallet_Gold", 0), storedB + 700);
  }
  ASSERT_EQ(sea.M().slots.size(), 1u) << "an inactive or removed definition opens no new slot";
  // Settled once: later starts no longer bring them back to be settled again.
  sea.Restart();
  ASSERT_EQ(sea.M().slots.size(), 1u);
  auto& again = sea.Join(41, "Ayse");
  sea.EndCycle();
  EXPECT_EQ(Part<PlayerAmmoInventoryOnline>(sea.Ship(again))->GetAmmoAmount("hollow_shot"), shot + 50);
  EXPECT_EQ(sea.Wallet(again)->gold.Value(), goldA + 1001);
}

TEST(AuctionManagerWorld, TheOfflineWinNoticeFollowsAnyQueueEvenWhenNothingInItCouldBeGranted) {
  AuctionSea sea;
  {
    engine::World::Scope s(sea.w.world());
    PSU::SaveString(51, AuctionManager::PendingRewardKey, "x:bad:1;9:what:1:1");
    PSU::Flush(51);
  }
  auto& c = sea.Join(51, "Deniz");
  const auto& n = sea.Notices(c);
  EXPECT_NE(std::find(n.begin(), n.end(), "Çevrimdışıyken kazandığın açık artırma ödülleri hesabına eklendi!"), n.end());
  {
    engine::World::Scope s(sea.w.world());
    EXPECT_EQ(PSU::LoadString(51, AuctionManager::PendingRewardKey, "?"), "");
  }
  // Without a queue there is no notice.
  auto& d = sea.Join(52, "Ece");
  const auto& nd = sea.Notices(d);
  EXPECT_EQ(std::find(nd.begin(), nd.end(), "Çevrimdışıyken kazandığın açık artırma ödülleri hesabına eklendi!"), nd.end());
}

}  // namespace
}  // namespace tdw
