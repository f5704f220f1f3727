// Starter packs: the table's assembly (scene packs win, assets in file-name order) and the
// shipped packs; on a server of the real module list and "Player" template, the online grant
// with its exact summary and the redeemed list, one-time and repeatable packs, a player without
// a wallet, an owned special deck and account 0; and the offline grant's keys, flush and the
// design unlocked at the next login.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Resources.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ViewEvent.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/market/MarketModule.h"
#include "game/market/PearlEventManager.h"
#include "game/market/PlayerStarterPackOnline.h"
#include "game/market/StarterPackDatabase.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using test::Part;

// Builds a definition with a fixed display name and no rewards, so a test sets just the rewards it
// checks and can predict the title line, "🎁 Test paketi hesabına eklendi!". One-time is the
// default; tests that grant the same pack more than once pass false.
StarterPackDefinition Pack(std::string id, bool oneTime = true) {
  StarterPackDefinition p;
  p.packId = std::move(id);
  p.displayName = "Test";
  p.oneTimeOnly = oneTime;
  return p;
}

// Calls the loader directly on a temporary data folder. One scene pack and three assets go in; the
// asset that repeats the scene's id is dropped, which leaves the scene's "a" followed by "b" and
// "c".
TEST(StarterPackTable, ScenePacksWinAndAssetsLoadInFileNameOrder) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "tables");
  std::filesystem::create_directories(dir.path() / "Market/StarterPackExtra");
  test::WriteText(dir.path() / "tables/starter_packs.json",
                  R"({"packs":[{"packId":"a","displayName":"Scene A","goldReward":5}]})");
  // Written out of order: the listing sorts by name, whatever the directory returns.
  test::WriteText(dir.path() / "Market/StarterPackExtra/c.json", R"({"packId":"c","displayName":"C"})");
  // Has the scene pack's id but another display name, so the check on the first entry's name shows
  // which of the two was kept.
  test::WriteText(dir.path() / "Market/StarterPackExtra/a.json", R"({"packId":"a","displayName":"Asset A"})");
  test::WriteText(dir.path() / "Market/StarterPackExtra/b.json",
                  R"({"packId":"b","displayName":"B","extraRewards":[{"kind":"Cannon","itemId":"cannon_iron","amount":3}]})");
  // Not JSON and not a pack: the load can succeed only if the listing passes over this file.
  test::WriteText(dir.path() / "Market/StarterPackExtra/notes.txt", "not a pack");
  engine::WorldOptions o;
  o.dataPath = dir.path();
  engine::World world(o);
  TableErrors errors;
  auto packs = StarterPackDatabase::Load(world, errors);
  ASSERT_TRUE(packs) << (errors.empty() ? "" : errors.front());
  // Four definitions were written, one scene pack and three assets; the duplicate "a" takes one
  // away.
  ASSERT_EQ(packs->size(), 3u);
  EXPECT_EQ((*packs)[0].displayName, "Scene A");
  EXPECT_EQ((*packs)[1].packId, "b");
  EXPECT_EQ((*packs)[2].packId, "c");
  ASSERT_EQ((*packs)[1].extraRewards.size(), 1u);
  EXPECT_EQ((*packs)[1].extraRewards[0].kind, StarterPackRewardKind::Cannon);

  // A broken asset stops the table, naming its file and member.
  test::WriteText(dir.path() / "Market/StarterPackExtra/d.json",
                  R"({"packId":"d","displayName":"D","extraRewards":[{"kind":"Sword","itemId":"x"}]})");
  // Emptied so that front() below is a message of the second load. That load must fail as a whole
  // although the four earlier definitions are still there.
  errors.clear();
  EXPECT_FALSE(StarterPackDatabase::Load(world, errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("Market/StarterPackExtra/d.json"), std::string::npos) << errors.front();
  EXPECT_NE(errors.front().find("kind"), std::string::npos) << errors.front();
}

