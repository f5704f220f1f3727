// The rules of the bot's interface tests that need no world, each as a table of cases.
#include <gtest/gtest.h>

#include "game/panels/bot/BotTestRules.h"

namespace tdw {
namespace {

using namespace BotTestRules;

// Feeds hand-written inputs to the bot's rule functions and compares the returned values, so
// nothing here needs a server, a scene or a frame. Two small builders make a market item and a
// guild search row, and fields they leave alone keep their defaults. The table loops use EXPECT
// and print the case's own id, text or name, so one failing case neither stops nor hides the rest.
MarketItemDefinition Offer(std::string id) {
  MarketItemDefinition d;
  d.itemId = std::move(id);
  return d;
}

TEST(BotTestRules, PurchaseListPutsVipPremiumLastAndSkipsMissingTables) {
  const std::vector<MarketItemDefinition> market{Offer("cannon_iron"), Offer("gold_deck_1")};
  const std::vector<MarketItemDefinition> vip{Offer("starter_pack_captain"), Offer("premium_7"), Offer("winter_puzzle_1"),
                                              Offer("premium_30"), Offer("crystal_pack_small")};
  std::vector<std::string> got;
  // Joining table name and item id lets one comparison check both source and order. The premium
  // items move to the end but keep their order in the table: premium_7 stays ahead of premium_30,
  // which a sort by text would reverse.
  for (const auto& p : PurchaseList(&market, nullptr, &vip)) got.push_back(p.market + ":" + p.item.itemId);
  EXPECT_EQ(got, (std::vector<std::string>{"market:cannon_iron", "market:gold_deck_1", "vip:starter_pack_captain",
                                           "vip:winter_puzzle_1", "vip:crystal_pack_small", "vip:premium_7",
                                           "vip:premium_30"}));
  EXPECT_TRUE(PurchaseList(nullptr, nullptr, nullptr).empty());
}

// The near misses fix how ids are matched: gunner_support counts but gunner_support_2 does not,
// and my_premium shows that "premium" inside an id is not enough.
TEST(BotTestRules, SecondPassLeavesOutTheOneTimeGoods) {
  const struct {
    const char* id;
    bool firstOnly;
  } cases[] = {
      {"gold_deck_3", true},    {"ivory_deck", true},     {"ship_skin_50", true},     {"premium_7", true},
      {"starter_pack_captain", true}, {"gunner_support", true}, {"gunner_support_2", false}, {"cannon_iron", false},
      {"my_premium", false},    {"crystal", false},       {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstPassOnly(c.id), c.firstOnly) << c.id;
}

// Dots are dropped, so "2.500" reads as 2500. Digits of earlier lines must stay out: the "x1"
// above it would otherwise give 12500. Text without a line feed is all last line, so 12 and 34
// join to 1234.
TEST(BotTestRules, ShownPriceReadsTheDigitsOfTheLastLine) {
  const struct {
    const char* text;
    int64_t price;
  } cases[] = {
      {"Bronz Top x1\nToplam: 2.500 Altın", 2500},
      {"Premium 7 Gün x2\n1.250 Coin", 1250},
      {"Satın al? 99 adet\nToplam: bedava", 0},
      {"", 0},
      {"no line feed 12 and 34", 1234},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownPrice(c.text), c.price) << c.text;
}

TEST(BotTestRules, NoticeAfterAPurchase) {
  EXPECT_EQ(NoticeText("Yetersiz bakiye!", "Yetersiz bakiye!"), "(no new message)") << "the same text shown again";
  // The comma turns into a semicolon and the line feed into a space, which keeps the notice in one
  // field of one line.
  EXPECT_EQ(NoticeText("", "Bronz Top x1, eklendi\n-2.500 Altın"), "Bronz Top x1; eklendi -2.500 Altın");
  EXPECT_EQ(NoticeText("old", ""), "");
}

SearchRowView Row(std::string tag, int32_t id, bool twoButtons, bool cancelActive, std::string caption = "Başvur",
                  bool interactable = true) {
  SearchRowView r;
  r.tag = std::move(tag);
  r.guildId = id;
  r.hasCancelButton = twoButtons;
  r.cancelActive = cancelActive;
  r.hasApplyButton = true;
  // Apply shows exactly when cancel does not. A one-button row therefore passes cancelActive as
  // false and is told apart by its caption alone.
  r.applyActive = !cancelActive;
  r.applyInteractable = interactable;
  r.applyCaption = std::move(caption);
  return r;
}

TEST(BotTestRules, DescribeRowsOfTheGuildSearch) {
  const std::string cancel = "İptal Et";
  const struct {
    const char* name;
    std::vector<SearchRowView> rows;
    std::string text;
    // Counted from 0; -1 means no row can be cancelled, and the guild id is then 0.
    int cancelRow;
    int32_t cancelGuild;
  } cases[] = {
      {"no rows", {}, "", -1, 0},
      {"cancel by the cancel button",
       {Row("ABC", 4, true, false), Row("ZZT", 7, true, true)},
       "[ABC id=4 apply-ok] [ZZT id=7 CANCEL apply-blocked]", 1, 7},
      {"cancel by the one button's caption",
       {Row("ZZT", 7, false, false, cancel), Row("QQ", 9, false, false, "Başvur", false)},
       "[ZZT id=7 CANCEL apply-ok] [QQ id=9 apply-blocked]", 0, 7},
      {"the last of several cancel rows",
       {Row("ZZT", 7, true, true), Row("ZZT", 8, false, false, cancel)},
       "[ZZT id=7 CANCEL apply-blocked] [ZZT id=8 CANCEL apply-ok]", 1, 8},
  };
  for (const auto& c : cases) {
    const RowsDescription d = DescribeRows(c.rows, cancel);
    EXPECT_EQ(d.text, c.text) << c.name;
    EXPECT_EQ(d.count, static_cast<int>(c.rows.size())) << c.name;
    EXPECT_EQ(d.cancelRow, c.cancelRow) << c.name;
    EXPECT_EQ(d.cancelGuildId, c.cancelGuild) << c.name;
  }
  const std::vector<SearchRowView> rows{Row("ZZT", 3, true, false), Row("ABC", 5, true, false), Row("ZZT", 6, true, false)};
  EXPECT_EQ(LastGuildWithTag(rows, "ZZT"), 6) << "the last of several matches";
  EXPECT_EQ(LastGuildWithTag(rows, "NOPE"), 0) << "no row with the tag applies to guild 0";
}

TEST(BotTestRules, FreedomShotNamesHoldNoRefusedCharacter) {
  EXPECT_EQ(FreedomShotFileName(3, "Default_topleft"), "freedom_3_Default_topleft.png");
  // A lone "?" becomes "unknown", not the "_" that replacing single characters would give.
  EXPECT_EQ(FreedomShotFileName(1, "?"), "freedom_1_unknown.png") << "the row keeps \"?\", the file says unknown";
  EXPECT_EQ(FreedomShotFileName(2, ""), "freedom_2_unknown.png");
  EXPECT_EQ(FreedomShotFileName(4, "a/b:c*d?e"), "freedom_4_a_b_c_d_e.png") << "one file, no folder";
}

}  // namespace
}  // namespace tdw
