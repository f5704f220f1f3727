// Market purchases on a server of the real module list with a logged-in client: the offer
// lookup with its preference and fallbacks, the throttle and the amount range, the discounts,
// the spent line, and the delivery of each kind of goods with its answer, its spend and its
// refunds; the commands refuse what does not come from a finished login of the owner.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/events/WinterEventManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/common/ViewEvent.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/PlayerPirateInventoryOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/market/MarketDiscount.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/market/MarketModule.h"
#include "game/market/PlayerMarketBuyerOnline.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// A logged-in buyer with plenty of every currency; its answers as the client received them.
struct Buyer {
  // The server is set up first, then the client joins, and only then can the ship and its parts be
  // looked up. The pointers kept here belong to this running world, so tests that call Restart
  // build the Buyer after it.
  explicit Buyer(test::PlayerWorld& world) : w(world) {
    // The day's login bonus is marked as already counted before the client joins. Otherwise its
    // reward would land in the wallet and shift the balances that the tests compare.
    test::CountedToday(w.world(), 41);
    // The callback prepares the client's world as it is made, so the subscription is in place
    // before any purchase can be answered. It captures this, so a Buyer must stay where it was
    // built, and the handle kept in heard holds the subscription.
    client = &w.AddClient(41, [this](engine::World& cw) {
      MarketModule::InstallClientScene(cw);
      heard = ViewEvent<MarketResultShown>::Subscribe(cw, [this](const MarketResultShown& e) { answers.push_back(e.message); });
    });
    ship = w.ServerShipOf(*client);
    buyer = test::Part<PlayerMarketBuyerOnline>(ship);
    wallet = test::Part<PlayerWalletOnline>(ship);
    // The throttle test subtracts from the literal 100,000,000, so a change to this amount must be
    // made there too.
    wallet->ServerAddGold(100'000'000, TDW_CALLER);
    wallet->ServerAddPearl(1'000'000, TDW_CALLER);
    wallet->ServerAddCoin(100'000, TDW_CALLER);
  }
  // One purchase a throttle interval after the last; the answer, or "" when there was none.
  std::string Buy(const std::string& id, int amount = 1, int market = -1) {
    // A quarter of a second is enough for the throttle to accept the next request, as the throttle
    // test shows with its 0.25 s case. Without this step, back-to-back calls would be ignored and
    // return "".
    w.StepSeconds(0.25);
    // Older answers are dropped so that back() below can only be the reply to this purchase, and
    // an ignored request shows up as an empty string.
    answers.clear();
    // This calls the server method directly, so the checks on the sender, the login and the id
    // length are not exercised here; the last test of this group sends real commands for those.
    buyer->ServerBuyMarketItem(id, amount, market);
    Settle();
    return answers.empty() ? std::string() : answers.back();
  }
  // The buyer hears of a purchase once it is on disk.
  void Settle() {
    // The order matters: the answer is released by the finished write, and Sync then carries it to
    // the client. Syncing first would leave answers empty.
    EXPECT_TRUE(AtomicFileUtility::For(w.world()).FlushPendingWrites(60000));
    w.Sync();
  }
  test::PlayerWorld& w;
  test::PlayerWorld::Client* client = nullptr;
  engine::GameObject* ship = nullptr;
  PlayerMarketBuyerOnline* buyer = nullptr;
  PlayerWalletOnline* wallet = nullptr;
  std::vector<std::string> answers;
  ViewSubscription heard;
};

// With no newline, find gives npos and substr returns the whole text, so one-line and empty
// answers work too.
std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

TEST(MarketPurchase, LookupPrefersTheAskedMarketAndFallsBackThroughTheOpenOnes) {
  test::PlayerWorld w;
  // One id in the normal market and, priced in coins, in the VIP market too.
  test::WriteText(w.dir().path() / "res/Market/VipMarketExtra/cannon.json",
                  R"({"itemId":"cannon_bronze","displayName":"VIP Top","currencyType":"Coin","price":3})");
  // The extra offer is a file, so the server has to start again to read it.
  w.Restart();
  Buyer b(w);
  auto& s = *BlackMarketSwitch::Instance();
  // A row asks for an id in a market (-1 for no preference) with the black market open or closed,
  // and names the offer that should win. The currency tells apart two offers that share an id; it
  // is not compared when found is false.
  struct Case {
    const char* id;
    int market;
    bool open;
    bool found;
    bool vip;
    MarketCurrencyType currency;
  };
  using C = MarketCurrencyType;
  // cannon_bronze asked for in market 2 gives the coin offer, and without a preference the gold
  // one. fog_wall_pearl is found only while the switch is open, and then even when market 0 is
  // asked for. starter_pack_captain asked for in the closed market 1 is still found, in the VIP
  // market.
  const std::vector<Case> cases = {
      {"cannon_bronze", 2, false, true, true, C::Coin},
      {"cannon_bronze", -1, false, true, false, C::Gold},
      {"cannon_bronze", 1, true, true, false, C::Gold},
      {"fog_wall_pearl", 1, false, false, false, C::Pearl},
      {"fog_wall_pearl", -1, false, false, false, C::Pearl},
      {"fog_wall_pearl", 0, true, true, false, C::Pearl},
      {"fog_wall_pearl", 1, true, true, false, C::Pearl},
      {"starter_pack_captain", 1, false, true, true, C::Coin},
      {"no_such_offer", -1, true, false, false, C::Gold},
  };
  for (const auto& c : cases) {
    // The switch is set again for each row, so no row depends on the one before it.
    ASSERT_TRUE(s.ServerSetOpen(c.open));
    // The flag starts as the opposite of the expected value, so the check below also proves that
    // the lookup writes it. That includes the rows that find nothing, where it must come back
    // false.
    bool vip = !c.vip;
    const auto* d = b.buyer->FindMarketItem(c.id, c.market, vip);
    ASSERT_EQ(d != nullptr, c.found) << c.id << " " << c.market;
    EXPECT_EQ(vip, c.vip) << c.id << " " << c.market;
    if (d) {
      EXPECT_EQ(d->currencyType, c.currency) << c.id << " " << c.market;
    }
  }
  // A VIP purchase pays in coins and is journalled under the VIP market.
  const int64_t coins = b.wallet->coin;
  EXPECT_EQ(FirstLine(b.Buy("cannon_bronze", 2, 2)), "VIP Top x2 depoya eklendi.");
  // Two at 3 coins each make 6.
  EXPECT_EQ(b.wallet->coin, coins - 6);

  // A guild's island discount lowers the normal offer and never the VIP one.
  auto* guild = test::Part<PlayerGuildOnline>(b.ship);
  // The guild fields are written by hand only after the guild data has loaded, so that a late load
  // cannot replace them.
  ASSERT_TRUE(w.StepUntil([&] { return guild->guildDataLoaded; }));
  {
    engine::World::Scope scope(w.world());
    guild->guildId = 7;
    guild->guildMarketDiscountPercent = 10;
  }
  // Starting from true makes the !vip check below show that the lookup reported the normal market
  // itself.
  bool vip = true;
  const auto* normal = b.buyer->FindMarketItem("cannon_bronze", -1, vip);
  ASSERT_TRUE(normal && !vip);
  const int64_t gold = b.wallet->gold, coinsBefore = b.wallet->coin;
  EXPECT_EQ(FirstLine(b.Buy("cannon_bronze", 10, 2)), "VIP Top x10 depoya eklendi.");
  // Ten at 3 coins cost the full 30; with the guild's 10 percent taken off it would have been 27.
  EXPECT_EQ(b.wallet->coin, coinsBefore - 30) << "no guild discount in the VIP market";
  b.Buy("cannon_bronze", 10, 0);
  // The expected charge comes from the same function the previews use. Ten at 2,500 are 25,000
  // gold, which the 10 percent lowers to 22,500.
  EXPECT_EQ(b.wallet->gold, gold - MarketDiscountedTotal(normal->price * 10, false, MarketCurrencyType::Gold, 10));
  // This guards the line above: if the function returned the total unchanged, that comparison
  // could still pass without any discount having been applied.
  EXPECT_LT(MarketDiscountedTotal(normal->price * 10, false, MarketCurrencyType::Gold, 10), normal->price * 10);
}

TEST(MarketPurchase, ThrottleAndAmountsIgnoreWithoutAnAnswer) {
  test::PlayerWorld w;
  Buyer b(w);
  auto* cannons = test::Part<PlayerCannonInventoryOnline>(b.ship);
  auto now = [&] { return w.world().time().unscaledTime; };
  auto step = [&](double seconds) { w.StepSeconds(seconds, 0.05); };
  // Unlike Buyer::Buy, this neither moves the clock nor settles, so the test alone decides how
  // much time lies between two requests.
  auto buy = [&](const std::string& id, int amount) { b.buyer->ServerBuyMarketItem(id, amount, -1); };
  step(0.3);
  b.answers.clear();
  buy("cannon_bronze", 1);
  const double first = now();
  EXPECT_DOUBLE_EQ(b.buyer->lastBuyTime, first);
  step(0.1);
  buy("cannon_bronze", 1);
  EXPECT_DOUBLE_EQ(b.buyer->lastBuyTime, first) << "0.1 s later: ignored, the interval not restarted";
  // 0.1 s and 0.15 s add up to 0.25 s since the first purchase. Had the ignored request restarted
  // the interval, only 0.15 s would have passed here and this one would be ignored as well.
  step(0.15);
  buy("cannon_bronze", 1);
  EXPECT_DOUBLE_EQ(b.buyer->lastBuyTime, now()) << "0.25 s after the first";
  step(0.3);
  buy("   ", 1);
  const double blank = now();
  EXPECT_DOUBLE_EQ(b.buyer->lastBuyTime, blank) << "a blank id restarts the interval";
  step(0.1);
  buy("cannon_bronze", 1);
  EXPECT_DOUBLE_EQ(b.buyer->lastBuyTime, blank);
  // These amounts lie just outside the range of 1 to 9999 or below zero. The 0.3 s before each
  // request rules out the throttle, so the amount is the only reason left to ignore it.
  for (int amount : {0, 10000, -3}) {
    step(0.3);
    buy("cannon_bronze", amount);
  }
  step(0.3);
  buy("ball", 9999);
  b.Settle();
  // The two cannons are the first purchase and the one 0.25 s later. The two throttled requests,
  // the blank id and the three bad amounts add none.
  EXPECT_EQ(cannons->depotCannons.CountOf("cannon_bronze"), 2);
  // A unit holds 1,000 balls, so 9999 units are 9,999,000. Together with the balls already on
  // board that reaches the cap of 10,000,000, and the price is still charged for all 9999 units.
  EXPECT_EQ(test::Part<PlayerAmmoInventoryOnline>(b.ship)->GetAmmoAmount("ball"), 10'000'000) << "up to the cap";
  EXPECT_EQ(b.answers.size(), 3u) << "ignored requests have no answer";
  EXPECT_EQ(100'000'000 - b.wallet->gold.Value(), 2 * 2500 + 9999 * 1500) << "and take nothing";
}

TEST(MarketPurchase, DiscountsAndTheSpentLine) {
  using C = MarketCurrencyType;
  // The charge and every preview come from one whole-number computation: exact where single
  // precision is not (above 2^24) and without overflow up to 9999 units of 10^12.
  struct Case {
    // The total is already price times amount. The premium discount of 10 percent applies to gold
    // and pearls but not to coins, while the guild percentage applies to coins too.
    int64_t total;
    bool premium;
    C currency;
    int32_t guild;
    int64_t expected;
  };
  // Both discounts multiply: 3000 pearls become 2700 with premium, and 2457 with a guild's 9
  // percent on top. Fractions round up, so 1001 gives 900.9 and then 901, and 2^24 + 1 gives
  // 15,099,495.3 and then 15,099,496. The guild percentage is held between 0 and 100: 150 makes
  // the price 0, and -5 changes nothing. In the INT64_MAX row, multiplying in 64 bits before
  // dividing would overflow.
  for (const Case& c : std::vector<Case>{{3000, true, C::Pearl, 0, 2700},
                                         {3000, true, C::Pearl, 9, 2457},
                                         {1001, true, C::Pearl, 0, 901},
                                         {3000, true, C::Coin, 0, 3000},
                                         {3000, false, C::Gold, 0, 3000},
                                         {3000, false, C::Gold, 50, 1500},
                                         {1000, true, C::Gold, 10, 810},
                                         {1000, true, C::Coin, 10, 900},
                                         {45, true, C::Pearl, 0, 41},
                                         {15, true, C::Pearl, 0, 14},
                                         {1000, false, C::Gold, 150, 0},
                                         {1000, false, C::Gold, -5, 1000},
                                         {(1 << 24) + 1, true, C::Gold, 0, 15'099'496},
                                         {int64_t{1} << 31, true, C::Pearl, 0, 1'932'735'284},
                                         {9999 * int64_t{1'000'000'000'000}, true, C::Gold, 10, 8'099'190'000'000'000},
                                         {INT64_MAX, true, C::Gold, 1, 8'218'024'484'837'605'245},
                                         {0, true, C::Gold, 10, 0}})
    EXPECT_EQ(MarketDiscountedTotal(c.total, c.premium, c.currency, c.guild), c.expected)
        << c.total << " premium " << c.premium << " guild " << c.guild;
  // Without a localisation manager the Turkish texts stand.
  engine::World bare;
  engine::World::Scope scope(bare);
  EXPECT_EQ(PlayerMarketBuyerOnline::FormatSpentSuffix(1'500'000, C::Gold), "\n-1.500.000 Altın");
  EXPECT_EQ(PlayerMarketBuyerOnline::FormatSpentSuffix(12, C::Cookie), "\n-12 Kurabiye Adam");
  // A currency value outside the enum falls back to the pearl text.
  EXPECT_EQ(PlayerMarketBuyerOnline::FormatSpentSuffix(7, static_cast<C>(9)), "\n-7 İnci");
}

TEST(MarketPurchase, EveryKindDeliversOrRefundsWithItsAnswer) {
  test::PlayerWorld w;
  // Two retired offers the shipped lists leave out, as extras.
  test::WriteText(w.dir().path() / "res/Market/MarketExtra/zz_crystal.json",
                  R"({"itemId":"crystal","displayName":"Kristal","currencyType":"Pearl","price":10,"amountPerPurchase":2})");
  test::WriteText(w.dir().path() / "res/Market/MarketExtra/zz_john.json",
                  R"({"itemId":"repairman_john","displayName":"Tamirci John","currencyType":"Coin","price":400})");
  w.Restart();
  Buyer b(w);
  auto* decks = test::Part<PlayerDeckOnline>(b.ship);
  auto* buffs = test::Part<PlayerTimedBuffOnline>(b.ship);
  auto* wallet = b.wallet;
  struct Spent {
    int64_t gold, pearl, coin;
  };
  auto balance = [&] { return Spent{wallet->gold, wallet->pearl, wallet->coin}; };
  // The amounts are what was taken, before minus after, so a negative number means the purchase
  // paid out more than it cost.
  auto expectSpent = [&](const Spent& before, int64_t gold, int64_t pearl, int64_t coin, const char* what) {
    EXPECT_EQ(before.gold - wallet->gold, gold) << what;
    EXPECT_EQ(before.pearl - wallet->pearl, pearl) << what;
    EXPECT_EQ(before.coin - wallet->coin, coin) << what;
  };
  // An empty answer means that the text is not compared; the balances still are.
  struct Case {
    const char* what;
    const char* id;
    int amount;
    const char* answer;  // the first line
    int64_t gold, pearl, coin;
  };
  // The rows share one account and run in order, so some rely on earlier ones: each "owned" row
  // needs the purchase before it, and gold_deck_3 is refused because just one gold deck is held by
  // then. Rows whose goods are charged once ask for several on purpose, such as five of
  // gold_deck_1 for a single 50,000 gold.
  const std::vector<Case> cases = {
      {"cannons", "cannon_bronze", 2, "Bronz Top x2 depoya eklendi.", 5000, 0, 0},
      {"ammunition, per unit x amount", "ball", 3, "Demir Gülle x3000 envantere eklendi.", 4500, 0, 0},
      {"a sail", "sail_patched", 1, "Yamalı Yelken x1 depoya eklendi.", 5000, 0, 0},
      {"harpoons", "harpoon_basic", 2, "Basit Zıpkın x20 envantere eklendi.", 16000, 0, 0},
      {"usable items answer the amount", "healing_potion", 3, "Şifa İksiri x3 satın alındı.", 9000, 0, 0},
      {"pirates whatever the per-unit value", "pirate_deckhand", 4, "4 adet Güverte Tayfası satın alındı!", 8000, 0, 0},
      {"crystals, per unit x amount", "crystal", 3, "Kristal x6 satın alındı.", 0, 30, 0},
      {"a gold deck charged once", "gold_deck_1", 5, "Altın Güverte 1 satın alındı! (+2500 HP, +8 top slotu)", 50000, 0, 0},
      {"the next gold deck only", "gold_deck_3", 1, "Bu altın güverte şu anda alınamaz.", 0, 0, 0},
      {"an elite deck", "elite_deck_1", 1, "Elit Güverte 1 satın alındı! (+10000 HP, +10 top slotu)", 0, 500, 0},
      {"a special deck", "ivory_deck", 1, "Fildişi Güverte satın alındı! (+10000 HP, +10 top slotu) Süresiz.", 0, 8000, 0},
      {"a special deck owned", "ivory_deck", 1, "Bu güverteye zaten sahipsin!", 0, 0, 0},
      {"a lookout", "lookout_gold", 3, "Gözcü satın alındı! Görüş alanı +1.5.", 150000, 0, 0},
      {"a lookout owned", "lookout_gold", 1, "Bu gözcüye ya da daha iyisine zaten sahipsin!", 0, 0, 0},
      {"gunner support", "gunner_support", 1, "Topçu desteği aktif edildi.", 0, 2000, 0},
      {"repairman john", "repairman_john", 2, "Tamirci John 14 gün aktif edildi.", 0, 0, 800},
      {"fuse boy", "fuse_boy", 1, "Fuse Boy 14 gün aktif edildi.", 0, 600, 0},
      {"gun loader", "gun_loader", 2, "Gun Loader 28 gün aktif edildi.", 0, 1200, 0},
      {"crystal blessing", "crystal_blessing", 3, "Kristal Nimeti 3 günlük aktif edildi.", 0, 900, 0},
      {"premium days, per unit x amount", "premium_30", 2, "Premium 60 gün eklendi.", 0, 0, 1800},
      {"a ship design paid once", "ship_skin_50", 3, "Altın Kalyon satın alındı!", 0, 12000 * 9 / 10, 0},
      {"a ship design owned", "ship_skin_50", 1, "Bu tasarıma zaten sahipsin!", 0, 0, 0},
      {"a starter pack charged once, its rewards paid", "starter_pack_captain", 2, "", -250000, -1500, 1200},
      {"a starter pack owned refunds", "starter_pack_captain", 1, "Bu paketi zaten aldın! Ödemeniz iade edildi.", 0, 0, 0},
      {"cookie ammunition off season", "ball_cookie", 1, "Kış Etkinliği şu an aktif değil.", 0, 0, 0},
      {"a winter puzzle piece off season", "winter_puzzle_1", 1, "", 0, 0, 0},
  };
  for (const auto& c : cases) {
    // The premium discount starts with the design (kind 9): it is bought premium.
    if (std::string(c.id) == "ship_skin_50") test::Part<PlayerPremiumOnline>(b.ship)->AddPremiumDays(1);
    const Spent before = balance();
    const std::string answer = b.Buy(c.id, c.amount);
    if (*c.answer) {
      EXPECT_EQ(FirstLine(answer), c.answer) << c.what;
    }
    expectSpent(before, c.gold, c.pearl, c.coin, c.what);
    // Rows that took nothing are skipped. So is the first starter pack, whose rewards outweigh its
    // price: -250,000 - 1,500 + 1,200 is below zero.
    if (c.gold + c.pearl + c.coin > 0) {
      EXPECT_NE(answer.find('\n'), std::string::npos) << c.what << ": the spent line";
    }
  }
  // Five of gold_deck_1 counted as one deck, and the refused gold_deck_3 added none.
  EXPECT_EQ(decks->ownedDeckCount.Value(), 1);
  EXPECT_EQ(decks->eliteDeckCount.Value(), 1);
  EXPECT_TRUE(buffs->hasGunnerSupport.Value());
  EXPECT_TRUE(test::Part<PlayerShipSkinOnline>(b.ship)->HasSpecialSkin(50));
  EXPECT_EQ(test::Part<PlayerPirateInventoryOnline>(b.ship)->depotPirates.CountOf("pirate_deckhand"), 4);
  EXPECT_EQ(test::Part<PlayerItemInventoryOnline>(b.ship)->GetItemAmount("healing_potion"), 15);

  // The deck rules: gold deck 3 with two gold decks, 4 refused, none with five gold and
  // three elite decks; elite deck 1 with eight gold decks turns one of them.
  struct DeckCase {
    int gold, elite;
    const char* id;
    const char* answer;
  };
  const std::vector<DeckCase> deckCases = {
      {2, 0, "gold_deck_3", "Altın Güverte 3 satın alındı! (+2500 HP, +8 top slotu)"},
      {2, 0, "gold_deck_4", "Bu altın güverte şu anda alınamaz."},
      {5, 3, "gold_deck_6", "Bu altın güverte şu anda alınamaz."},
      {8, 0, "elite_deck_1", "Elit Güverte 1 satın alındı! 1 altın güverte elit güverteye dönüştü. (+10000 HP, +10 top slotu)"},
      {2, 0, "elite_deck_2", "Bu elit güverte şu anda alınamaz."},
  };
  for (const auto& c : deckCases) {
    // All three counts are overwritten before each purchase, so a row starts from its own numbers
    // and not from what earlier rows bought. That is why elite_deck_1 can be sold again here.
    decks->ownedDeckCount = c.gold;
    decks->purchasedGoldDeckCount = c.gold;
    decks->eliteDeckCount = c.elite;
    EXPECT_EQ(FirstLine(b.Buy(c.id)), c.answer) << c.id << " with " << c.gold << "/" << c.elite;
  }

  // Short of money: nothing taken, nothing given.
  wallet->ServerSpendPearl(wallet->pearl, TDW_CALLER);
  // The snapshot is taken after the pearls were drained, so the draining itself does not count as
  // spent.
  const Spent before = balance();
  EXPECT_EQ(FirstLine(b.Buy("fuse_boy")), "Yetersiz bakiye!");
  expectSpent(before, 0, 0, 0, "short of pearls");
}

TEST(MarketPurchase, CommandsComeFromTheOwnersFinishedLogin) {
  test::PlayerWorld w;
  Buyer b(w);
  auto* cannons = test::Part<PlayerCannonInventoryOnline>(b.ship);
  // The client's own copy of the component sends the commands. They must be called with the
  // client's world current, hence the scopes below.
  auto* mirror = net::NetworkClient::For(*b.client->world).localPlayer()->Owner()->GetComponent<PlayerMarketBuyerOnline>();
  ASSERT_NE(mirror, nullptr);
  {
    engine::World::Scope s(*b.client->world);
    mirror->CmdBuyMarketItemFrom("cannon_bronze", 2, 7);  // market 7: no preference
  }
  w.StepSeconds(0.5);
  // The goods are in the depot before the answer is awaited, since the answer is held back until
  // the write is done.
  EXPECT_EQ(cannons->depotCannons.CountOf("cannon_bronze"), 2);
  // Answered once the purchase is on disk.
  ASSERT_TRUE(w.StepUntil([&] { return !b.answers.empty(); }));
  EXPECT_EQ(FirstLine(b.answers.back()), "Bronz Top x2 depoya eklendi.");
  {
    engine::World::Scope s(*b.client->world);
    // An id of 65 characters is refused on the server with a log line, not with an answer to the
    // client.
    mirror->CmdBuyMarketItem(std::string(65, 'a'), 1);
  }
  w.StepSeconds(0.5);
  EXPECT_TRUE(w.world().LogContains("ürün kimliği çok uzun"));

  // A second player cannot buy for the first.
  auto& other = w.AddClient(42);
  // This is the second client's copy of the first player's ship, so the command names an object
  // that client does not own.
  auto* foreign = test::On<PlayerMarketBuyerOnline>(other, b.ship);
  ASSERT_NE(foreign, nullptr);
  {
    engine::World::Scope s(*other.world);
    foreign->CmdBuyMarketItem("cannon_bronze", 1);
  }
  w.StepSeconds(0.5);
  EXPECT_EQ(cannons->depotCannons.CountOf("cannon_bronze"), 2);

  // An unfinished login changes nothing.
  test::Part<PlayerIdentityOnline>(b.ship)->serverLoginLoadRoutine = 5;
  {
    engine::World::Scope s(*b.client->world);
    mirror->CmdBuyMarketItem("cannon_bronze", 1);
  }
  w.StepSeconds(0.5);
  // Still the two cannons from the first command: neither the foreign request nor the one during
  // the login delivered any.
  EXPECT_EQ(cannons->depotCannons.CountOf("cannon_bronze"), 2);
  EXPECT_TRUE(w.world().LogContains("giriş tamamlanmadı"));
  // The field goes back to 0 so that the world ends with the login finished again.
  test::Part<PlayerIdentityOnline>(b.ship)->serverLoginLoadRoutine = 0;
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// A winter buff is sold by the day in units: only the days that fit under the 14-day stack are
// granted, and only the units those days need are paid for.
TEST(MarketPurchase, WinterBuffsPayOnlyForTheDaysGranted) {
  test::PlayerWorld w;
  test::WriteText(w.dir().path() / "res/Market/MarketExtra/zz_fog.json",
                  R"({"itemId":"fog_wall_gold","displayName":"Sis","currencyType":"Gold","price":1000,"amountPerPurchase":3})");
  test::WriteText(w.dir().path() / "res/Market/MarketExtra/zz_fog_cookie.json",
                  R"({"itemId":"fog_wall_cookie","displayName":"Sis","currencyType":"Cookie","price":5,"amountPerPurchase":1})");
  w.Restart();
  Buyer b(w);
  auto* buffs = test::Part<PlayerTimedBuffOnline>(b.ship);
  // The time is read once. Each Buy moves the clock a little, yet the end can be checked to the
  // second below because new days are added to the stored end and not to the moment of purchase.
  const int64_t now = w.world().utc().UnixSeconds();
  buffs->fogWallEndUnix = now + 4 * 86400;  // 10 days can still be bought
  ASSERT_EQ(buffs->WinterBuffBuyableDays(WinterBuff::FogWall), 10);
  const int64_t gold = b.wallet->gold;
  // An amount of 11 exceeds the 10 days left and is refused outright, not trimmed like the 5 units
  // below.
  EXPECT_EQ(FirstLine(b.Buy("fog_wall_gold", 11)), "Bu buff'tan en fazla 10 gün daha alabilirsin.");
  EXPECT_EQ(FirstLine(b.Buy("fog_wall_cookie", 1)), "Kış Etkinliği şu an aktif değil.");
  EXPECT_EQ(b.wallet->gold.Value(), gold);
  // 5 units of 3 days would be 15 days: 10 are granted, in 4 units.
  const std::string bought = b.Buy("fog_wall_gold", 5);
  EXPECT_NE(bought.find("10 gün aktif edildi."), std::string::npos) << bought;
  // Ten days at 3 days a unit need four units, the last one used in part, so 4 x 1000 gold is
  // taken instead of 5000.
  EXPECT_EQ(gold - b.wallet->gold.Value(), 4000);
  EXPECT_EQ(buffs->fogWallEndUnix.Value(), now + 14 * 86400);
  // With the stack full the answer names the 14-day limit, since no days are left to offer.
  EXPECT_EQ(FirstLine(b.Buy("fog_wall_gold", 1)), "Bu buff'tan en fazla 14 gün alabilirsin.");
  EXPECT_EQ(gold - b.wallet->gold.Value(), 4000);
}

TEST(MarketPurchase, WhileTheWinterEventRunsCookiesBuyAndPiecesCostCoins) {
  test::PlayerWorld w;
  // The same run value goes into the event's state file and into the player's save, which ties the
  // cookies to the event that is running.
  constexpr int64_t run = 638700000000000000;
  // The state is written before the restart so that the event is already active when the server
  // comes up; the assertion below confirms it.
  test::WriteText(w.dir().path() / "data/winter/winter_state.txt", "1;" + std::to_string(run));
  test::WriteText(w.dir().path() / "res/Market/MarketExtra/zz_fog_cookie.json",
                  R"({"itemId":"fog_wall_cookie","displayName":"Sis","currencyType":"Cookie","price":5,"amountPerPurchase":1})");
  w.Restart();
  Buyer b(w);
  // The scope stays open for the whole test because the save calls, also those inside the cookies
  // lambda, work on the current world.
  engine::World::Scope scope(w.world());
  ASSERT_TRUE(WinterEventManager::Instance() && WinterEventManager::Instance()->eventActive.Value());
  using State = WinterEventManager::PlayerState;
  PlayerSaveUtility::SaveString(41, WinterEventManager::SaveKey, State{.run = run, .cookies = 100}.Serialize());
  // The count is parsed from the save at each call, so the checks see what was really stored.
  auto cookies = [] { return State::Parse(PlayerSaveUtility::LoadString(41, WinterEventManager::SaveKey, "")).cookies; };
  auto* ammo = test::Part<PlayerAmmoInventoryOnline>(b.ship);
  auto* buffs = test::Part<PlayerTimedBuffOnline>(b.ship);
  struct Case {
    const char* id;
    int amount;
    const char* answer;
    int64_t cookiesTaken, coinsTaken;
    int balls;
  };
  // The 100 cookies run down in order: 40 leave 60, and 15 leave 45. Three units of ball_cookie at
  // 20 each would cost 60 and are refused; two leave 5. Two fog days at 5 are too many, and one
  // ends at 0. The puzzle piece is paid in coins and once, though seven were asked for.
  const std::vector<Case> cases = {
      {"ball_cookie", 2, "Kurabiye Gülle x1000 satın alındı.", 40, 0, 1000},
      {"fog_wall_cookie", 3, "Sis Duvarı 3 gün aktif edildi.", 15, 0, 0},
      {"ball_cookie", 3, "Yetersiz bakiye!", 0, 0, 0},
      {"ball_cookie", 2, "Kurabiye Gülle x1000 satın alındı.", 40, 0, 1000},
      {"fog_wall_cookie", 2, "Yetersiz bakiye!", 0, 0, 0},
      {"fog_wall_cookie", 1, "Sis Duvarı 1 gün aktif edildi.", 5, 0, 0},
      {"winter_puzzle_3", 7, "Yapboz parçası 3 satın alındı! (1/4)", 0, 10, 0},
      {"winter_puzzle_3", 1, "Bu yapboz parçası zaten sende.", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const int64_t before = cookies(), coins = b.wallet->coin;
    // The cookie ammunition is counted as ordinary "ball", 500 to a unit, so that amount is the
    // one to watch.
    const int balls = ammo->GetAmmoAmount("ball");
    const std::string answer = b.Buy(c.id, c.amount);
    EXPECT_EQ(FirstLine(answer), c.answer) << c.id;
    EXPECT_EQ(before - cookies(), c.cookiesTaken) << c.id;
    EXPECT_EQ(coins - b.wallet->coin, c.coinsTaken) << c.id;
    EXPECT_EQ(ammo->GetAmmoAmount("ball") - balls, c.balls) << c.id;
    if (c.cookiesTaken > 0) {
      EXPECT_NE(answer.find("-" + std::to_string(c.cookiesTaken) + " Kurabiye Adam"), std::string::npos) << answer;
    }
  }
  EXPECT_EQ(cookies(), 0);
  // The purchases of 3 days and 1 day stack to 4, which leaves 10 of the 14.
  EXPECT_EQ(buffs->WinterBuffBuyableDays(WinterBuff::FogWall), 10);
}

}  // namespace
}  // namespace tdw
