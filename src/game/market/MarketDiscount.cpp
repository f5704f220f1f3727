#include "game/market/MarketDiscount.h"

#include <algorithm>

namespace tdw {
namespace {

// total × part ÷ whole rounded up, for 0 <= part <= whole: the quotient and the remainder are
// scaled apart, so nothing exceeds the total.
int64_t ScaledUp(int64_t total, int64_t part, int64_t whole) {
  return total / whole * part + (total % whole * part + whole - 1) / whole;
}

}  // namespace

int64_t MarketDiscountedTotal(int64_t total, bool premium, MarketCurrencyType currency, int32_t guildPercent) {
  if (total <= 0) return total;
  if (premium && currency != MarketCurrencyType::Coin) total = ScaledUp(total, 9, 10);
  const int32_t p = std::clamp(guildPercent, 0, 100);
  if (p != 0) total = ScaledUp(total, 100 - p, 100);
  return total;
}

}  // namespace tdw
