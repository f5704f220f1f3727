// The market window's purchase confirmation: the previewed total and the purchase command.
#include "engine/GameObject.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/TimedBuffRules.h"
#include "game/market/PlayerMarketBuyerOnline.h"
#include "game/panels/market/MarketItemCardUI.h"
#include "game/panels/market/MarketListing.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/player/PlayerPremiumOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {
namespace {

// Looked up afresh at each use, and null while there is no local player or it lacks the component.
PlayerMarketBuyerOnline* FindLocalBuyer(engine::World& w) {
  auto* lp = net::NetworkClient::For(w).localPlayer();
  return lp ? lp->Owner()->GetComponent<PlayerMarketBuyerOnline>() : nullptr;
}

}  // namespace

// Both tests are needed: a popup that is visible without a pending offer does not count as open.
bool MarketPanelUI::ConfirmOpen() const {
  auto* c = confirmPopup.Get();
  return c && c->activeSelf() && pending_;
}

void MarketPanelUI::OpenConfirm(const MarketItemDefinition& item, int amount, bool isVipItem) {
  // The offer is copied, so ConfirmBuy acts on what was shown even if the caller's list has
  // changed since.
  pendingItem_ = item;
  pending_ = true;
  // The amount is held between 1 and the offer's limit: with a limit of 5, a request for 0 becomes
  // 1 and one for 9 becomes 5. Offers bought singly ignore the request.
  pendingAmount_ = BoughtOneAtATime(item) ? 1 : std::min(std::max(1, amount), MaxBuyAmountFor(item));
  auto* buyer = FindLocalBuyer(world());
  const auto* premium = buyer ? buyer->GetComponent<PlayerPremiumOnline>() : nullptr;
  // Without a local player the total is worked out as for a player without premium.
  pendingTotal_ = TotalFor(item, pendingAmount_, premium && premium->IsPremium(), isVipItem);
  if (auto* t = confirmMessageText.Get())
    t->text = util::Format(L("MARKET_CONFIRM_BUY", "{0} ürününden {1} adet satın almak istiyor musun?"),
                           MarketItemCardUI::GetLocalizedName(&item), pendingAmount_) +
              "\n" + util::Format(L("MARKET_CONFIRM_TOTAL", "Toplam: {0} {1}"), FormatNumber(pendingTotal_), GetCurrencyName(item.currencyType));
  if (auto* c = confirmPopup.Get()) c->SetActive(true);
}

void MarketPanelUI::ConfirmBuy() {
  if (!pending_) {
    CloseConfirm();
    return;
  }
  if (auto* buyer = FindLocalBuyer(world())) {
    int32_t market = MarketListing::MarketOf(pendingItem_);
    // Only the id, the amount and the market are sent; the total in the popup is a preview and is
    // not part of the command.
    buyer->CmdBuyMarketItemFrom(pendingItem_.itemId, pendingAmount_, market);
  }
  // Closing comes after the command because it clears the pending offer the command reads. It also
  // clears pending_, so a second confirmation sends nothing.
  CloseConfirm();
  Invoke([this] { RefreshItems(); }, 0.2);
}

void MarketPanelUI::CloseConfirm() {
  pending_ = false;
  pendingItem_ = {};
  pendingAmount_ = 0;
  pendingTotal_ = 0;
  if (auto* c = confirmPopup.Get()) c->SetActive(false);
}

}  // namespace tdw
