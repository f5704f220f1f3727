#pragma once
// The top bar's read-out of gold, pearls and coins (WalletShown), written with thousands
// groups separated by points. The market's theme kit borrows its symbols as currency icons.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"

namespace tdw {

namespace ui {
class Image;
class Text;
}  // namespace ui

class TopCurrencyUI : public engine::Component {
 public:
  static constexpr const char* kObjectName = "TopCurrency";

  engine::Handle<ui::Image> goldIcon, pearlIcon, coinIcon;
  engine::Handle<ui::Text> goldText, pearlText, coinText;
  int64_t shownGold = 0, shownPearl = 0, shownCoin = 0;

  // The spy feature refreshes gold and pearls; the wallet all three.
  void SetCurrencies(int64_t gold, int64_t pearl);
  void SetCurrencies(int64_t gold, int64_t pearl, int64_t coin);

 protected:
  void Awake() override;
  void OnDestroy() override { wallet_.Reset(); }

 private:
  ViewSubscription wallet_;
};

}  // namespace tdw
