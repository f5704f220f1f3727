#pragma once
// The market window. Only the VIP coin read-out the wallet drives (WalletShown) and the
// image of the VIP coin symbol exist so far.
#include <cstdint>

#include "engine/Component.h"
#include "game/common/ViewEvent.h"

namespace tdw {

namespace ui {
class Image;
}

class MarketPanelUI : public engine::Component {
 public:
  void SetVipMarketCoinBalance(int64_t coin) { shownVipCoins = coin; }
  int64_t shownVipCoins = 0;
  // The image showing the VIP market's coin symbol (may be missing).
  ui::Image* vipMarketCoinIcon = nullptr;

 protected:
  void Awake() override;
  void OnDestroy() override { wallet_.Reset(); }

 private:
  ViewSubscription wallet_;
};

}  // namespace tdw
