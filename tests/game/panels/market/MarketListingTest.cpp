// What the market window lists on a logged-in client of the real server: the offers' filter
// categories, the one-time offers, the most units of one purchase, the next gold and elite
// deck only (following the own deck count), the search text and the market an offer names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/guild/PlayerGuildOnline.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/market/MarketDiscount.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/market/MarketDatabase.h"
#include "game/market/MarketModule.h"
#include "game/market/VipMarketDatabase.h"
#include "game/panels/market/MarketListing.h"
#include "game/panels/market/MarketPanelUI.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

using namespace MarketListing;

const MarketItemDefinition* Shipped(std::string_view id) {
  for (const auto& d : MarketDatabase::Instance()->items)
    if (d.itemId == id) return &d;
  return nullptr;
}

std::vector<std::string> DeckIds(const std::vector<MarketItemDefinition>& offers) {
  std::vector<std::string> ids;
  for (const auto& d : offers)
    if (d.itemId.starts_with("gold_deck_") || d.itemId.starts_with("elite_deck_")) ids.push_back(d.itemId);
  return ids;
}

TEST(MarketListing, ClassesAndListsTheShippedOffersForTheOwnShip) {
  test::PlayerWorld w;
  auto& c = w.AddClient(51, [](engine::World& cw) { MarketModule::InstallClientScene(cw); });
  engine::World& client = *c.world;
  {
    engine::World::Scope scope(client);
    ASSERT_NE(MarketDatabase::Instance(), nullptr);
    struct Case {
      const char* id;
      MarketCategory category;
      bool oneTime;
    };
    using M = MarketCategory;
    for (const Case& k : std::vector<Case>{{"gold_deck_3", M::Deck, false},     {"ivory_deck", M::Deck, true},
                                           {"ship_skin_50", M::Design, true},   {"premium_30", M::Pack, false},
                                           {"pirate_deckhand", M::Pirate, false}, {"ball", M::Ammo, false},
                                           {"cannon_bronze", M::Cannon, false}, {"sail_silk", M::Sail, false},
                                           {"harpoon_basic", M::Harpoon, false}, {"lookout_gold", M::Other, true},
                                           {"healing_potion", M::Other, false}}) {
      const auto* d = Shipped(k.id);
      ASSERT_NE(d, nullptr) << k.id;
      EXPECT_EQ(GetCategory(d), k.category) << k.id;
      EXPECT_EQ(IsOneTimeItem(d), k.oneTime) << k.id;
    }
    MarketItemDefinition pack;
    pack.itemId = "skin_pack_ankara";
    EXPECT_EQ(GetCategory(&pack), M::Design) << "a design before a pack";
    pack.itemId = "starter_pack_captain";
    EXPECT_EQ(GetCategory(&pack), M::Pack);
    EXPECT_TRUE(IsOneTimeItem(&pack));
    EXPECT_EQ(GetCategory(nullptr), M::Other);
    EXPECT_FALSE(IsOneTimeItem(nullptr));

    // A winter buff allows the buyable days in whole units; everything else 9999.
    EXPECT_EQ(MaxBuyAmountFor(client, Shipped("ball")), 9999);
    MarketItemDefinition buff = BlackMarketDatabase::DefaultItems().front();
    ASSERT_EQ(buff.itemId, "polished_muzzles_pearl");
    EXPECT_EQ(MaxBuyAmountFor(client, &buff), 14);
    buff.amountPerPurchase = 4;
    EXPECT_EQ(MaxBuyAmountFor(client, &buff), 3);

    // A new ship sees the first gold and elite deck only; the filter and the search narrow.
    EXPECT_EQ(DeckIds(ItemsPage(client, {}, {})), (std::vector<std::string>{"gold_deck_1", "elite_deck_1"}));
    CategoryMenuState cannons{{M::Cannon}};
    const auto listed = ItemsPage(client, SearchKey("  BRONZ "), cannons);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].itemId, "cannon_bronze");
    EXPECT_TRUE(ItemsPage(client, SearchKey("bronz"), CategoryMenuState{{M::Sail}}).empty());

    // The market each definition names.
    EXPECT_EQ(MarketOf(*Shipped("cannon_bronze")), 0);
    EXPECT_EQ(MarketOf(BlackMarketDatabase::ActiveItems().front()), 1);
    EXPECT_EQ(MarketOf(VipMarketDatabase::ActiveItems().front()), 2);
    MarketItemDefinition repriced = *Shipped("cannon_bronze");
    repriced.price += 1;
    EXPECT_EQ(MarketOf(repriced), -1) << "another definition of the id";
  }
  // Two gold decks owned: the third is next.
  test::Part<PlayerDeckOnline>(w.ServerShipOf(c))->ownedDeckCount = 2;
  w.Sync();
  engine::World::Scope scope(client);
  EXPECT_EQ(DeckIds(ItemsPage(client, {}, {})), (std::vector<std::string>{"gold_deck_3", "elite_deck_1"}));
}

// The window's preview is what the server takes: the local guild's island discount outside
// the VIP market only, and none on crystals whatever the premium.
TEST(MarketListing, ThePreviewTakesTheGuildDiscountOutsideTheVipMarketAndNoneOnCrystals) {
  test::PlayerWorld w;
  auto& c = w.AddClient(52, [](engine::World& cw) { MarketModule::InstallClientScene(cw); });
  auto* guild = test::Part<PlayerGuildOnline>(w.ServerShipOf(c));
  ASSERT_TRUE(w.StepUntil([&] { return guild->guildDataLoaded; }));
  {
    engine::World::Scope scope(w.world());
    guild->guildId = 7;
    guild->guildMarketDiscountPercent = 10;
  }
  w.Sync();
  engine::World::Scope scope(*c.world);
  ASSERT_EQ(PlayerGuildOnline::LocalMarketDiscountPercent(), 10);
  const MarketItemDefinition* cannon = Shipped("cannon_bronze");
  ASSERT_NE(cannon, nullptr);
  const int64_t plain = cannon->price * 10;
  EXPECT_EQ(MarketPanelUI::TotalFor(*cannon, 10, false, false), MarketDiscountedTotal(plain, false, cannon->currencyType, 10));
  EXPECT_LT(MarketPanelUI::TotalFor(*cannon, 10, false, false), plain);
  EXPECT_EQ(MarketPanelUI::TotalFor(*cannon, 10, false, true), plain) << "no guild discount on the VIP page";
  MarketItemDefinition crystal;
  crystal.itemId = "crystal";
  crystal.price = 100;
  crystal.currencyType = MarketCurrencyType::Pearl;
  EXPECT_EQ(MarketPanelUI::TotalFor(crystal, 3, true, false), 300);
}

}  // namespace
}  // namespace tdw
