/*
 * Puts the player's gold, pearls and coins on screen: Awake turns off clicks on the symbols and
 * amounts and subscribes to the wallet event, whose numbers then pass through SetCurrencies into
 * the texts.
 */
#include "game/panels/hud/TopCurrencyUI.h"

#include "game/panels/hud/BottomPanelUI.h"
#include "game/player/PlayerViewEvents.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace tdw {

void TopCurrencyUI::Awake() {
  // The read-out only shows; clicks go to what lies under it.
  for (ui::Image* img : {goldIcon.Get(), pearlIcon.Get(), coinIcon.Get()})
    if (img) img->raycastTarget = false;
  for (ui::Text* t : {goldText.Get(), pearlText.Get(), coinText.Get()})
    if (t) t->raycastTarget = false;
  wallet_ = ViewEvent<WalletShown>::Subscribe(world(), [this](const WalletShown& e) { SetCurrencies(e.gold, e.pearl, e.coin); });
}

// Leaves the coins as last shown. The numbers are stored even when a text is missing, so shownGold
// and shownPearl follow the latest call.
void TopCurrencyUI::SetCurrencies(int64_t gold, int64_t pearl) {
  shownGold = gold;
  shownPearl = pearl;
  if (auto* t = goldText.Get()) t->text = BottomPanelUI::FormatNumber(gold);
  if (auto* t = pearlText.Get()) t->text = BottomPanelUI::FormatNumber(pearl);
}

void TopCurrencyUI::SetCurrencies(int64_t gold, int64_t pearl, int64_t coin) {
  SetCurrencies(gold, pearl);
  shownCoin = coin;
  if (auto* t = coinText.Get()) t->text = BottomPanelUI::FormatNumber(coin);
}

}  // namespace tdw
