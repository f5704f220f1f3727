// The market catalogues. The normal market: retired ids leave the scene list only, extras come
// in file-name order after it without repeating an id, a broken offer stops the table naming
// file and member; the shipped market sells its cannons, sails and ammunition for gold, with
// the cheapest cannon and round shot within reach of a new account. The VIP market: coin
// entries generated for the starter packs, its defaults as the offer without the switch, and
// winter puzzle pieces offered only while the event runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/World.h"
#include "game/events/WinterEventManager.h"
#include "game/items/BokorRewards.h"
#include "game/items/RewardTableOdds.h"
#include "game/data/DataModule.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/market/MarketModule.h"
#include "game/network/GameModules.h"
#include "game/market/MarketDatabase.h"
#include "game/market/PremiumDatabase.h"
#include "game/market/StarterPackDatabase.h"
#include "game/market/VipMarketDatabase.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// A client's game scene as the program builds it (the shared tables, then the scene's modules)
// over a data folder holding only the test's own files: what the folder lacks is not installed,
// as a client goes on without a broken table.
class SceneWorld {
 public:
  // Paths are relative to the temporary folder, so a table needs the "res/" prefix to land in the
  // data path that Start gives the world. A file written after Start has no effect until the test
  // runs a loader again.
  void Write(const std::string& rel, const std::string& text) { test::WriteText(dir_.path() / rel, text); }
  // `shipped`: the game's own data instead of the test's folder.
  engine::World& Start(bool shipped = false) {
    engine::WorldOptions o;
    o.noGraphics = true;
    o.persistentDataPath = dir_.path() / "persistent";
    // Only the data path changes with the flag. The persistent path stays in the test's own
    // folder, also when the game's shipped data is read.
    o.dataPath = shipped ? engine::SourceDataDir() : dir_.path() / "res";
    world_ = std::make_unique<engine::World>(o);
    // Capture has to be on before the modules are installed, because the tests look for lines
    // logged while the tables load.
    world_->EnableLogCapture(true);
    // The scope is kept as a member, not a local, so the static Instance() lookups that the tests
    // make without naming a world still find this one after Start has returned.
    scope_ = std::make_unique<engine::World::Scope>(*world_);
    GameModules::InstallShared(*world_);
    GameModules::InstallClientScene(*world_);
    return *world_;
  }
  // Valid only after Start; before that world_ is null.
  engine::World& world() { return *world_; }

 private:
  // The order of these members matters. They are destroyed in reverse, so the scope ends first,
  // then the world, and the folder goes last, after the world whose paths lie in it.
  test::TempDir dir_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::World::Scope> scope_;
};