// Goes through the module's server install instead of a single table's loader: one bad value in a
// shop table has to make the whole install return false.
TEST(StarterPackTable, ABrokenShopTableStopsTheServersInstallNamingFileAndKey) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "tables");
  // A coinAmount of 0 is the value that gets rejected; the pack has an id and a name, and the
  // message quotes that id.
  test::WriteText(dir.path() / "tables/coin_packages.json", R"({"packages":[{"packId":"c","displayName":"C","coinAmount":0}]})");
  engine::WorldOptions o;
  o.batchMode = true;
  o.dataPath = dir.path();
  // The temporary folder holds the coin table alone, so the other shop tables have to come from
  // the source data through this fallback.
  o.dataFallbackPath = engine::SourceDataDir();
  o.persistentDataPath = dir.path() / "data";
  engine::World world(o);
  // Capture goes on before the install, because the check below reads the message that the install
  // logs.
  world.EnableLogCapture(true);
  EXPECT_FALSE(MarketModule::InstallServer(world));
  // The message gives the file, then the array with its index, the pack's id in brackets and the
  // member, so an editor of the table can go straight to the entry.
  EXPECT_TRUE(world.LogContains("tables/coin_packages.json: packages[0] (c).coinAmount"));
}

TEST(StarterPackTable, ShippedPacksCoverEveryKindAndTheSceneOneWins) {
  engine::World world;
  TableErrors errors;
  auto packs = StarterPackDatabase::Load(world, errors);
  ASSERT_TRUE(packs) << (errors.empty() ? "" : errors.front());
  // Filled by hand from the loaded list, so GetPack can be tested without installing the market
  // module.
  StarterPackDatabase db;
  db.packs = *packs;
  const auto* bronze = db.GetPack("starter_pack_bronze");
  ASSERT_NE(bronze, nullptr);
  EXPECT_EQ(bronze->displayName, "Bronz Paket (sahne)");
  ASSERT_NE(db.GetPack("pearl_pack_500"), nullptr);
  ASSERT_NE(db.GetPack("skin_pack_ankara"), nullptr);
  const auto* small = db.GetPack("gold_pack_small");
  ASSERT_NE(small, nullptr);
  EXPECT_FALSE(small->oneTimeOnly);
  EXPECT_EQ(db.GetPack("GOLD_PACK_SMALL"), nullptr) << "ids are case-sensitive";
  EXPECT_EQ(db.GetPack(" "), nullptr);
  const auto* captain = db.GetPack("starter_pack_captain");
  ASSERT_NE(captain, nullptr);
  // One flag for each reward kind, indexed by the enum's numeric value. The size must cover the
  // largest value, so a new kind needs a larger array here and a matching reward in the captain
  // pack.
  bool kinds[4] = {};
  for (const auto& r : captain->extraRewards) kinds[static_cast<int>(r.kind)] = true;
  for (bool k : kinds) EXPECT_TRUE(k);
  EXPECT_GE(captain->specialSkinId, 1);
}

// A server of the module list with one logged-in client whose notices the test hears.
struct PackSea {
  // Declared first and therefore destroyed last: the subscriptions at the end of the struct go
  // before the notices they fill and before the worlds they listen in.
  test::PlayerWorld w;
  test::PlayerWorld::Client* client = nullptr;
  engine::GameObject* ship = nullptr;
  PlayerStarterPackOnline* packs = nullptr;
  std::vector<std::string> notices;
  int marketRefreshes = 0;
  ViewSubscription heard, refreshed;

