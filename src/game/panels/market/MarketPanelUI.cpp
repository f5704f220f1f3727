/*
 * Runs the market window: it builds the window from template data, switches between its four pages
 * and fills the open page's grid with offer cards. BuildMarketPanel sets the part handles, which
 * Start then wires to the buttons and search fields; Awake subscribes to the view events that call
 * for a new listing. Whatever the trigger, a refresh asks MarketListing for the offers, puts
 * pointers to them in listing_ and calls BuildOrReuseCards at once. For the black and VIP pages
 * these point into copies_, which both pages share, so both lists must be refilled together. The
 * static price helpers work out what an amount of an offer costs.
 */
#include "game/panels/market/MarketPanelUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "game/common/ShortNotice.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/DeckDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/shell/LocalizedText.h"
#include "game/data/PirateDatabase.h"
#include "game/data/SailDatabase.h"
#include "game/events/WinterEventManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/loadout/LoadoutViewEvents.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/TimedBuffRules.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/market/MarketDatabase.h"
#include "game/market/MarketDiscount.h"
#include "game/market/PlayerMarketBuyerOnline.h"
#include "game/market/StarterPackDatabase.h"
#include "game/market/VipMarketDatabase.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/market/AuctionPanelUI.h"
#include "game/panels/market/MarketFrameSkin.h"
#include "game/panels/market/MarketItemCardUI.h"
#include "game/panels/market/MarketTree.h"
#include "game/player/PlayerViewEvents.h"
#include "game/shell/AudioManager.h"
#include "game/shell/InputBlocker.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {
namespace {

// A missing name, or an object without the component, gives an empty handle instead of an error,
// so a template may leave parts out; users of the handle test Get() first.
template <typename T>
engine::Handle<T> Part(const MarketTree::Named& named, const char* name) {
  auto it = named.find(name);
  return engine::Handle<T>(it == named.end() ? nullptr : it->second->GetComponent<T>());
}

engine::Handle<engine::GameObject> Object(const MarketTree::Named& named, const char* name) {
  auto it = named.find(name);
  return engine::Handle<engine::GameObject>(it == named.end() ? nullptr : it->second);
}

}  // namespace

std::string MarketPanelUI::L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

std::string MarketPanelUI::FormatNumber(int64_t v) { return LocalizationManager::Amount(v); }

// Any currency without a case of its own is shown as pearls.
std::string MarketPanelUI::GetCurrencyName(MarketCurrencyType c) {
  switch (c) {
    case MarketCurrencyType::Gold:
      return L("CURRENCY_GOLD", "Altın");
    case MarketCurrencyType::Coin:
      return "Coin";
    case MarketCurrencyType::Cookie:
      return L("WINTER_COOKIES", "Kurabiye Adam");
    default:
      return L("CURRENCY_PEARL", "İnci");
  }
}

// The offer's picture, else the picture its goods' table gives.
std::string MarketPanelUI::IconOf(const MarketItemDefinition& d) {
  if (!d.icon.empty()) return d.icon;
  // The first table that knows the id settles the picture, so the order of these lookups matters
  // for an id found in two tables.
  if (const auto* t = CannonDatabase::Instance(); t && t->GetCannon(d.itemId)) return t->GetCannon(d.itemId)->icon;
  if (const auto* t = SailDatabase::Instance(); t && t->GetSail(d.itemId)) return t->GetSail(d.itemId)->icon;
  if (const auto* t = AmmoDatabase::Instance(); t && t->GetAmmo(d.itemId)) return t->GetAmmo(d.itemId)->icon;
  if (const auto* t = HarpoonDatabase::Instance(); t && t->Get(d.itemId)) return t->Get(d.itemId)->icon;
  if (const auto* t = PirateDatabase::Instance(); t && t->GetPirate(d.itemId)) return t->GetPirate(d.itemId)->icon;
  if (const auto* t = ItemDatabase::Instance(); t && t->GetItem(d.itemId)) return t->GetItem(d.itemId)->GetMainIcon();
  // Decks are found by the market id they are sold under, and a deck without a picture is passed
  // over. If nothing matches, the result is an empty name.
  if (const auto* t = DeckDatabase::Instance())
    for (const auto* tier : {&t->gold, &t->elite})
      for (const auto& deck : *tier)
        if (deck.marketItemId == d.itemId && !deck.icon.empty()) return deck.icon;
  return {};
}

