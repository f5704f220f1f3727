#include "game/panels/market/MarketPanelUI.h"

#include "engine/GameObject.h"

#include "game/loadout/BuffViewEvents.h"
#include "game/loadout/LoadoutViewEvents.h"
#include "game/player/PlayerViewEvents.h"

namespace tdw {

void MarketPanelUI::Awake() {
  wallet_ = ViewEvent<WalletShown>::Subscribe(world(), [this](const WalletShown& e) { SetVipMarketCoinBalance(e.coin); });
  decks_ = ViewEvent<DeckMarketChanged>::Subscribe(world(), [this](const DeckMarketChanged&) { RefreshDeckMarketAfterChange(); });
  // Lookout tiers and winter days change what the buy buttons offer.
  page_ = ViewEvent<MarketOpenPageRefresh>::Subscribe(world(), [this](const MarketOpenPageRefresh&) { RefreshOpenPageIfVisible(); });
}

void MarketPanelUI::RefreshDeckMarketAfterChange() {
  Invoke([this] { ListMarketItems(); }, 0.05);
  Invoke([this] { ListMarketItems(); }, 0.25);
  Invoke([this] { RefreshOpenPageIfVisible(); }, 0.3);
}

void MarketPanelUI::Toggle() {
  if (auto* r = root.Get()) r->SetActive(!r->activeSelf());
}

}  // namespace tdw