  // Logs the account in and returns once its session has loaded, so a test can redeem at once. The
  // handlers capture this, so a PackSea must stay where it was built and not be copied or moved. A
  // timeout throws, because gtest's fatal assertions cannot be used in a constructor.
  explicit PackSea(int account) {
    client = &w.AddClient(account, [this](engine::World& cw) {
      MarketModule::InstallClientScene(cw);
      // Subscribed in the client's world, so a notice counts only when it has reached the player's
      // side, not when the server merely built it.
      heard = ViewEvent<StarterPackReceived>::Subscribe(cw, [this](const StarterPackReceived& e) { notices.push_back(e.summary); });
      refreshed = ViewEvent<MarketOpenPageRefresh>::Subscribe(cw, [this](const MarketOpenPageRefresh&) { ++marketRefreshes; });
    });
    ship = w.ServerShipOf(*client);
    auto* session = Part<PlayerSessionSaveOnline>(ship);
    if (!w.StepUntil([&] { return session->IsSessionLoaded(); })) throw std::runtime_error("no session");
    packs = Part<PlayerStarterPackOnline>(ship);
  }
  // Instance() takes no world and works on the current one, so the server's world is made current
  // for the lookup.
  const StarterPackDefinition* Shipped(std::string_view id) {
    engine::World::Scope s(w.world());
    return StarterPackDatabase::Instance()->GetPack(id);
  }
  // Redeems on the server's component, then syncs after the scope has closed. The client has its
  // notice and list by the time this returns, so callers can check them directly.
  bool Redeem(const StarterPackDefinition* pack) {
    bool ok;
    {
      engine::World::Scope s(w.world());
      ok = packs->ServerRedeemPack(pack);
    }
    w.Sync();
    return ok;
  }
  // The client's own copy of the component, in contrast to packs, which is the server's. Checks
  // through it show that the redeemed list was replicated.
  PlayerStarterPackOnline* Mine() { return Part<PlayerStarterPackOnline>(client->localPlayer()); }
};