// These handlers hold a bare this pointer, so the subscriptions are kept in members and OnDestroy
// must reset each one; a new subscription needs its own Reset there.
void MarketPanelUI::Awake() {
  wallet_ = ViewEvent<WalletShown>::Subscribe(world(), [this](const WalletShown& e) { SetVipMarketCoinBalance(e.coin); });
  decks_ = ViewEvent<DeckMarketChanged>::Subscribe(world(), [this](const DeckMarketChanged&) { RefreshDeckMarketAfterChange(); });
  // Lookout tiers, winter days, redeemed packs and the buyer's answers change what is listed.
  page_sub_ = ViewEvent<MarketOpenPageRefresh>::Subscribe(world(), [this](const MarketOpenPageRefresh&) { RefreshOpenPageIfVisible(); });
  open_ = ViewEvent<BlackMarketOpenShown>::Subscribe(world(), [this](const BlackMarketOpenShown& e) { SetBlackMarketUnlocked(e.open); });
  black_ = ViewEvent<BlackMarketItemsShown>::Subscribe(world(), [this](const BlackMarketItemsShown&) { RefreshBlackMarketIfOpen(); });
  vip_ = ViewEvent<VipMarketItemsShown>::Subscribe(world(), [this](const VipMarketItemsShown&) { RefreshVipMarketIfOpen(); });
}

void MarketPanelUI::Start() {
  MarketFrameSkin::Apply(this);
  if (auto* loc = LocalizationManager::Instance()) {
    // The listeners in Start hold a handle instead of this, and do nothing once the panel is gone.
    engine::Handle<MarketPanelUI> self(this);
    languageSub_ = loc->OnLanguageChanged.Subscribe([self] {
      if (auto* p = self.Get()) p->RelabelCategoryMenus();
    });
  }
  engine::Handle<MarketPanelUI> self(this);
  // One helper ties a button to a member function; a button missing from the template is skipped.
  auto wire = [&](engine::Handle<ui::Button>& h, void (MarketPanelUI::*fn)()) {
    if (auto* b = h.Get()) b->onClick.AddListener([self, fn] {
        if (auto* p = self.Get()) (p->*fn)();
      });
  };
  wire(closeButton, &MarketPanelUI::Hide);
  wire(itemsTabButton, &MarketPanelUI::ShowItemsPage);
  wire(auctionTabButton, &MarketPanelUI::ShowAuctionPage);
  wire(blackMarketTabButton, &MarketPanelUI::ShowBlackMarketPage);
  wire(vipMarketTabButton, &MarketPanelUI::ShowVipMarketPage);
  wire(confirmYesButton, &MarketPanelUI::ConfirmBuy);
  wire(confirmNoButton, &MarketPanelUI::CloseConfirm);
  WireSearch(searchInput.Get());
  // Both pages may share one search field, which then needs wiring only once.
  if (blackMarketSearchInput.Get() != searchInput.Get()) WireSearch(blackMarketSearchInput.Get());
  // Closes a window that is still active at start, unless Start runs inside Show's SetActive;
  // without the opening_ test the window would shut while being opened.
  if (!opening_)
    if (auto* r = root.Get(); r && r->activeSelf()) Hide();
  CloseConfirm();
  // Reads the present state, since a change raised before the panel subscribed would not have
  // reached it. Without the switch, the flag keeps its value.
  if (BlackMarketSwitch::Instance()) blackMarketUnlocked_ = BlackMarketSwitch::IsOpen();
  if (auto* b = blackMarketTabButton.Get()) b->interactable = blackMarketUnlocked_;
}

void MarketPanelUI::OnDestroy() {
  wallet_.Reset();
  decks_.Reset();
  page_sub_.Reset();
  open_.Reset();
  black_.Reset();
  vip_.Reset();
  // An id of 0 means Start made no language subscription, so there is nothing to remove.
  if (auto* loc = LocalizationManager::Instance(); loc && languageSub_) loc->OnLanguageChanged.Unsubscribe(languageSub_);
}