// Calls Load directly on a bare world with no modules installed, so the returned list and the
// error texts are checked without any scene object in between.
TEST(MarketCatalogue, RetiredIdsLeaveTheSceneListAndExtrasFollowOnce) {
  EXPECT_TRUE(MarketDatabase::IsRetired("crystal_pack_big"));
  EXPECT_FALSE(MarketDatabase::IsRetired(""));
  // The lookup is case-sensitive: "Crystal" is not retired, while the lower-case "crystal" entry
  // written below is dropped from the scene list.
  EXPECT_FALSE(MarketDatabase::IsRetired("Crystal"));
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "tables");
  std::filesystem::create_directories(dir.path() / "Market/MarketExtra");
  test::WriteText(dir.path() / "tables/market.json",
                  R"({"items":[{"itemId":"crystal","displayName":"Old"},{"itemId":"b","displayName":"Scene B","price":7}]})");
  // The extras are written in the order 2, 1, 3, so the expected order 1, 2, 3 cannot simply be
  // the order in which the files were made.
  test::WriteText(dir.path() / "Market/MarketExtra/2.json", R"({"itemId":"b","displayName":"Asset B"})");
  test::WriteText(dir.path() / "Market/MarketExtra/1.json",
                  R"({"itemId":"repairman_john","displayName":"Kept","currencyType":"Coin"})");
  test::WriteText(dir.path() / "Market/MarketExtra/3.json", R"({"itemId":"c","displayName":"C","amountPerPurchase":5})");
  engine::WorldOptions o;
  o.dataPath = dir.path();
  engine::World world(o);
  TableErrors errors;
  auto items = MarketDatabase::Load(world, errors);
  ASSERT_TRUE(items) << (errors.empty() ? "" : errors.front());
  // The scene list gives crystal, which is dropped, and b. The extras then give repairman_john
  // from 1.json, b again from 2.json, which is skipped, and c from 3.json. That leaves b,
  // repairman_john and c at indexes 0, 1 and 2.
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ((*items)[0].displayName, "Scene B");
  EXPECT_EQ((*items)[0].price, 7);
  EXPECT_EQ((*items)[1].itemId, "repairman_john") << "extras are taken as they are";
  EXPECT_EQ((*items)[1].currencyType, MarketCurrencyType::Coin);
  EXPECT_EQ((*items)[2].amountPerPurchase, 5);
  EXPECT_EQ((*items)[2].price, 100) << "the offer's default price";

  // One unknown currency name fails the whole load, not just the offer that holds it: Load returns
  // nothing although the other files are still good.
  test::WriteText(dir.path() / "Market/MarketExtra/4.json", R"({"itemId":"d","displayName":"D","currencyType":"Gems"})");
  // Emptied so that front() below is a message of the second load.
  errors.clear();
  EXPECT_FALSE(MarketDatabase::Load(world, errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("Market/MarketExtra/4.json: item (d).currencyType"), std::string::npos) << errors.front();
}

TEST(MarketCatalogue, AListedIdNothingDeliversIsReportedWithItsFileAndRecord) {
  SceneWorld scene;
  // Indexes in the report count records as they stand in the file. The retired crystal_pack_big at
  // index 0 leaves the scene list, yet no_such_goods is still reported as items[2], so staff can
  // find the row by that number.
  scene.Write("res/tables/market.json", R"({"items":[{"itemId":"crystal_pack_big","displayName":"Eski"},
                                                      {"itemId":"premium_7","displayName":"P"},
                                                      {"itemId":"no_such_goods","displayName":"N"}]})");
  scene.Write("res/Market/MarketExtra/a.json", R"({"itemId":"ghost","displayName":"G"})");
  scene.Write("res/Market/MarketExtra/b.json", R"({"itemId":"bokor_crate","displayName":"B"})");
  // The two ids differ only in their last digit, and only gold_deck_9 is reported. Having the form
  // of a known kind of goods is therefore not enough; the exact id must be deliverable.
  scene.Write("res/tables/black_market.json", R"({"items":[{"itemId":"gold_deck_9","displayName":"D"},
                                                            {"itemId":"gold_deck_8","displayName":"D"}]})");
  engine::World& world = scene.Start();
  // The tail shared by all the reports. With file and record in front it pins one message; alone,
  // as for the shipped data below, it matches a report from any table.
  const std::string reported = ".itemId: hiçbir ürün türü teslim edemiyor";
  EXPECT_TRUE(world.LogContains("tables/market.json: items[2] (no_such_goods)" + reported));
  EXPECT_TRUE(world.LogContains("Market/MarketExtra/a.json: item (ghost)" + reported));
  EXPECT_TRUE(world.LogContains("tables/black_market.json: items[0] (gold_deck_9)" + reported));
  // Searches by id and tail without a file name, so a report of these ids from whichever table
  // would fail the test.
  for (const char* fine : {"(crystal_pack_big)", "(premium_7)", "(bokor_crate)", "(gold_deck_8)"})
    EXPECT_FALSE(world.LogContains(std::string(fine) + reported)) << fine;

  // A second world started while the first is alive. It is declared later and so destroyed first,
  // which ends the nested scopes in the right order.
  SceneWorld shipped;
  EXPECT_FALSE(shipped.Start(true).LogContains(reported)) << "every shipped offer is delivered";
}