TEST(StarterPackWorld, OnlineGrantSendsTheExactSummaryAndListsOneTimePacks) {
  PackSea sea(51);
  auto* wallet = Part<PlayerWalletOnline>(sea.ship);
  auto* premium = Part<PlayerPremiumOnline>(sea.ship);
  auto* decks = Part<PlayerDeckOnline>(sea.ship);
  auto* cannons = Part<PlayerCannonInventoryOnline>(sea.ship);
  const auto* captain = sea.Shipped("starter_pack_captain");
  ASSERT_NE(captain, nullptr);
  // Taken before the redeem, so the checks compare differences and do not depend on what a new
  // account starts with.
  const int64_t goldBefore = wallet->gold, premiumBefore = premium->premiumExpireUnix;
  const int ironBefore = cannons->depotCannons.CountOf("cannon_iron");

  ASSERT_TRUE(sea.Redeem(captain));
  EXPECT_EQ(wallet->gold.Value(), goldBefore + 250000);
  // The premium days wait for the premium's load guard, then extend the expiry.
  ASSERT_TRUE(sea.w.StepUntil([&] { return !premium->premiumLoadGuardActive; }));
  // The days count from the later of the old expiry and the start time. With no premium before,
  // that is the start time plus 7 x 86400 = 604800 seconds; a running premium would be extended
  // from its own end.
  EXPECT_EQ(premium->premiumExpireUnix.Value(), std::max<int64_t>(premiumBefore, test::PlayerWorld::kStartUnix) + 7 * 86400);
  EXPECT_TRUE(decks->OwnsSpecialDeck("ebony_deck"));
  EXPECT_EQ(cannons->depotCannons.CountOf("cannon_iron"), ironBefore + 10);
  EXPECT_TRUE(Part<PlayerShipSkinOnline>(sea.ship)->HasSpecialSkin(captain->specialSkinId));
  // Names are read from the server's tables, so the expected summary follows a renamed item,
  // harpoon or ammo.
  std::string itemName, harpoonName, ammoName;
  {
    engine::World::Scope s(sea.w.world());
    itemName = ItemDatabase::Instance()->GetItem("speed_stone")->displayName;
    harpoonName = HarpoonDatabase::Instance()->Get("harpoon_iron")->displayName;
    ammoName = AmmoDatabase::Instance()->GetAmmo("hollow_shot")->displayName;
  }
  ASSERT_EQ(sea.notices.size(), 1u);
  // Fixes the order of the lines as well as their text: currencies, premium days, ship design,
  // deck, then the counted rewards. Thousands are split with dots, and the deck shows its name
  // without an amount.
  EXPECT_EQ(sea.notices[0], "🎁 Kaptan Paketi paketi hesabına eklendi!\n+250.000 Altın\n+1.500 İnci\n+50 Mojo\n+20 Kristal"
                            "\n+7 Gün Premium\n🚢 Özel Gemi Tasarımı\nAbanoz Güverte\n+5x " + itemName +
                                "\n+10x Demir Top\n+1x " + harpoonName + "\n+500x " + ammoName);
  ASSERT_EQ(sea.Mine()->redeemedPackIds.size(), 1u);
  EXPECT_EQ(sea.Mine()->redeemedPackIds[0], "starter_pack_captain");
  EXPECT_GE(sea.marketRefreshes, 1) << "the market window marks the pack as owned";
  {
    // Journalled under the packs' source.
    engine::World::Scope s(sea.w.world());
    bool underSource = false;
    for (const auto& e : ServerAuditLog::ForAccount(51, 100))
      underSource |= e.unit == "gold" && e.dataJson && e.dataJson->find(R"("src":"starter_pack")") != std::string::npos;
    EXPECT_TRUE(underSource);
  }

  // A second redeem of the one-time pack grants nothing and sends nothing.
  const int64_t goldAfter = wallet->gold;
  EXPECT_FALSE(sea.Redeem(captain));
  EXPECT_EQ(wallet->gold.Value(), goldAfter);
  EXPECT_EQ(sea.notices.size(), 1u);

  // A repeatable pack grants every time and is never listed.
  const auto* small = sea.Shipped("gold_pack_small");
  ASSERT_TRUE(sea.Redeem(small));
  ASSERT_TRUE(sea.Redeem(small));
  // Two grants of 50,000 on top of the balance left by the captain pack.
  EXPECT_EQ(wallet->gold.Value(), goldAfter + 100000);
  EXPECT_EQ(sea.notices.back(), "🎁 Küçük Altın Paketi paketi hesabına eklendi!\n+50.000 Altın");
  EXPECT_EQ(sea.Mine()->redeemedPackIds.size(), 1u);

  // An owned ebony deck gives no line; the rest of the pack is granted.
  StarterPackDefinition deck = Pack("deck_again");
  // One gold gives the pack a reward besides the deck, so the summary shows that the owned deck
  // drops only its own line.
  deck.goldReward = 1;
  deck.extraRewards = {{StarterPackRewardKind::Item, "ebony_deck", 1}};
  ASSERT_TRUE(sea.Redeem(&deck));
  EXPECT_EQ(sea.notices.back(), "🎁 Test paketi hesabına eklendi!\n+1 Altın");

  // The list is loaded again at the next login.
  sea.w.Restart();
  auto& again = sea.w.AddClient(51);
  // Looked up again from the new login, since the ship and client held by sea were set before the
  // restart.
  auto* listed = Part<PlayerStarterPackOnline>(sea.w.ServerShipOf(again));
  ASSERT_TRUE(sea.w.StepUntil([&] { return listed->redeemedPackIds.size() == 1; }));
  EXPECT_EQ(listed->redeemedPackIds[0], "starter_pack_captain");
}