// Old listeners are removed first, so wiring a field twice doesn't list the page twice per
// keystroke. Each change of the text refreshes the page; ending the edit triggers nothing here.
void MarketPanelUI::WireSearch(ui::InputField* field) {
  if (!field) return;
  field->onValueChanged.RemoveAllListeners();
  field->onEndEdit.RemoveAllListeners();
  engine::Handle<MarketPanelUI> self(this);
  field->onValueChanged.AddListener([self](const std::string&) {
    if (auto* p = self.Get()) p->RefreshActivePage();
  });
}

void MarketPanelUI::Update() {
  // The game's keys stay quiet while a search field has the keyboard.
  const bool focused = (searchInput.Get() && searchInput.Get()->isFocused()) ||
                       (blackMarketSearchInput.Get() && blackMarketSearchInput.Get()->isFocused());
  // InputBlocker is told only when the focus changes, not in each frame. Moving straight from one
  // search field to the other leaves the value true and sends nothing.
  if (focused != searchTyping_) {
    searchTyping_ = focused;
    InputBlocker::SetTypingIn(world(), focused);
  }
}

// Without a field the key is empty, and an empty key matches each offer.
std::string MarketPanelUI::SearchText(const ui::InputField* field) const {
  return field ? MarketListing::SearchKey(field->text()) : std::string();
}

// Looks at the whole hierarchy, so an active window under an inactive parent counts as hidden.
bool MarketPanelUI::IsVisible() const {
  auto* r = root.Get();
  return r && r->activeInHierarchy();
}

// Opens on the items page, whichever page was shown last. Without a root nothing happens, not even
// the sound.
void MarketPanelUI::Show() {
  auto* r = root.Get();
  if (!r) return;
  // Activating the root may run Start, which would otherwise hide the window again; the flag is up
  // for just that call.
  opening_ = true;
  r->SetActive(true);
  opening_ = false;
  UIAudioManager::PlayOpen();
  ShowItemsPage();
}

// Only the root is switched off: page_ and the page objects keep their state, so a page can still
// be active by itself while the window is closed.
void MarketPanelUI::Hide() {
  if (auto* r = root.Get()) r->SetActive(false);
  UIAudioManager::PlayClose();
}

void MarketPanelUI::Toggle() {
  auto* r = root.Get();
  if (!r) return;
  if (r->activeSelf())
    Hide();
  else
    Show();
}

void MarketPanelUI::ShowPage(Page page) {
  // A locked black market is refused before anything changes, so the present page, its tab and an
  // open confirmation stay as they were.
  if (page == Page::Black && !blackMarketUnlocked_) {
    ViewEvent<ShortNotice>::Raise(world(), {L("MARKET_BLACKMARKET_LOCKED", "🔒 Karaborsa şu an kilitli.")});
    return;
  }
  page_ = page;
  // A confirmation belongs to the page it was opened on, so it is closed before the switch.
  CloseConfirm();
  for (auto* h : {&itemsPage, &auctionPage, &blackMarketPage, &vipMarketPage})
    if (auto* p = h->Get()) p->SetActive(false);
  // Both arrays are indexed by the Page value, so their order must follow the enum; a new page
  // needs an entry in each, and in the loop above.
  engine::Handle<engine::GameObject>* pages[] = {&itemsPage, &auctionPage, &blackMarketPage, &vipMarketPage};
  engine::Handle<ui::Button>* tabs[] = {&itemsTabButton, &auctionTabButton, &blackMarketTabButton, &vipMarketTabButton};
  const auto i = static_cast<size_t>(page);
  if (auto* p = pages[i]->Get()) p->SetActive(true);
  MarketFrameSkin::SetActiveTab(this, tabs[i]->Get());
  // The category rows are built before the offers are listed, because the filter treats categories
  // without a row differently once rows exist. The auction page has no cards to fill here.
  switch (page) {
    case Page::Items:
      BuildCategoryButtons();
      RefreshItems();
      break;
    case Page::Black:
      BuildBlackMarketCategoryButtons();
      RefreshBlackMarketItems();
      break;
    case Page::Vip:
      RefreshVipMarketItems();
      break;
    case Page::Auction:
      break;
  }
}

