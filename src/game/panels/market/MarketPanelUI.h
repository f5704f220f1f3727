#pragma once
// The market window: four pages behind four tabs (items, auction, black market, VIP), each
// market page a grid of item cards (MarketItemCardUI) filtered by a search text and, on the
// items and black-market pages, by category; the confirmation previews the discounted total
// and sends the purchase. The top bar's "MarketButton" shows and hides it. The VIP coin
// read-out follows the wallet (WalletShown); the deck offers are listed again after the own
// ship's decks changed (DeckMarketChanged); the black market's tab follows the market switch.
// The window's tree and its card template come from data/MarketUI/.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "game/market/MarketItemDefinition.h"
#include "game/panels/market/MarketListing.h"
#include "util/Json.h"
#include "game/panels/hud/TopBarPanel.h"

namespace tdw::engine {
class GameObject;
}

namespace tdw {

namespace ui {
class Button;
class Image;
class InputField;
class ScrollRect;
class Text;
}  // namespace ui
class MarketItemCardUI;

class MarketPanelUI : public engine::Component, public TopBarPanel {
 public:
  enum class Page { Items = 0, Auction = 1, Black = 2, Vip = 3 };
  using Card = MarketItemCardUI;

  // Scene references (any may be missing).
  engine::Handle<engine::GameObject> root;
  engine::Handle<ui::Button> itemsTabButton, auctionTabButton, blackMarketTabButton, vipMarketTabButton, closeButton;
  engine::Handle<engine::GameObject> itemsPage, auctionPage, blackMarketPage, vipMarketPage;
  engine::Handle<engine::GameObject> content, blackMarketContent, vipMarketContent;
  engine::Handle<ui::ScrollRect> itemsScroll, blackMarketScroll;
  // Card templates: the page's own, else cardPrefab.
  std::shared_ptr<const util::Json> cardPrefab, blackMarketCardPrefab, vipMarketCardPrefab;
  engine::Handle<ui::InputField> searchInput, blackMarketSearchInput;
  engine::Handle<engine::GameObject> categoryList, blackMarketCategoryList;
  engine::Handle<ui::Text> categoryTitleText, blackMarketCategoryTitleText;
  engine::Handle<ui::Button> categoryButtonTemplate, blackMarketCategoryButtonTemplate;
  engine::Handle<ui::Text> vipMarketCoinText;
  // The image showing the VIP market's coin symbol (may be missing); the cards' coin icon.
  ui::Image* vipMarketCoinIcon = nullptr;
  engine::Handle<engine::GameObject> confirmPopup;
  engine::Handle<ui::Text> confirmMessageText;
  engine::Handle<ui::Button> confirmYesButton, confirmNoButton;

  // The category filters of the items and black-market pages.
  CategoryMenuState itemsMenu, blackMarketMenu;

  void Show();
  void Hide();
  void Toggle() override;
  std::string_view PanelTypeName() const override { return "MarketPanelUI"; }
  bool IsVisible() const;
  void ShowItemsPage();
  void ShowAuctionPage();
  void ShowBlackMarketPage();
  void ShowVipMarketPage();
  Page CurrentPage() const { return page_; }

  void RefreshActivePage();
  void RefreshItems();
  void RefreshBlackMarketItems();
  void RefreshVipMarketItems();
  void RefreshOpenPageIfVisible();
  void RefreshBlackMarketIfOpen();
  void RefreshVipMarketIfOpen();
  // The deck items change with the own ship's decks: they are listed again 0.05 s and
  // 0.25 s later (the server's values may still be on their way) and the open page is
  // refreshed at 0.3 s.
  void RefreshDeckMarketAfterChange();
  int itemListings = 0;       // RefreshItems calls
  int openPageRefreshes = 0;  // RefreshOpenPageIfVisible calls

  void SetBlackMarketUnlocked(bool unlocked);
  bool BlackMarketUnlocked() const { return blackMarketUnlocked_; }
  void SetVipMarketCoinBalance(int64_t coin);
  int64_t shownVipCoins = 0;

  // The cards of a page's container, in order; the first card showing an offer id.
  static std::vector<Card*> CardsOf(engine::GameObject* container);
  Card* CardOf(std::string_view itemId) const;

  // The category filters (built the first time their page shows; the black market's rows
  // follow the categories its offer holds).
  void BuildCategoryButtons();
  void BuildBlackMarketCategoryButtons();
  void SelectCategory(MarketCategory c);
  void SelectBlackMarketCategory(MarketCategory c);
  void RelabelCategoryMenus();

  // The most units of one purchase: the buyable days of a winter buff in whole units, else 9999.
  int32_t MaxBuyAmountFor(const MarketItemDefinition& item) { return MarketListing::MaxBuyAmountFor(world(), &item); }
  // Offers paid once whatever the amount asked: lookouts, decks and packs.
  static bool PaidOnce(const MarketItemDefinition& offer);
  // Offers a confirmation buys one of: those paid once, designs and the gunner support.
  static bool BoughtOneAtATime(const MarketItemDefinition& offer);
  // The total the server will take for that amount: the local premium discount included, and
  // the local guild's island discount unless the offer is bought in the VIP market.
  static int64_t TotalFor(const MarketItemDefinition& offer, int amount, bool premium, bool vip);
  // The offer's picture: its own, else the one its goods' table gives.
  static std::string IconOf(const MarketItemDefinition& offer);
  static std::string GetCurrencyName(MarketCurrencyType c);
  static std::string FormatNumber(int64_t v);

  // The confirmation of one purchase.
  void OpenConfirm(const MarketItemDefinition& item, int amount, bool isVipItem);
  void ConfirmBuy();
  void CloseConfirm();
  bool ConfirmOpen() const;
  const std::string& PendingItemId() const { return pendingItem_.itemId; }
  int PendingAmount() const { return pendingAmount_; }

  static std::string L(std::string_view key, std::string_view fallback);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowPage(Page page);
  void BuildOrReuseCards(engine::GameObject* parent, const util::Json* cardTemplate, bool isVip);
  void BuildFilter(CategoryMenuState& menu, engine::GameObject* list, ui::Text* title, ui::Button* templateButton,
                   const std::vector<MarketItemDefinition>& offers, bool blackMarket);
  void ShowTicks(CategoryMenuState& menu);
  void WireSearch(ui::InputField* field);
  std::string SearchText(const ui::InputField* field) const;
  ViewSubscription wallet_, decks_, page_sub_, open_, black_, vip_;
  Page page_ = Page::Items;
  bool blackMarketUnlocked_ = false;
  bool opening_ = false;
  bool searchTyping_ = false;
  uint64_t languageSub_ = 0;
  MarketItemDefinition pendingItem_;
  bool pending_ = false;
  int pendingAmount_ = 0;
  int64_t pendingTotal_ = 0;
  // Kept between listings so that relisting an unchanged list allocates nothing.
  std::vector<Card*> scratch_;
  std::vector<const MarketItemDefinition*> listing_;
  std::vector<MarketItemDefinition> copies_;  // the black market's and VIP offers, made per listing
  // Unscaled time of the last winter record request (so the cookie prices read a current balance).
  double lastCookieRequest_ = -1e9;
};

// Builds the market window under its own canvas of the client's game scene (hidden until
// opened) from data/MarketUI/MarketWindow.json.
MarketPanelUI* BuildMarketPanel(engine::World& world);

}  // namespace tdw