TEST(StarterPackWorld, PromotionMultipliesPackPearlsAndTheLineSaysSo) {
  PackSea sea(52);
  // The server's clock stands at 2027-01-15 08:00:00; the window runs from 07:00 for 2 hours.
  PearlEventConfig window;
  window.startYear = 2027;
  window.startMonth = 1;
  window.startDay = 15;
  window.startHourUtc = 7;
  window.durationHours = 2;
  PearlEventManager::SetConfig(sea.w.world(), window);
  auto* wallet = Part<PlayerWalletOnline>(sea.ship);
  StarterPackDefinition pearls = Pack("pearl_pack_100", false);
  pearls.pearlReward = 100;
  const int64_t before = wallet->pearl;
  ASSERT_TRUE(sea.Redeem(&pearls));
  // 100 pearls x 3 inside the window. The summary line shows the multiplied 300, not the pack's
  // 100.
  EXPECT_EQ(wallet->pearl.Value(), before + 300);
  EXPECT_EQ(sea.notices.back(), "🎁 Test paketi hesabına eklendi!\n+300 İnci (x3 Etkinlik Bonusu! 🎉)");
  // Offline too.
  {
    engine::World::Scope s(sea.w.world());
    // No client logs in as account 900 here, so the result is read from its save; with a default
    // of 0, the 300 is the whole offline grant.
    PlayerStarterPackOnline::ServerGrantOffline(900, &pearls);
    EXPECT_EQ(PlayerSaveUtility::LoadLong(900, "Wallet_Pearl", 0), 300);
  }
}

TEST(StarterPackWorld, RefusedWithoutAnAccountAndNoCurrencyLinesWithoutAWallet) {
  test::PlayerWorld w;
  engine::World::Scope s(w.world());
  auto* nobody = w.NewShip();
  w.Spawn(nobody);
  StarterPackDefinition gold = Pack("gold_pack_x", false);
  gold.goldReward = 10;
  // Account 0 counts as having redeemed even a repeatable pack, and the redeem below is refused
  // for a ship without an account, leaving its gold at 0.
  EXPECT_TRUE(PlayerStarterPackOnline::ServerHasRedeemed(0, &gold));
  EXPECT_FALSE(Part<PlayerStarterPackOnline>(nobody)->ServerRedeemPack(&gold));
  EXPECT_EQ(Part<PlayerWalletOnline>(nobody)->gold.Value(), 0);
  EXPECT_FALSE(Part<PlayerStarterPackOnline>(nobody)->ServerRedeemPack(nullptr));

  // An object without a wallet: the title alone (the other parts need their components too).
  auto* bare = w.world().CreateObject("NoWallet");
  // The pack now carries 10 gold and 3 premium days, yet neither gives a line: a reward is
  // reported only where the object has the component that takes it.
  gold.premiumDays = 3;
  EXPECT_EQ(PlayerStarterPackOnline::GrantAllRewardsAndBuildSummary(*bare, gold), "🎁 Test paketi hesabına eklendi!");
}

