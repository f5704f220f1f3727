/*
 * Hands the coin figure of each WalletShown to the panel, from Awake until OnDestroy.
 */
#include "game/panels/MarketPanelUI.h"

#include "game/player/PlayerViewEvents.h"

namespace tdw {

void MarketPanelUI::Awake() {
  wallet_ = ViewEvent<WalletShown>::Subscribe(world(), [this](const WalletShown& e) { SetVipMarketCoinBalance(e.coin); });
}

}  // namespace tdw
