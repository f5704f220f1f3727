// The market catalogues. The normal market: retired ids leave the scene list only, extras come
// in file-name order after it without repeating an id, a broken offer stops the table naming
// file and member; the shipped market sells its cannons, sails and ammunition for gold, with
// the cheapest cannon and round shot within reach of a new account. The VIP market: coin
// entries generated for the starter packs, its defaults as the offer without the switch, and
// winter puzzle pieces offered only while the event runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/World.h"
#include "game/events/WinterEventManager.h"
#include "game/market/MarketDatabase.h"
#include "game/market/StarterPackDatabase.h"
#include "game/market/VipMarketDatabase.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

TEST(MarketCatalogue, RetiredIdsLeaveTheSceneListAndExtrasFollowOnce) {
  EXPECT_TRUE(MarketDatabase::IsRetired("crystal_pack_big"));
  EXPECT_FALSE(MarketDatabase::IsRetired(""));
  EXPECT_FALSE(MarketDatabase::IsRetired("Crystal"));
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "tables");
  std::filesystem::create_directories(dir.path() / "Market/MarketExtra");
  test::WriteText(dir.path() / "tables/market.json",
                  R"({"items":[{"itemId":"crystal","displayName":"Old"},{"itemId":"b","displayName":"Scene B","price":7}]})");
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
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ((*items)[0].displayName, "Scene B");
  EXPECT_EQ((*items)[0].price, 7);
  EXPECT_EQ((*items)[1].itemId, "repairman_john") << "extras are taken as they are";
  EXPECT_EQ((*items)[1].currencyType, MarketCurrencyType::Coin);
  EXPECT_EQ((*items)[2].amountPerPurchase, 5);
  EXPECT_EQ((*items)[2].price, 100) << "the offer's default price";

  test::WriteText(dir.path() / "Market/MarketExtra/4.json", R"({"itemId":"d","displayName":"D","currencyType":"Gems"})");
  errors.clear();
  EXPECT_FALSE(MarketDatabase::Load(world, errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("Market/MarketExtra/4.json: item (d).currencyType"), std::string::npos) << errors.front();
}

TEST(MarketCatalogue, TheShippedMarketSellsTheLoadoutForGold) {
  engine::World world;
  auto* db = MarketDatabase::EnsureSceneObject(world);
  ASSERT_NE(db, nullptr);
  engine::World::Scope scope(world);
  ASSERT_EQ(MarketDatabase::Instance(), db);
  const MarketItemDefinition* cheapestCannon = nullptr;
  const MarketItemDefinition* ball = nullptr;
  int balls = 0;
  for (const auto& d : db->items) {
    EXPECT_FALSE(MarketDatabase::IsRetired(d.itemId)) << d.itemId;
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

MarketItemDefinition Offer(std::string id) {
  MarketItemDefinition d;
  d.itemId = std::move(id);
  d.displayName = "offer";
  return d;
}

TEST(VipCatalogue, PacksAreGeneratedForCoinsAndPuzzlePiecesWaitForTheEvent) {
  engine::World world;
  engine::World::Scope scope(world);
  // Before any table: nothing, and nothing kept.
  EXPECT_TRUE(VipMarketDatabase::Generated().empty());
  auto* vip = world.CreateObject("VipMarketDatabase")->AddComponent<VipMarketDatabase>();
  vip->items = {Offer("winter_puzzle_piece_1"), Offer("pack_listed")};
  EXPECT_TRUE(VipMarketDatabase::Generated().empty()) << "no starter pack table yet";
  auto* packs = world.CreateObject("StarterPackDatabase")->AddComponent<StarterPackDatabase>();
  auto pack = [](std::string id, std::string name = "Paket") {
    StarterPackDefinition p;
    p.packId = std::move(id);
    p.displayName = std::move(name);
    return p;
  };
  packs->packs = {pack("skin_pack_a"), pack("gold_pack", ""), pack("pack_listed"), pack("crystal_pack_big"),
                  pack("skin_pack_a"), pack(" ")};
  const auto& generated = VipMarketDatabase::Generated();
  ASSERT_EQ(generated.size(), 2u);
  EXPECT_EQ(generated[0].itemId, "skin_pack_a");
  EXPECT_EQ(generated[0].price, 15);
  EXPECT_EQ(generated[0].currencyType, MarketCurrencyType::Coin);
  EXPECT_EQ(generated[1].itemId, "gold_pack");
  EXPECT_EQ(generated[1].price, 999);
  EXPECT_EQ(generated[1].displayName, "gold_pack") << "a blank name shows the id";
  packs->packs.push_back(pack("late_pack"));
  EXPECT_EQ(VipMarketDatabase::Generated().size(), 2u) << "kept once the pack table exists";
  EXPECT_NE(VipMarketDatabase::FindInPool("gold_pack"), nullptr);
  EXPECT_EQ(VipMarketDatabase::FindInPool(""), nullptr);
  EXPECT_EQ(VipMarketDatabase::Pool().size(), 4u);

  // Without the market switch the defaults are the offer; the puzzle piece waits for the event
  // but stays listed.
  auto active = VipMarketDatabase::ActiveItems();
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0].itemId, "pack_listed");
  EXPECT_EQ(VipMarketDatabase::ListedIds().count("winter_puzzle_piece_1"), 1u);
  EXPECT_EQ(VipMarketDatabase::FindActive("winter_puzzle_piece_1"), nullptr);
  auto* winter = world.CreateObject("WinterEvent")->AddComponent<WinterEventManager>();
  winter->eventActive = true;
  ASSERT_TRUE(WinterEventManager::ClientActive());
  EXPECT_EQ(VipMarketDatabase::ActiveItems().size(), 2u);
  ASSERT_NE(VipMarketDatabase::FindActive("winter_puzzle_piece_1"), nullptr);
}

TEST(VipCatalogue, TheShippedDefaultsLoadWithoutTheirRetiredEntry) {
  engine::World world;
  auto* vip = VipMarketDatabase::EnsureSceneObject(world);
  ASSERT_NE(vip, nullptr);
  bool puzzle = false;
  for (const auto& d : vip->items) {
    EXPECT_FALSE(MarketDatabase::IsRetired(d.itemId)) << d.itemId;
    puzzle |= d.itemId.starts_with(VipMarketDatabase::PuzzlePrefix);
  }
  EXPECT_TRUE(puzzle);
}

}  // namespace
}  // namespace tdw
