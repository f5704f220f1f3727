#pragma once
// The market window. Only the VIP coin read-out the wallet drives exists so far.
#include <cstdint>

#include "engine/Component.h"

namespace tdw {

class MarketPanelUI : public engine::Component {
 public:
  void SetVipMarketCoinBalance(int64_t coin) { shownVipCoins = coin; }
  int64_t shownVipCoins = 0;
};

}  // namespace tdw