void MarketPanelUI::ShowItemsPage() { ShowPage(Page::Items); }
void MarketPanelUI::ShowAuctionPage() { ShowPage(Page::Auction); }
void MarketPanelUI::ShowBlackMarketPage() { ShowPage(Page::Black); }
void MarketPanelUI::ShowVipMarketPage() { ShowPage(Page::Vip); }

// Asks both page_ and the page object, and falls back to the items page if they disagree. While
// the auction page is open, the hidden items grid is therefore the one refreshed.
void MarketPanelUI::RefreshActivePage() {
  if (auto* p = blackMarketPage.Get(); p && p->activeSelf() && page_ == Page::Black)
    RefreshBlackMarketItems();
  else if (auto* v = vipMarketPage.Get(); v && v->activeSelf() && page_ == Page::Vip)
    RefreshVipMarketItems();
  else
    RefreshItems();
}

// The counter goes up even if a missing part ends the call early. The items page lists the
// catalogue's own definitions, so unlike the other two pages it copies no offers.
void MarketPanelUI::RefreshItems() {
  ++itemListings;
  if (!content.Get() || !cardPrefab || !MarketDatabase::Instance()) return;
  MarketListing::ItemsPageInto(world(), SearchText(searchInput.Get()), itemsMenu, listing_);
  BuildOrReuseCards(content.Get(), cardPrefab.get(), false);
}

void MarketPanelUI::RefreshBlackMarketItems() {
  // The black market uses its own card template if there is one, else the common one.
  const util::Json* templ = blackMarketCardPrefab ? blackMarketCardPrefab.get() : cardPrefab.get();
  if (!blackMarketContent.Get() || !BlackMarketDatabase::Instance() || !templ) return;
  // While the winter event runs, the cookie balance behind cookie-priced offers is asked for
  // again at most every 5 s.
  if (auto* winter = WinterEventManager::Instance(); winter && WinterEventManager::ClientActive()) {
    const double now = world().time().unscaledTime;
    // With a request sent at 100 s, a refresh at 104 s sends none and one at 105.5 s does.
    // Unscaled time keeps the wait independent of the game's time scale.
    if (now - lastCookieRequest_ > 5.0) {
      lastCookieRequest_ = now;
      winter->CmdRequestState();
    }
  }
  // Rows follow the categories the offer holds now: one that entered later gets its row.
  BuildBlackMarketCategoryButtons();
  // Without a search field of its own, the page follows the common one.
  const ui::InputField* search = blackMarketSearchInput.Get() ? blackMarketSearchInput.Get() : searchInput.Get();
  // Assigning copies_ frees the offers listing_ may still point to, so listing_ is cleared and
  // filled again before anything reads it.
  copies_ = MarketListing::BlackMarketPage(world(), SearchText(search), blackMarketMenu);
  listing_.clear();
  for (const auto& d : copies_) listing_.push_back(&d);
  BuildOrReuseCards(blackMarketContent.Get(), templ, false);
}

void MarketPanelUI::RefreshVipMarketItems() {
  const util::Json* templ = vipMarketCardPrefab ? vipMarketCardPrefab.get() : cardPrefab.get();
  if (!vipMarketContent.Get() || !VipMarketDatabase::Instance() || !templ) return;
  // The same pairing as on the black market page: copies_ first, then the pointers into it. No
  // category menu is passed, as this page has no filter.
  copies_ = MarketListing::VipPage(world(), SearchText(searchInput.Get()));
  listing_.clear();
  for (const auto& d : copies_) listing_.push_back(&d);
  BuildOrReuseCards(vipMarketContent.Get(), templ, true);
}

// The counter also counts calls made while the window is closed, when nothing is listed.
void MarketPanelUI::RefreshOpenPageIfVisible() {
  ++openPageRefreshes;
  if (IsVisible()) RefreshActivePage();
}

// Needs the page to be visible in the hierarchy, so a closed window is left alone; ShowPage lists
// the offers again when the page is next opened.
void MarketPanelUI::RefreshBlackMarketIfOpen() {
  if (auto* p = blackMarketPage.Get(); p && p->activeInHierarchy()) RefreshBlackMarketItems();
}

void MarketPanelUI::RefreshVipMarketIfOpen() {
  // Also while the window is closed: the page object alone decides.
  if (auto* p = vipMarketPage.Get(); p && p->activeSelf()) RefreshVipMarketItems();
}