TEST(StarterPackWorld, OfflineGrantWritesTheKeysFlushesAndUnlocksTheDesignAtTheNextLogin) {
  test::PlayerWorld w;
  constexpr int kAccount = 53;
  const StarterPackDefinition* captain = nullptr;
  // Copied out of the definition so that the check after the restart need not read through
  // captain, which was obtained before it.
  int32_t design = 0;
  {
    engine::World::Scope s(w.world());
    captain = StarterPackDatabase::Instance()->GetPack("starter_pack_captain");
    ASSERT_NE(captain, nullptr);
    design = captain->specialSkinId;
    // Starts the account with one day of premium left, so the pack's 7 days must be added to it: 1
    // + 7 gives the 8 days checked below.
    PlayerSaveUtility::SaveLong(kAccount, "PremiumExpire", test::PlayerWorld::kStartUnix + 86400);
    PlayerStarterPackOnline::ServerGrantOffline(kAccount, captain);
    // Right after the grant the account must be either queued for writing or already written;
    // changes left dirty and unqueued would fail here.
    EXPECT_TRUE(PlayerSaveUtility::IsQueued(kAccount) || !PlayerSaveUtility::IsDirty(kAccount)) << "flushed";
    EXPECT_EQ(PlayerSaveUtility::LoadLong(kAccount, "Wallet_Gold", 0), 250000);
    EXPECT_EQ(PlayerSaveUtility::LoadLong(kAccount, "Wallet_Pearl", 0), 1500);
    EXPECT_EQ(PlayerSaveUtility::LoadInt(kAccount, "Wallet_Mojo", 0), 50);
    EXPECT_EQ(PlayerSaveUtility::LoadLong(kAccount, "Wallet_Crystal", 0), 20);
    EXPECT_EQ(PlayerSaveUtility::LoadLong(kAccount, "PremiumExpire", 0), test::PlayerWorld::kStartUnix + 8 * 86400);
    EXPECT_EQ(PlayerSaveUtility::LoadInt(kAccount, "Item_speed_stone", 0), 5);
    EXPECT_EQ(PlayerSaveUtility::LoadInt(kAccount, "Harpoon_harpoon_iron", 0), 1);
    EXPECT_EQ(PlayerSaveUtility::LoadInt(kAccount, "Ammo_hollow_shot", 0), 500);
    EXPECT_EQ(PlayerSaveUtility::LoadIntDictionary(kAccount, "CannonDepot")["cannon_iron"], 10);
    EXPECT_EQ(PlayerSaveUtility::LoadInt(kAccount, PlayerStarterPackOnline::RedeemedKey("starter_pack_captain"), 0), 1);

    // A redeemed pack writes nothing; cannons of a repeatable pack accumulate in the depot.
    PlayerStarterPackOnline::ServerGrantOffline(kAccount, captain);
    // Still one grant's worth: the redeemed key written by the first call stops the second.
    EXPECT_EQ(PlayerSaveUtility::LoadLong(kAccount, "Wallet_Gold", 0), 250000);
    StarterPackDefinition depot = Pack("depot_pack", false);
    depot.extraRewards = {{StarterPackRewardKind::Cannon, "cannon_iron", 4},
                          {StarterPackRewardKind::Cannon, "no_such_cannon", 4},
                          {StarterPackRewardKind::Item, "no_such_item", 4}};
    PlayerStarterPackOnline::ServerGrantOffline(kAccount, &depot);
    PlayerStarterPackOnline::ServerGrantOffline(kAccount, &depot);
    auto cannons = PlayerSaveUtility::LoadIntDictionary(kAccount, "CannonDepot");
    // 10 from the captain pack plus 4 from each of the two depot grants.
    EXPECT_EQ(cannons["cannon_iron"], 18);
    // Uses count, because indexing the map would insert the missing id with a 0.
    EXPECT_EQ(cannons.count("no_such_cannon"), 0u) << "unknown ids are skipped";
    EXPECT_FALSE(PlayerSaveUtility::HasKey(kAccount, "Item_no_such_item"));
    EXPECT_TRUE(w.world().LogContains("'no_such_cannon' bilinmiyor ya da kapalı"));

    // Sums stop at their type.
    PlayerSaveUtility::SaveInt(kAccount, "Wallet_Mojo", INT32_MAX - 5);
    StarterPackDefinition mojo = Pack("mojo_pack", false);
    mojo.mojoReward = 50;
    PlayerStarterPackOnline::ServerGrantOffline(kAccount, &mojo);
    EXPECT_EQ(PlayerSaveUtility::LoadInt(kAccount, "Wallet_Mojo", 0), INT32_MAX);
  }
  // The written file carries the grant across a restart; the design is owned after the login
  // and the pending key is cleared.
  w.Restart();
  auto& c = w.AddClient(kAccount);
  auto* ship = w.ServerShipOf(c);
  auto* skins = Part<PlayerShipSkinOnline>(ship);
  // The offline grant had no ship to give the design to, so the login has to apply it; the wait
  // allows for that happening some steps after the client joins.
  ASSERT_TRUE(w.StepUntil([&] { return skins->HasSpecialSkin(design); }));
  engine::World::Scope s(w.world());
  EXPECT_EQ(PlayerSaveUtility::LoadString(kAccount, PlayerStarterPackOnline::PendingSkinsKey, "x"), "");
  // A lower bound is enough to show that the gold granted offline reached the live wallet.
  EXPECT_GE(Part<PlayerWalletOnline>(ship)->gold.Value(), 250000);
}

}  // namespace
}  // namespace tdw