// What a player pays for at the markets gives back well below its price of the currency it
// costs: a starter pack its gold or pearls, a bokor crate its prizes (ammunition and items
// only, so none of any currency).
TEST(MarketCatalogue, NoShippedOfferPaysBackItsPrice) {
  SceneWorld scene;
  scene.Start(true);
  const auto* packs = StarterPackDatabase::Instance();
  ASSERT_NE(packs, nullptr);
  // Required first, since without a configured table the loop over the prizes could pass without
  // checking one.
  ASSERT_TRUE(BokorRewards::IsConfigured());
  for (const auto& p : BokorRewards::Table())
    EXPECT_TRUE(p.kind == BokorRewards::Kind::Ammo || p.kind == BokorRewards::Kind::Item) << p.id;
  // A copy, so that adding the other two markets' pools below does not grow the database's own
  // list.
  std::vector<MarketItemDefinition> offers = MarketDatabase::Instance()->items;
  // The whole pools are taken, not the active offers, so entries that are not on offer at the
  // moment are checked as well. The braced list keeps both vectors alive for the length of the
  // loop.
  for (auto&& list : {BlackMarketDatabase::Pool(), VipMarketDatabase::Pool()}) offers.insert(offers.end(), list.begin(), list.end());
  bool crate = false;
  for (const auto& d : offers) {
    // Stands before the pack lookup because the continue below leaves the round for every offer
    // that is not a starter pack.
    crate |= d.itemId.starts_with("bokor_") && d.currencyType == MarketCurrencyType::Pearl;
    const auto* pack = packs->GetPack(d.itemId);
    if (!pack) continue;
    // Only the reward in the currency of the price counts. A pack sold for gold that gives 300
    // gold and 50 pearls gives back 300; one sold for coins gives back 0, whatever gold or pearls
    // it holds.
    const double back = d.currencyType == MarketCurrencyType::Gold    ? static_cast<double>(pack->goldReward)
                        : d.currencyType == MarketCurrencyType::Pearl ? static_cast<double>(pack->pearlReward)
                                                                      : 0.0;
    EXPECT_TRUE(PaysBackWellBelowPrice(back, static_cast<double>(d.price)))
        << d.itemId << " costs " << d.price << " and gives back " << back;
  }
  // Guards against an empty check: without this, shipped data that sells no crate for pearls would
  // pass unnoticed.
  EXPECT_TRUE(crate) << "a bokor crate is sold for pearls";
}

