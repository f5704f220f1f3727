#pragma once
// The market window. Only the VIP coin read-out the wallet drives (WalletShown), the image
// of the VIP coin symbol and the re-listing after the own ship's decks changed
// (DeckMarketChanged) exist so far.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"

namespace tdw::engine {
class GameObject;
}

namespace tdw {

namespace ui {
class Image;
}

class MarketPanelUI : public engine::Component {
 public:
  // The window; shown and hidden by the top bar's button (nothing without it).
  engine::Handle<engine::GameObject> root;
  void Toggle();
  void SetVipMarketCoinBalance(int64_t coin) { shownVipCoins = coin; }
  int64_t shownVipCoins = 0;
  // The image showing the VIP market's coin symbol (may be missing).
  ui::Image* vipMarketCoinIcon = nullptr;

  // The deck items change with the own ship's decks: they are listed again 0.05 s and
  // 0.25 s later (the server's values may still be on their way) and the open page is
  // refreshed at 0.3 s.
  void RefreshDeckMarketAfterChange();
  // The catalogue comes with the market; until then listings and page refreshes are counted.
  void ListMarketItems() { ++itemListings; }
  void RefreshOpenPageIfVisible() { ++openPageRefreshes; }
  int itemListings = 0;
  int openPageRefreshes = 0;

 protected:
  void Awake() override;
  void OnDestroy() override {
    wallet_.Reset();
    decks_.Reset();
    page_.Reset();
  }

 private:
  ViewSubscription wallet_, decks_, page_;
};

}  // namespace tdw
