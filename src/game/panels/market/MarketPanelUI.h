#pragma once
// The market window: a page per market (items, black market, VIP), one row per offer of the
// page (picture, name, price and currency, an amount field for offers bought by the unit, a
// buy button), and the confirmation that shows the total and sends the purchase. The top
// bar's "MarketButton" shows and hides it. The VIP coin read-out follows the wallet
// (WalletShown); the deck offers are listed again after the own ship's decks changed
// (DeckMarketChanged); the black market's tab follows the market switch.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "game/market/MarketItemDefinition.h"

namespace tdw::engine {
class GameObject;
}

namespace tdw {

namespace ui {
class Button;
class Image;
class InputField;
class Text;
}  // namespace ui

class MarketPanelUI : public engine::Component {
 public:
  enum class Page { Items = 0, Black = 1, Vip = 2 };

  // The window; shown and hidden by the top bar's button (nothing without it).
  engine::Handle<engine::GameObject> root;
  void Toggle();
  bool IsVisible() const;
  void SetVipMarketCoinBalance(int64_t coin) { shownVipCoins = coin; }
  int64_t shownVipCoins = 0;
  // The image showing the VIP market's coin symbol (may be missing).
  ui::Image* vipMarketCoinIcon = nullptr;

  // The deck items change with the own ship's decks: they are listed again 0.05 s and
  // 0.25 s later (the server's values may still be on their way) and the open page is
  // refreshed at 0.3 s.
  void RefreshDeckMarketAfterChange();
  // Builds the rows of the open page from its market's current offer.
  void ListMarketItems();
  void RefreshOpenPageIfVisible();
  void RefreshBlackMarketIfOpen();
  void RefreshVipMarketIfOpen();
  int itemListings = 0;
  int openPageRefreshes = 0;

  // Pages and the black market's tab.
  engine::Handle<ui::Button> itemsTab, blackTab, vipTab;
  engine::Handle<engine::GameObject> rowsRoot;
  void ShowPage(Page page);
  Page CurrentPage() const { return page_; }
  void SetBlackMarketUnlocked(bool unlocked);
  bool BlackMarketUnlocked() const { return blackUnlocked_; }
  // The market a page's purchases name.
  static int32_t MarketOf(Page page) { return static_cast<int32_t>(page); }
  // The offers a page lists.
  static std::vector<MarketItemDefinition> OffersOf(Page page);

  // One row per offer of the open page.
  struct Row {
    std::string itemId;
    engine::Handle<ui::InputField> amount;  // none for one-time offers
    engine::Handle<ui::Button> buy;
  };
  std::vector<Row> rows;
  const Row* RowOf(std::string_view itemId) const;
  // 1 for an offer bought once (decks, lookouts, packs, designs, services), else the largest
  // amount of one purchase.
  static int MaxBuyAmountFor(const MarketItemDefinition& offer);
  // The total the server will take for that amount (the local premium discount included).
  static int64_t TotalFor(const MarketItemDefinition& offer, int amount, bool premium);

  // The confirmation of one purchase.
  engine::Handle<engine::GameObject> confirmRoot;
  engine::Handle<ui::Text> confirmText;
  engine::Handle<ui::Button> yesButton, noButton;
  void OpenConfirm(const std::string& itemId, int amount);
  void ConfirmBuy();
  void CancelConfirm();
  bool ConfirmOpen() const;
  const std::string& PendingItemId() const { return pendingId_; }
  int PendingAmount() const { return pendingAmount_; }

  static std::string L(std::string_view key, std::string_view fallback);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override {
    wallet_.Reset();
    decks_.Reset();
    page_sub_.Reset();
    open_.Reset();
    black_.Reset();
    vip_.Reset();
  }

 private:
  void BuyClicked(const std::string& itemId);
  ViewSubscription wallet_, decks_, page_sub_, open_, black_, vip_;
  Page page_ = Page::Items;
  Page listedPage_ = Page::Items;
  bool blackUnlocked_ = false;
  std::string pendingId_;
  int pendingAmount_ = 0;
  int32_t pendingMarket_ = 0;
};

// Builds the market window under its own canvas of the client's game scene (hidden until
// opened).
MarketPanelUI* BuildMarketPanel(engine::World& world);

}  // namespace tdw