TEST(MarketCatalogue, TheShippedMarketSellsTheLoadoutForGold) {
  SceneWorld scene;
  scene.Start(true);
  auto* db = MarketDatabase::Instance();
  ASSERT_NE(db, nullptr);
  // Both pointers point into db->items, so the list must not be changed while they are in use.
  const MarketItemDefinition* cheapestCannon = nullptr;
  const MarketItemDefinition* ball = nullptr;
  int balls = 0;
  for (const auto& d : db->items) {
    EXPECT_FALSE(MarketDatabase::IsRetired(d.itemId)) << d.itemId;
    // Prices are compared as bare numbers across currencies. A cannon sold for another currency at
    // a lower number would be picked here and then fail the gold check below. Among equal prices
    // the first one stays.
    if (d.itemId.starts_with("cannon_") && (!cheapestCannon || d.price < cheapestCannon->price)) cheapestCannon = &d;
    if (d.itemId == "ball") {
      ball = &d;
      ++balls;
    }
  }
  ASSERT_NE(cheapestCannon, nullptr);
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(balls, 1) << "the extra of the same id is not offered again";
  EXPECT_EQ(ball->displayName, "Demir Gülle") << "the scene's offer wins";
  EXPECT_EQ(cheapestCannon->currencyType, MarketCurrencyType::Gold);
  EXPECT_LE(cheapestCannon->price, 5000) << "within reach of a new account";
  EXPECT_LE(ball->price, 5000);
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

TEST(VipCatalogue, PacksAreGeneratedForCoinsAndPuzzlePiecesWaitForTheEvent) {
  SceneWorld scene;
  // pack_listed is also a starter pack in the table written later, which makes it the case of a
  // pack that already has a VIP entry and must not be generated a second time.
  scene.Write("res/tables/vip_market.json", R"({"items":[{"itemId":"winter_puzzle_piece_1","displayName":"Parça"},
                                                          {"itemId":"pack_listed","displayName":"Listed"}]})");
  scene.Write("res/tables/starter_packs.json", "{\"packs\": [");  // broken: the scene goes on without it
  engine::World& world = scene.Start();
  ASSERT_NE(VipMarketDatabase::Instance(), nullptr);
  ASSERT_EQ(StarterPackDatabase::Instance(), nullptr);
  // This empty result must not be remembered: the same call returns two entries once the pack
  // table has been loaded below.
  EXPECT_TRUE(VipMarketDatabase::Generated().empty()) << "no starter pack table yet";
  scene.Write("res/tables/starter_packs.json",
              R"({"packs":[{"packId":"skin_pack_a","displayName":"Paket"},{"packId":"gold_pack","displayName":""},
                           {"packId":"pack_listed","displayName":"Paket"},{"packId":"crystal_pack_big","displayName":"Paket"},
                           {"packId":"skin_pack_a","displayName":"Paket"}]})");
  auto* packs = StarterPackDatabase::EnsureSceneObject(world);
  ASSERT_NE(packs, nullptr);
  const auto& generated = VipMarketDatabase::Generated();
  // Five packs give two entries. skin_pack_a and gold_pack are generated; pack_listed already
  // stands in the VIP list, crystal_pack_big is retired, and the second skin_pack_a repeats an id.
  ASSERT_EQ(generated.size(), 2u);
  EXPECT_EQ(generated[0].itemId, "skin_pack_a");
  // The pack table states no prices, yet this pack gets 15 and gold_pack gets 999, so the
  // generated price differs from pack to pack.
  EXPECT_EQ(generated[0].price, 15);
  EXPECT_EQ(generated[0].currencyType, MarketCurrencyType::Coin);
  EXPECT_EQ(generated[1].itemId, "gold_pack");
  EXPECT_EQ(generated[1].price, 999);
  EXPECT_EQ(generated[1].displayName, "gold_pack") << "a blank name shows the id";
  // Adds a pack to the loaded table in memory only. The generated list was already built from the
  // complete table, so late_pack does not show up in it.
  packs->packs.push_back(packs->packs.front());
  packs->packs.back().packId = "late_pack";
  EXPECT_EQ(VipMarketDatabase::Generated().size(), 2u) << "kept once the pack table exists";
  EXPECT_NE(VipMarketDatabase::FindInPool("gold_pack"), nullptr);
  EXPECT_EQ(VipMarketDatabase::FindInPool(""), nullptr);
  // Two listed entries, the puzzle piece and pack_listed, plus the two generated ones. The piece
  // counts here although the event is not running.
  EXPECT_EQ(VipMarketDatabase::Pool().size(), 4u);

  // Before the server's lists arrive the defaults are the offer; the puzzle piece waits for
  // the event but stays listed.
  ASSERT_NE(BlackMarketSwitch::Instance(), nullptr);
  // The precondition for the checks below: while this flag is false the active items come from the
  // scene's defaults, not from a list sent by the server.
  ASSERT_FALSE(BlackMarketSwitch::Instance()->vipListReady.Value());
  auto active = VipMarketDatabase::ActiveItems();
  // Only the two listed defaults are candidates here. The generated packs are in the pool but not
  // on offer, and the puzzle piece is held back, which leaves one.
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0].itemId, "pack_listed");
  EXPECT_EQ(VipMarketDatabase::ListedIds().count("winter_puzzle_piece_1"), 1u);
  EXPECT_EQ(VipMarketDatabase::FindActive("winter_puzzle_piece_1"), nullptr);
  // The scene's winter manager, as the server's switch reaches it.
  auto* winter = WinterEventManager::Instance();
  ASSERT_NE(winter, nullptr);
  ASSERT_FALSE(WinterEventManager::ClientActive());
  // Nothing is reloaded between this and the next ActiveItems call, so the event state is read
  // anew each time and the offer grows from one entry to two at once.
  winter->eventActive = true;
  ASSERT_TRUE(WinterEventManager::ClientActive());
  EXPECT_EQ(VipMarketDatabase::ActiveItems().size(), 2u);
  ASSERT_NE(VipMarketDatabase::FindActive("winter_puzzle_piece_1"), nullptr);
}

