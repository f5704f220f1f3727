#pragma once
// The currencies market offers are priced in. Gold, pearls and coins are wallet currencies;
// cookies are the winter event's. The numbers are stored and sent.
#include <cstdint>

namespace tdw {

enum class MarketCurrencyType : int32_t { Gold = 0, Pearl = 1, Coin = 2, Cookie = 3 };

}  // namespace tdw