// The first two passes list the items page whether or not it is open; the last lists the open
// page, and only if the window is visible. A pass that finds the same offers keeps the cards and
// just refreshes their prices.
void MarketPanelUI::RefreshDeckMarketAfterChange() {
  Invoke([this] { RefreshItems(); }, 0.05);
  Invoke([this] { RefreshItems(); }, 0.25);
  Invoke([this] { RefreshOpenPageIfVisible(); }, 0.3);
}

void MarketPanelUI::SetBlackMarketUnlocked(bool unlocked) {
  blackMarketUnlocked_ = unlocked;
  if (auto* b = blackMarketTabButton.Get()) b->interactable = unlocked;
  // Locking the market while its page is active moves the window to the items page. The test uses
  // the page's own state, so this also happens while the window is closed.
  if (!unlocked)
    if (auto* p = blackMarketPage.Get(); p && p->activeSelf()) ShowItemsPage();
}

// The balance is kept even if the window has no text to show it.
void MarketPanelUI::SetVipMarketCoinBalance(int64_t coin) {
  shownVipCoins = coin;
  if (auto* t = vipMarketCoinText.Get()) t->text = FormatNumber(coin);
}

// Inactive children are left out, as they aren't part of the listing shown.
std::vector<MarketItemCardUI*> MarketPanelUI::CardsOf(engine::GameObject* container) {
  std::vector<MarketItemCardUI*> out;
  if (!container) return out;
  for (auto* child : container->children())
    if (child->activeSelf())
      if (auto* c = child->GetComponent<MarketItemCardUI>()) out.push_back(c);
  return out;
}

// Searches only grids visible in the hierarchy, so an id sold in two markets gives the card on the
// open page. Null if no visible card has the id.
MarketItemCardUI* MarketPanelUI::CardOf(std::string_view itemId) const {
  for (const auto* h : {&content, &blackMarketContent, &vipMarketContent}) {
    auto* container = h->Get();
    if (!container || !container->activeInHierarchy()) continue;
    for (auto* c : CardsOf(container))
      if (c->Item().itemId == itemId) return c;
  }
  return nullptr;
}

// Makes the grid show exactly the offers in listing_, in that order. Keeping the cards when
// nothing changed preserves the amounts typed into them; any difference in number, order or
// content rebuilds the whole grid.
void MarketPanelUI::BuildOrReuseCards(engine::GameObject* parent, const util::Json* cardTemplate, bool isVip) {
  const std::vector<const MarketItemDefinition*>& offers = listing_;
  // Cards are reused when every active child is a card and they show these very offers in order.
  scratch_.clear();
  bool reusable = true;
  for (auto* child : parent->children()) {
    if (!child->activeSelf()) continue;
    auto* card = child->GetComponent<MarketItemCardUI>();
    if (!card) {
      reusable = false;
      break;
    }
    scratch_.push_back(card);
  }
  // An empty grid is never reused. An empty listing also fails this test, so the last cards are
  // removed below when no offer is left.
  if (reusable && !scratch_.empty() && scratch_.size() == offers.size()) {
    bool same = true;
    for (size_t i = 0; i < offers.size() && same; ++i) same = MarketListing::SameOffer(scratch_[i]->Item(), *offers[i]);
    if (same) {
      // The offers are the same, but discounts may have changed, so price and total are worked out
      // again.
      for (auto* card : scratch_) card->RefreshState();
      return;
    }
  }
  // Works on a copy of the child list, because destroying a child changes the parent's own list.
  // Inactive children are removed too.
  const std::vector<engine::GameObject*> old = parent->children();
  for (auto* child : old) {
    child->SetActive(false);
    world().DestroyImmediate(child);
  }
  // Four columns of 184 with three gaps of 8 take 760 units of width; a wider card or a fifth
  // column needs a wider grid.
  if (auto* grid = parent->GetComponent<ui::GridLayoutGroup>()) {
    grid->cellSize = {MarketItemCardUI::CardW, MarketItemCardUI::CardH};
    grid->spacing = {8, 12};
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 4;
    grid->childAlignment = ui::TextAnchor::UpperCenter;
    grid->padding = {0, 0, 6, 6};
  }
  for (const MarketItemDefinition* d : offers) {
    const MarketItemDefinition& offer = *d;
    MarketTree::Named parts;
    engine::GameObject* go = MarketTree::Build(world(), *cardTemplate, parent, parts);
    // An offer whose card can't be built is skipped. The grid then holds fewer cards than offers,
    // so the next refresh fails the size test and tries again.
    if (!go) continue;
    go->SetName("Card_" + offer.itemId);
    auto* card = go->AddComponent<MarketItemCardUI>();
    card->icon = Part<ui::Image>(parts, "Icon");
    card->nameText = Part<ui::Text>(parts, "Name");
    card->priceText = Part<ui::Text>(parts, "Price");
    card->amountInput = Part<ui::InputField>(parts, "Amount");
    card->minusButton = Part<ui::Button>(parts, "Minus");
    card->plusButton = Part<ui::Button>(parts, "Plus");
    // The button is named after the offer, for example "Buy_crystal", so cards built from one
    // template can be told apart by their parts.
    if (auto buy = Part<ui::Button>(parts, "Buy"); buy.Get()) {
      buy.Get()->Owner()->SetName("Buy_" + offer.itemId);
      card->buyButton = buy;
    }
    if (auto* a = card->amountInput.Get()) a->Owner()->SetName("Amount_" + offer.itemId);
    card->tooltipTrigger = engine::Handle<ItemTooltipTrigger>(go->AddComponent<ItemTooltipTrigger>());
    // Setup comes last, once the part handles, the tooltip trigger and the names are in place.
    card->Setup(offer, this, isVip);
  }
}