TEST(VipCatalogue, TheShippedDefaultsLoadWithoutTheirRetiredEntry) {
  SceneWorld scene;
  scene.Start(true);
  auto* vip = VipMarketDatabase::Instance();
  ASSERT_NE(vip, nullptr);
  bool puzzle = false;
  for (const auto& d : vip->items) {
    EXPECT_FALSE(MarketDatabase::IsRetired(d.itemId)) << d.itemId;
    // Gathers whether at least one puzzle piece is among the defaults, which also proves that the
    // loop ran and the retired check was not passed by an empty list.
    puzzle |= d.itemId.starts_with(VipMarketDatabase::PuzzlePrefix);
  }
  EXPECT_TRUE(puzzle);
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

TEST(BlackCatalogue, ThePoolIsGeneratedFromTheTablesOnceTheyAllExist) {
  SceneWorld scene;
  // The scene list keeps only bm_default at 40. Of the extras, a.json repeats that id with price 1
  // and is skipped, and b.json adds bm_extra_b, so two items remain and the price is still 40.
  scene.Write("res/tables/black_market.json",
              R"({"items":[{"itemId":"crystal","displayName":"Old"},
                  {"itemId":"bm_default","displayName":"D","currencyType":"Pearl","price":40}]})");
  scene.Write("res/Market/BlackMarketExtra/b.json", R"({"itemId":"bm_extra_b","displayName":"B"})");
  scene.Write("res/Market/BlackMarketExtra/a.json", R"({"itemId":"bm_default","displayName":"A","price":1})");
  // Only some of the tables: the pool is built anew on every call.
  scene.Write("res/tables/ammos.json", R"({"ammos":[{"ammoId":"ball","displayName":" "}]})");
  engine::World& world = scene.Start();
  auto* black = BlackMarketDatabase::Instance();
  ASSERT_NE(black, nullptr);
  ASSERT_EQ(black->items.size(), 2u) << "the retired scene entry dropped, the repeated extra skipped";
  EXPECT_EQ(black->items[0].price, 40);
  // Lists the ids found in the extra files, in file-name order. bm_default is included although
  // its extra was skipped when the items were merged.
  EXPECT_EQ(BlackMarketDatabase::ExtraItemIds(), (std::vector<std::string>{"bm_default", "bm_extra_b"}));
  EXPECT_EQ(BlackMarketDatabase::ActiveItems().size(), 2u) << "before the server's list, the defaults";
  // With the ammunition table alone, just the ball is generated. The result is not kept, as the
  // longer list further down shows.
  ASSERT_EQ(BlackMarketDatabase::Generated().size(), 1u);
  const auto* ball = BlackMarketDatabase::FindInPool("ball");
  ASSERT_NE(ball, nullptr);
  // The amount depends on the kind of goods: 1000 for ammunition here, 100 for a harpoon and the
  // number of days for a premium package below.
  EXPECT_EQ(ball->amountPerPurchase, 1000);
  EXPECT_EQ(ball->price, BlackMarketDatabase::GeneratedDefaultPrice);
  EXPECT_EQ(ball->currencyType, MarketCurrencyType::Pearl);
  EXPECT_EQ(ball->displayName, "ball") << "a blank name shows the id";

  // The other tables arrive through the loaders the modules call.
  scene.Write("res/tables/items.json", R"({"items":[{"itemId":"tortuga_light","displayName":"Işık"},
                                                     {"itemId":"cannon_taken","displayName":"Top"},
                                                     {"itemId":"bomb","displayName":"Bomba"}]})");
  scene.Write("res/tables/cannons.json", R"({"cannons":[{"cannonId":"cannon_taken","displayName":"Top"}]})");
  scene.Write("res/tables/harpoons.json", R"({"harpoons":[{"harpoonId":"harpoon_a","displayName":"Zıpkın"}]})");
  scene.Write("res/tables/sails.json", R"({"sails":[{"sailId":"sail_a","displayName":"Yelken"}]})");
  scene.Write("res/tables/premiums.json", R"({"premiums":[{"premiumId":"premium_7","displayName":"Yedi gün","days":7},
                                                           {"premiumId":"weekend_premium","displayName":"Hafta sonu","days":2}]})");
  scene.Write("res/tables/market.json", R"({"items":[{"itemId":"cannon_taken","displayName":"offer"}]})");
  // Runs the installers again on the living world, so the tables that were absent at Start are now
  // loaded without building a new scene.
  DataModule::InstallTables(world);
  MarketModule::InstallClientScene(world);
  ASSERT_NE(MarketDatabase::Instance(), nullptr);
  ASSERT_NE(PremiumDatabase::Instance(), nullptr);

  std::vector<std::string> ids;
  for (const auto& d : BlackMarketDatabase::Generated()) ids.push_back(d.itemId);
  // The order goes table by table: items, ammunition, harpoons, sails, premiums. cannon_taken is
  // missing because the normal market already offers it; tortuga_light and weekend_premium are
  // left out although no catalogue lists them.
  EXPECT_EQ(ids, (std::vector<std::string>{"bomb", "ball", "harpoon_a", "sail_a", "premium_7"}));
  EXPECT_EQ(BlackMarketDatabase::FindInPool("harpoon_a")->amountPerPurchase, 100);
  EXPECT_EQ(BlackMarketDatabase::FindInPool("premium_7")->amountPerPurchase, 7) << "the package's days";
  // The item and cannon tables call it "Top", so the name "offer" shows that the pool took the
  // entry from market.json.
  EXPECT_EQ(BlackMarketDatabase::FindInPool("cannon_taken")->displayName, "offer") << "the normal market's entry";
  EXPECT_EQ(BlackMarketDatabase::FindInPool(""), nullptr);
  // Two entries of the black market's own, five generated, and cannon_taken from the normal
  // market.
  EXPECT_EQ(BlackMarketDatabase::Pool().size(), 8u);
  // Complete now: a later table row is not generated.
  PremiumDatabase::Instance()->premiums.push_back({"premium_30", "Otuz gün", 30, ""});
  // Still five: once every source table exists the generated list is kept, so a table changed
  // after that point has no effect on it.
  EXPECT_EQ(BlackMarketDatabase::Generated().size(), 5u);
  EXPECT_EQ(BlackMarketDatabase::FindInPool("premium_30"), nullptr);
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// The black and VIP catalogues of a client scene both listing "ball" (and, for the VIP
// market, a puzzle piece and "v"; for the black market, "a" and "b").
SceneWorld& BallScene(SceneWorld& scene) {
  // No entry states a price, so each gets the default of 100, which the tests below rely on to
  // tell an untouched entry from an overridden one.
  scene.Write("res/tables/black_market.json", R"({"items":[{"itemId":"ball","displayName":"offer"},
                                                            {"itemId":"a","displayName":"offer"},
                                                            {"itemId":"b","displayName":"offer"}]})");
  scene.Write("res/tables/vip_market.json", R"({"items":[{"itemId":"ball","displayName":"offer"},
                                                          {"itemId":"winter_puzzle_piece_1","displayName":"offer"},
                                                          {"itemId":"v","displayName":"offer"}]})");
  scene.Start();
  return scene;
}

