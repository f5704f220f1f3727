#pragma once
// The price of a purchase after the premium and guild discounts, worked out in whole numbers so
// that the window's previews and the server's charge agree for every price staff may set (up
// to 10^12 a unit, 9999 units).
#include <cstdint>

#include "game/market/MarketCurrencyType.h"

namespace tdw {

// `total` with the premium discount (not for coin offers: the total × 9 ÷ 10, rounded up), then
// the guild discount of `guildPercent` (clamped to 0..100: the total × (100 − p) ÷ 100, rounded
// up). A total of 0 or below is returned as it is.
int64_t MarketDiscountedTotal(int64_t total, bool premium, MarketCurrencyType currency, int32_t guildPercent);

}  // namespace tdw
