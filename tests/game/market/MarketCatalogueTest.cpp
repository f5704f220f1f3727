// The normal market's catalogue: retired ids leave the scene list only, extras come in
// file-name order after it without repeating an id, a broken offer stops the table naming file
// and member; the shipped market sells its cannons, sails and ammunition for gold, with the
// cheapest cannon and round shot within reach of a new account.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/World.h"
#include "game/market/MarketDatabase.h"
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