TEST(MarketOverrides, AnOverriddenOfferIsOneCopyPerIdRefreshedFromItsEntry) {
  SceneWorld scene;
  BallScene(scene);
  auto* black = BlackMarketDatabase::Instance();
  auto* vip = VipMarketDatabase::Instance();
  ASSERT_TRUE(black && vip);
  // The id must match as a whole: a line for "ball_big" is no override for "ball", although it
  // begins with the same letters.
  const std::vector<std::string> none = {"ball_big|1|5|1"};
  // Two lines for one id, of which the first decides: currency 2 is Coin, the price is 250000 and
  // the amount 100. The second line is ignored.
  const std::vector<std::string> cheap = {"ball|2|250000|100", "ball|1|1|1"};
  EXPECT_EQ(BlackMarketDatabase::EffectiveWith(nullptr, cheap), nullptr);
  // Without an override the entry itself is returned, not a copy, so the result has the same
  // address.
  EXPECT_EQ(BlackMarketDatabase::EffectiveWith(&black->items[0], none), &black->items[0]) << "no override";
  const auto* a = BlackMarketDatabase::EffectiveWith(&black->items[0], cheap);
  ASSERT_NE(a, &black->items[0]);
  EXPECT_EQ(a->currencyType, MarketCurrencyType::Coin);
  EXPECT_EQ(a->price, 250000);
  EXPECT_EQ(a->amountPerPurchase, 100);
  EXPECT_EQ(black->items[0].price, 100) << "the entry itself unchanged";
  // Changes the entry after its copy was made, to show that the next call copies the entry afresh
  // before it applies the override.
  black->items[0].displayName = "renamed";
  const auto* b = BlackMarketDatabase::EffectiveWith(&black->items[0], {"ball|1|7|1"});
  // A pointer from an earlier call therefore changes under its holder: a showed 250000 before and
  // reads 7 after this call. Code that needs the old values must copy them first.
  EXPECT_EQ(b, a) << "one copy per id";
  EXPECT_EQ(b->displayName, "renamed");
  EXPECT_EQ(b->price, 7);
  const auto* v = VipMarketDatabase::EffectiveWith(&vip->items[0], cheap);
  EXPECT_NE(v, a) << "the VIP market keeps its own copies";
  EXPECT_EQ(v->price, 250000);
  EXPECT_EQ(a->price, 7);
}

