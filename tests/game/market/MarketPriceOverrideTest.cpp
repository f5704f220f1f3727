// Staff price override lines: their form and which line of an id counts.
#include "game/market/MarketPriceOverride.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tdw {
namespace {

TEST(MarketPriceOverride, TheFirstLineOfAnIdDecides) {
  EXPECT_EQ(FormatMarketPriceOverride("ball", 1, 250000, 100), "ball|1|250000|100");
  struct Case {
    std::vector<std::string> lines;
    const char* id;
    bool found;
    MarketCurrencyType currency = MarketCurrencyType::Pearl;
    int64_t price = 0;
    int32_t amount = 1;
  };
  // A currency outside the range moves to its nearest end (9 gives Cookie, -2 gives Gold) and an
  // amount below 1 becomes 1. A price of 0, or a field that is missing or no number, voids the
  // line, and a void first line still hides a good second one. 99999999999 fits the 64-bit price
  // but not the 32-bit amount.
  const std::vector<Case> cases = {
      {{"ball|1|250000|100"}, "ball", true, MarketCurrencyType::Pearl, 250000, 100},
      {{"ball|9|5|0"}, "ball", true, MarketCurrencyType::Cookie, 5, 1},
      {{"ball|-2|5|-7"}, "ball", true, MarketCurrencyType::Gold, 5, 1},
      {{"ball|2| 8 |3|extra"}, "ball", true, MarketCurrencyType::Coin, 8, 3},
      {{"ball|1|0|1"}, "ball", false},
      {{"ball|1|x|1", "ball|1|5|1"}, "ball", false},
      {{"ball|1|5"}, "ball", false},
      {{"ball_big|1|5|1"}, "ball", false},
      {{"ball_big|1|5|1", "ball|2|6|1"}, "ball", true, MarketCurrencyType::Coin, 6, 1},
      {{"ball|1|99999999999|1"}, "ball", true, MarketCurrencyType::Pearl, 99999999999, 1},
      {{"ball|1|5|99999999999"}, "ball", false},
      {{"|1|5|1"}, "", false},
  };
  for (const auto& c : cases) {
    // Names the first line of the failing case, since all the cases share the same checks.
    SCOPED_TRACE(c.lines.front());
    auto o = FindMarketPriceOverride(c.lines, c.id);
    ASSERT_EQ(o.has_value(), c.found);
    if (!o) continue;
    EXPECT_EQ(o->currency, c.currency);
    EXPECT_EQ(o->price, c.price);
    EXPECT_EQ(o->amountPerPurchase, c.amount);
  }
  // Returns the zero-based index of the first line with the id, so 1 and not 2 here, and -1 when
  // no line has it.
  EXPECT_EQ(FindMarketPriceOverrideLine({"a|1|1|1", "b|1|1|1", "b|2|2|2"}, "b"), 1);
  EXPECT_EQ(FindMarketPriceOverrideLine({"a|1|1|1"}, "c"), -1);
}

}  // namespace
}  // namespace tdw
