#pragma once
// The top bar's read-out of the player's currencies (WalletShown). The bar's widgets come
// with the HUD; until then it keeps the figures it was asked to show and the images of its
// symbols, which the theme kit borrows as currency icons.
#include <cstdint>

#include "engine/Component.h"
#include "game/common/ViewEvent.h"

namespace tdw {

namespace ui {
class Image;
}

class TopCurrencyUI : public engine::Component {
 public:
  void SetCurrencies(int64_t gold, int64_t pearl, int64_t coin) {
    shownGold = gold;
    shownPearl = pearl;
    shownCoin = coin;
  }
  int64_t shownGold = 0, shownPearl = 0, shownCoin = 0;
  // The images showing the gold and pearl symbols (either may be missing).
  ui::Image* goldIcon = nullptr;
  ui::Image* pearlIcon = nullptr;

 protected:
  void Awake() override;
  void OnDestroy() override { wallet_.Reset(); }

 private:
  ViewSubscription wallet_;
};

}  // namespace tdw
