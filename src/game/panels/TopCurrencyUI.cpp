/*
 * Hands gold, pearl and coin of each WalletShown to the top bar, from Awake until OnDestroy.
 */
#include "game/panels/TopCurrencyUI.h"

#include "game/player/PlayerViewEvents.h"

namespace tdw {

void TopCurrencyUI::Awake() {
  wallet_ = ViewEvent<WalletShown>::Subscribe(world(), [this](const WalletShown& e) { SetCurrencies(e.gold, e.pearl, e.coin); });
}

}  // namespace tdw
