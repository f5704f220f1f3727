#pragma once
// One market offer: the goods' id, how it is shown, the currency and price of one purchase
// unit and how much of the goods a unit delivers (what that means depends on the kind of
// goods). Authored in the market tables or made at run time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/market/MarketCurrencyType.h"

namespace tdw {

struct MarketItemDefinition {
  std::string itemId;
  std::string displayName;
  std::string icon;  // picture path under data/
  std::string nameKey;
  std::string description;
  std::string descriptionKey;
  MarketCurrencyType currencyType = MarketCurrencyType::Gold;
  int64_t price = 100;
  int32_t amountPerPurchase = 1;
};

// "Gold", "Pearl", "Coin", "Cookie" as the tables write them.
std::optional<MarketCurrencyType> ParseMarketCurrency(std::string_view text);

}  // namespace tdw