// Goods whose price doesn't grow with the amount. Packs are recognised through their table, so
// without it a pack id isn't counted here.
bool MarketPanelUI::PaidOnce(const MarketItemDefinition& offer) {
  const std::string& id = offer.itemId;
  const auto* packs = StarterPackDatabase::Instance();
  return LookoutTierForItem(id) >= 1 || PlayerDeckOnline::IsSpecialDeckItem(id) || id.starts_with("gold_deck_") ||
         id.starts_with("elite_deck_") || (packs && packs->GetPack(id));
}

// Wider than PaidOnce: designs and "gunner_support" are bought singly too, yet TotalFor still
// applies discounts to them.
bool MarketPanelUI::BoughtOneAtATime(const MarketItemDefinition& offer) {
  return PaidOnce(offer) || offer.itemId.starts_with("ship_skin_") || offer.itemId == "gunner_support";
}

// The total for an amount, by the first rule that fits. The one-price goods must be tested first,
// since the later rules would multiply some of them by the amount.
int64_t MarketPanelUI::TotalFor(const MarketItemDefinition& offer, int amount, bool premium, bool vip) {
  const std::string& id = offer.itemId;
  // Lookouts, decks and packs cost their price once, undiscounted.
  if (PaidOnce(offer)) return offer.price;
  // Crystals, winter buffs and cookie ammunition cost their price per unit, undiscounted.
  if (id == "crystal" || WinterBuffForItem(id) != WinterBuff::None || !PlayerMarketBuyerOnline::CookieAmmoIdForItem(id).empty())
    return offer.price * amount;
  // A design ignores the amount: at a price of 100 and an amount of 3 it counts 100, where an
  // ordinary item counts 300.
  const int64_t total = id.starts_with("ship_skin_") ? offer.price : offer.price * amount;
  // The discount is taken from the whole sum, not unit by unit. VIP offers get no guild discount,
  // but the premium flag is still passed on.
  return MarketDiscountedTotal(total, premium, offer.currencyType, vip ? 0 : PlayerGuildOnline::LocalMarketDiscountPercent());
}

