#pragma once
// The top bar's read-out of the player's currencies. The bar's widgets come with the HUD;
// until then it keeps the figures it was asked to show.
#include <cstdint>

#include "engine/Component.h"

namespace tdw {

class TopCurrencyUI : public engine::Component {
 public:
  void SetCurrencies(int64_t gold, int64_t pearl, int64_t coin) {
    shownGold = gold;
    shownPearl = pearl;
    shownCoin = coin;
  }
  int64_t shownGold = 0, shownPearl = 0, shownCoin = 0;
};

}  // namespace tdw
