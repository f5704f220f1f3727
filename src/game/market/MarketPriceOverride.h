#pragma once
// A staff price override of the black or VIP market, kept as one line of text:
// "<item id>|<currency>|<price>|<amount per purchase>" (decimal numbers, the currency as its
// enumeration value). The first line of an id decides, even when it does not parse.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/market/MarketCurrencyType.h"

namespace tdw {

struct MarketPriceOverride {
  MarketCurrencyType currency = MarketCurrencyType::Pearl;
  int64_t price = 0;
  int32_t amountPerPurchase = 1;
};

std::string FormatMarketPriceOverride(std::string_view itemId, int32_t currency, int64_t price, int32_t amount);

// The override of that id in the list, or none: an empty id, no line of the id, a first line
// with fewer than four fields or a field that is not a number, or a price below 1. The
// currency is brought into Gold..Cookie and the amount raised to at least 1.
std::optional<MarketPriceOverride> FindMarketPriceOverride(const std::vector<std::string>& entries,
                                                           std::string_view itemId);

// One line read as an override (its id field not looked at), with the rules above.
std::optional<MarketPriceOverride> ParseMarketPriceOverride(std::string_view line);

// The index of the first line of that id, or -1.
int FindMarketPriceOverrideLine(const std::vector<std::string>& entries, std::string_view itemId);

}  // namespace tdw