// Builds the window once per world; a later call returns the panel already there, found even while
// inactive.
MarketPanelUI* BuildMarketPanel(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.FindObjectOfType<MarketPanelUI>(true)) return existing;
  ui::Canvas* canvas = ui::CreateCanvas(world, "MarketCanvas", 55);
  engine::GameObject* host = &canvas->gameObject();
  // The panel sits on the canvas object and not on the window, so hiding the window doesn't switch
  // off the panel's own object.
  auto* panel = host->AddComponent<MarketPanelUI>();
  const auto tree = MarketTree::Load(world, "MarketUI/MarketWindow.json");
  const util::Json* window = tree ? util::FindMember(*tree, "window") : nullptr;
  if (!window) return panel;  // a world without the window's data: a window without parts
  MarketTree::Named n;
  engine::GameObject* w = MarketTree::Build(world, *window, host, n);
  // The card template is copied into shared storage of its own, because the panel needs it for
  // later refreshes, after the local tree is gone. Without a card entry cardPrefab stays null and
  // the items page lists nothing.
  if (const util::Json* card = util::FindMember(*tree, "card")) panel->cardPrefab = std::make_shared<const util::Json>(*card);
  panel->root = engine::Handle<engine::GameObject>(w);
  panel->itemsTabButton = Part<ui::Button>(n, "ItemsTab");
  panel->auctionTabButton = Part<ui::Button>(n, "AuctionTab");
  panel->blackMarketTabButton = Part<ui::Button>(n, "BlackMarketTab");
  panel->vipMarketTabButton = Part<ui::Button>(n, "VipTab");
  panel->closeButton = Part<ui::Button>(n, "MarketClose");
  panel->itemsPage = Object(n, "ItemsPage");
  panel->auctionPage = Object(n, "AuctionPage");
  // The auction page fills itself from the same named parts and its own row template, apart from
  // the card grids.
  BuildAuctionPage(panel->auctionPage.Get(), n, util::FindMember(*tree, "auctionRow"));
  panel->blackMarketPage = Object(n, "BlackMarketPage");
  panel->vipMarketPage = Object(n, "VipMarketPage");
  panel->content = Object(n, "ItemsContent");
  panel->blackMarketContent = Object(n, "BlackMarketContent");
  panel->vipMarketContent = Object(n, "VipMarketContent");
  panel->itemsScroll = Part<ui::ScrollRect>(n, "ItemsScroll");
  panel->blackMarketScroll = Part<ui::ScrollRect>(n, "BlackMarketScroll");
  panel->searchInput = Part<ui::InputField>(n, "SearchInput");
  panel->blackMarketSearchInput = Part<ui::InputField>(n, "BlackMarketSearchInput");
  panel->categoryList = Object(n, "CategoryList");
  panel->categoryTitleText = Part<ui::Text>(n, "CategoryTitle");
  panel->categoryButtonTemplate = Part<ui::Button>(n, "CategoryButtonTemplate");
  panel->blackMarketCategoryList = Object(n, "BlackMarketCategoryList");
  panel->blackMarketCategoryTitleText = Part<ui::Text>(n, "BlackMarketCategoryTitle");
  panel->blackMarketCategoryButtonTemplate = Part<ui::Button>(n, "BlackMarketCategoryButtonTemplate");
  panel->vipMarketCoinText = Part<ui::Text>(n, "VipCoinText");
  panel->vipMarketCoinIcon = Part<ui::Image>(n, "VipCoinIcon").Get();
  panel->confirmPopup = Object(n, "MarketConfirm");
  panel->confirmMessageText = Part<ui::Text>(n, "ConfirmText");
  panel->confirmYesButton = Part<ui::Button>(n, "ConfirmYes");
  panel->confirmNoButton = Part<ui::Button>(n, "ConfirmNo");
  // The tabs and the question's answers keep their texts in the language shown.
  const std::pair<const char*, const char*> kept[] = {{"ItemsTab", "MARKET_TAB_ITEMS"}, {"AuctionTab", "MARKET_TAB_AUCTION"},
                                                      {"BlackMarketTab", "MARKET_TAB_BLACK"}, {"VipTab", "MARKET_TAB_VIP"},
                                                      {"ConfirmYes", "MARKET_YES"}, {"ConfirmNo", "MARKET_NO"}};
  // Each label is tied to its text key together with the text the template gave it. Parts missing
  // from the template, or without a text, are skipped.
  for (const auto& [part, key] : kept)
    if (auto* go = Object(n, part).Get())
      if (auto* t = go->GetComponentInChildren<ui::Text>(true)) LocalizedText::Keep(t, key, t->text);
  // The window starts closed and waits for Show. If it could not be built, root is empty and Show
  // does nothing.
  if (w) w->SetActive(false);
  return panel;
}

}  // namespace tdw