TEST(MarketOverrides, AStaffListOffersWhatThePoolKnowsOnceWithItsOverride) {
  SceneWorld scene;
  BallScene(scene);
  auto ids = [](const std::vector<MarketItemDefinition>& list) {
    std::vector<std::string> out;
    for (const auto& d : list) out.push_back(d.itemId);
    return out;
  };
  // The staff list sets the order. b is taken, "unknown" is not in the pool and is dropped, a is
  // taken with its override price of 9, and the second b is skipped.
  const auto active = BlackMarketDatabase::ActiveItemsFrom({"b", "unknown", "a", "b"}, {"a|1|9|2"});
  EXPECT_EQ(ids(active), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(active[1].price, 9);
  EXPECT_EQ(active[0].price, 100);
  EXPECT_EQ(ids(VipMarketDatabase::ActiveItemsFrom({"winter_puzzle_piece_1", "v", "a"}, {})),
            (std::vector<std::string>{"v"}))
      << "the piece waits for the event; the black default is not in the VIP pool";
  // The listed ids skip the event check but not the pool check: the piece stays although it is not
  // on offer now, while "a", known only to the black market, is dropped.
  EXPECT_EQ(VipMarketDatabase::ListedIdsFrom({"winter_puzzle_piece_1", "a"}),
            (std::set<std::string>{"winter_puzzle_piece_1"}));
}

}  // namespace
}  // namespace tdw
