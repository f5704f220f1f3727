#include "game/panels/market/MarketPanelUI.h"

#include <algorithm>
#include <unordered_map>

#include "engine/GameObject.h"
#include "game/data/LocalizationManager.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/PirateDatabase.h"
#include "game/data/SailDatabase.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/loadout/LoadoutViewEvents.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/TimedBuffRules.h"
#include "game/market/MarketDiscount.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/market/MarketDatabase.h"
#include "game/market/PlayerMarketBuyerOnline.h"
#include "game/market/StarterPackDatabase.h"
#include "game/market/VipMarketDatabase.h"
#include "game/panels/common/MarketSkin.h"
#include "game/panels/market/MarketListing.h"
#include "game/panels/common/SocialUi.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerViewEvents.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/NumberFormat.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

using render::Color;
using ui::RectTransform;

constexpr int kColumns = 3;
constexpr int kRowsPerColumn = 16;
constexpr float kRowW = 340, kRowH = 26, kWindowW = 1080, kWindowH = 600;

template <typename T>
T* LocalPart(engine::World& w) {
  auto* lp = net::NetworkClient::For(w).localPlayer();
  return lp ? lp->Owner()->GetComponent<T>() : nullptr;
}

RectTransform* Box(engine::World& w, const std::string& name, engine::GameObject* parent, engine::Vec2 pos, engine::Vec2 size) {
  auto* rt = RectTransform::Of(ui::CreateUiObject(w, name, parent));
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

ui::Text* Label(engine::World& w, const std::string& name, engine::GameObject* parent, engine::Vec2 pos, engine::Vec2 size,
                int fontSize, Color color, ui::TextAnchor align = ui::TextAnchor::MiddleLeft) {
  auto* t = Box(w, name, parent, pos, size)->gameObject().AddComponent<ui::Text>();
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = align;
  t->raycastTarget = false;
  return t;
}

ui::Button* MakeButton(engine::World& w, const std::string& name, engine::GameObject* parent, engine::Vec2 pos,
                       engine::Vec2 size, Color color, const std::string& text, int fontSize = 15) {
  auto* rt = Box(w, name, parent, pos, size);
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  img->color = color;
  auto* b = rt->gameObject().AddComponent<ui::Button>();
  b->targetGraphic = img;
  auto* label = Label(w, "Label", &rt->gameObject(), {0, 0}, size, fontSize, Color(0.95f, 0.90f, 0.80f, 1), ui::TextAnchor::MiddleCenter);
  label->enableWordWrapping = false;
  label->text = text;
  return b;
}

const MarketItemDefinition* FindOffer(const std::vector<MarketItemDefinition>& list, std::string_view id) {
  for (const auto& d : list)
    if (d.itemId == id) return &d;
  return nullptr;
}

std::string CurrencyName(MarketCurrencyType c) {
  switch (c) {
    case MarketCurrencyType::Gold:
      return MarketPanelUI::L("MARKET_CURRENCY_GOLD", "Altın");
    case MarketCurrencyType::Pearl:
      return MarketPanelUI::L("MARKET_CURRENCY_PEARL", "İnci");
    case MarketCurrencyType::Coin:
      return MarketPanelUI::L("MARKET_CURRENCY_COIN", "Coin");
    default:
      return MarketPanelUI::L("MARKET_CURRENCY_COOKIE", "Kurabiye Adam");
  }
}

// The offer's picture, else the picture its goods' table gives.
std::string IconOf(const MarketItemDefinition& d) {
  if (!d.icon.empty()) return d.icon;
  if (const auto* t = CannonDatabase::Instance(); t && t->GetCannon(d.itemId)) return t->GetCannon(d.itemId)->icon;
  if (const auto* t = SailDatabase::Instance(); t && t->GetSail(d.itemId)) return t->GetSail(d.itemId)->icon;
  if (const auto* t = AmmoDatabase::Instance(); t && t->GetAmmo(d.itemId)) return t->GetAmmo(d.itemId)->icon;
  if (const auto* t = HarpoonDatabase::Instance(); t && t->Get(d.itemId)) return t->Get(d.itemId)->icon;
  if (const auto* t = PirateDatabase::Instance(); t && t->GetPirate(d.itemId)) return t->GetPirate(d.itemId)->icon;
  if (const auto* t = ItemDatabase::Instance(); t && t->GetItem(d.itemId)) return t->GetItem(d.itemId)->GetMainIcon();
  return {};
}

std::string OfferName(const MarketItemDefinition& d) {
  const std::string& shown = util::IsNullOrWhiteSpace(d.displayName) ? d.itemId : d.displayName;
  return d.nameKey.empty() ? shown : MarketPanelUI::L(d.nameKey, shown);
}

}  // namespace

std::string MarketPanelUI::L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

void MarketPanelUI::Awake() {
  wallet_ = ViewEvent<WalletShown>::Subscribe(world(), [this](const WalletShown& e) { SetVipMarketCoinBalance(e.coin); });
  decks_ = ViewEvent<DeckMarketChanged>::Subscribe(world(), [this](const DeckMarketChanged&) { RefreshDeckMarketAfterChange(); });
  // Lookout tiers and winter days change what the buy buttons offer.
  page_sub_ = ViewEvent<MarketOpenPageRefresh>::Subscribe(world(), [this](const MarketOpenPageRefresh&) { RefreshOpenPageIfVisible(); });
  open_ = ViewEvent<BlackMarketOpenShown>::Subscribe(world(), [this](const BlackMarketOpenShown& e) { SetBlackMarketUnlocked(e.open); });
  black_ = ViewEvent<BlackMarketItemsShown>::Subscribe(world(), [this](const BlackMarketItemsShown&) { RefreshBlackMarketIfOpen(); });
  vip_ = ViewEvent<VipMarketItemsShown>::Subscribe(world(), [this](const VipMarketItemsShown&) { RefreshVipMarketIfOpen(); });
}

void MarketPanelUI::Start() {
  engine::Handle<MarketPanelUI> self(this);
  auto wire = [&](engine::Handle<ui::Button>& h, std::function<void(MarketPanelUI&)> fn) {
    if (auto* b = h.Get()) b->onClick.AddListener([self, fn] {
        if (auto* p = self.Get()) fn(*p);
      });
  };
  wire(itemsTab, [](MarketPanelUI& p) { p.ShowPage(Page::Items); });
  wire(blackTab, [](MarketPanelUI& p) { p.ShowPage(Page::Black); });
  wire(vipTab, [](MarketPanelUI& p) { p.ShowPage(Page::Vip); });
  wire(yesButton, [](MarketPanelUI& p) { p.ConfirmBuy(); });
  wire(noButton, [](MarketPanelUI& p) { p.CancelConfirm(); });
  SetBlackMarketUnlocked(BlackMarketSwitch::IsOpen());
  if (auto* c = confirmRoot.Get()) c->SetActive(false);
}

bool MarketPanelUI::IsVisible() const {
  auto* r = root.Get();
  return r && r->activeInHierarchy();
}

void MarketPanelUI::Toggle() {
  auto* r = root.Get();
  if (!r) return;
  r->SetActive(!r->activeSelf());
  if (r->activeSelf()) ListMarketItems();
}

void MarketPanelUI::RefreshDeckMarketAfterChange() {
  Invoke([this] { ListMarketItems(); }, 0.05);
  Invoke([this] { ListMarketItems(); }, 0.25);
  Invoke([this] { RefreshOpenPageIfVisible(); }, 0.3);
}

void MarketPanelUI::RefreshOpenPageIfVisible() {
  ++openPageRefreshes;
  if (IsVisible()) ListMarketItems();
}
void MarketPanelUI::RefreshBlackMarketIfOpen() {
  if (page_ == Page::Black && IsVisible()) ListMarketItems();
}
void MarketPanelUI::RefreshVipMarketIfOpen() {
  if (page_ == Page::Vip && IsVisible()) ListMarketItems();
}

void MarketPanelUI::SetBlackMarketUnlocked(bool unlocked) {
  blackUnlocked_ = unlocked;
  if (auto* b = blackTab.Get()) b->interactable = unlocked;
  if (!unlocked && page_ == Page::Black) ShowPage(Page::Items);
}

void MarketPanelUI::ShowPage(Page page) {
  if (page == Page::Black && !blackUnlocked_) return;
  page_ = page;
  CancelConfirm();
  ListMarketItems();
}

std::vector<MarketItemDefinition> MarketPanelUI::OffersOf(Page page) {
  // No search field nor filter panel here yet: the listing rules alone.
  engine::World* current = engine::World::Current();
  if (!current) return {};
  engine::World& w = *current;
  switch (page) {
    case Page::Black:
      return MarketListing::BlackMarketPage(w, {}, {});
    case Page::Vip:
      return MarketListing::VipPage(w, {});
    default:
      return MarketListing::ItemsPage(w, {}, {});
  }
}

int MarketPanelUI::MaxBuyAmountFor(const MarketItemDefinition& offer) {
  const std::string& id = offer.itemId;
  const auto* packs = StarterPackDatabase::Instance();
  if (LookoutTierForItem(id) >= 1 || PlayerDeckOnline::IsSpecialDeckItem(id) || id.starts_with("gold_deck_") ||
      id.starts_with("elite_deck_") || id.starts_with("ship_skin_") || id == "gunner_support" ||
      (packs && packs->GetPack(id)))
    return 1;
  return MarketSkin::MaxBuyAmount;
}

int64_t MarketPanelUI::TotalFor(const MarketItemDefinition& offer, int amount, bool premium) {
  const std::string& id = offer.itemId;
  const auto* packs = StarterPackDatabase::Instance();
  // Lookouts, decks and packs cost their price once, undiscounted.
  if (LookoutTierForItem(id) >= 1 || PlayerDeckOnline::IsSpecialDeckItem(id) || id.starts_with("gold_deck_") ||
      id.starts_with("elite_deck_") || (packs && packs->GetPack(id)))
    return offer.price;
  if (WinterBuffForItem(id) != WinterBuff::None || !PlayerMarketBuyerOnline::CookieAmmoIdForItem(id).empty())
    return offer.price * amount;
  const int64_t total = id.starts_with("ship_skin_") ? offer.price : offer.price * amount;
  return MarketDiscountedTotal(total, premium, offer.currencyType, PlayerGuildOnline::LocalMarketDiscountPercent());
}

const MarketPanelUI::Row* MarketPanelUI::RowOf(std::string_view itemId) const {
  for (const auto& r : rows)
    if (r.itemId == itemId) return &r;
  return nullptr;
}

void MarketPanelUI::ListMarketItems() {
  ++itemListings;
  auto* parent = rowsRoot.Get();
  if (!parent) return;
  // Typed amounts stay while the same page is listed again (the server's values arrive often).
  std::unordered_map<std::string, std::string> typed;
  if (listedPage_ == page_)
    for (const auto& r : rows)
      if (auto* in = r.amount.Get()) typed[r.itemId] = in->text();
  listedPage_ = page_;
  const std::vector<engine::GameObject*> old = parent->children();
  for (auto* child : old) world().DestroyImmediate(child);
  rows.clear();
  engine::World& w = world();
  const auto offers = OffersOf(page_);
  const size_t shown = std::min<size_t>(offers.size(), kColumns * kRowsPerColumn);
  for (size_t i = 0; i < shown; ++i) {
    const auto& d = offers[i];
    const float x = -kWindowW / 2 + 20 + kRowW / 2 + static_cast<float>(i / kRowsPerColumn) * (kRowW + 10);
    const float y = kWindowH / 2 - 110 - static_cast<float>(i % kRowsPerColumn) * (kRowH + 3);
    auto* row = Box(w, "Row_" + d.itemId, parent, {x, y}, {kRowW, kRowH});
    row->gameObject().AddComponent<ui::Image>()->color = Color(1, 1, 1, i % 2 ? 0.05f : 0.1f);
    engine::GameObject* g = &row->gameObject();
    auto* icon = Box(w, "Icon", g, {-kRowW / 2 + 13, 0}, {22, 22})->gameObject().AddComponent<ui::Image>();
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    if (const std::string path = IconOf(d); !path.empty()) icon->sprite = render::PixelSprite::LoadPicture(path);
    if (!icon->sprite) icon->color = Color(0.4f, 0.34f, 0.24f, 1);
    Label(w, "Name", g, {-kRowW / 2 + 28 + 65, 0}, {130, kRowH}, 13, MarketSkin::TextColor)->text = OfferName(d);
    Label(w, "Price", g, {22, 0}, {110, kRowH}, 13, MarketSkin::GoldText)->text =
        MarketSkin::Full(d.price) + " " + CurrencyName(d.currencyType);
    Row r;
    r.itemId = d.itemId;
    if (MaxBuyAmountFor(d) > 1) {
      ui::InputField* amount = SocialUi::Input(g, "Amount_" + d.itemId, {46, 22}, 4, nullptr);
      amount->contentType = ui::ContentType::IntegerNumber;
      auto kept = typed.find(d.itemId);
      amount->SetTextWithoutNotify(kept != typed.end() ? kept->second : "1");
      RectTransform::Of(&amount->gameObject())->anchoredPosition = {kRowW / 2 - 88, 0};
      r.amount = engine::Handle<ui::InputField>(amount);
    }
    auto* buy = MakeButton(w, "Buy_" + d.itemId, g, {kRowW / 2 - 31, 0}, {58, 22}, Color(0.22f, 0.45f, 0.22f, 1),
                           L("MARKET_BUY", "Satın Al"), 12);
    engine::Handle<MarketPanelUI> self(this);
    buy->onClick.AddListener([self, id = d.itemId] {
      if (auto* p = self.Get()) p->BuyClicked(id);
    });
    r.buy = engine::Handle<ui::Button>(buy);
    rows.push_back(std::move(r));
  }
  auto set = [](engine::Handle<ui::Button>& h, bool active) {
    if (auto* b = h.Get(); b && b->targetGraphic.Get())
      if (auto* img = dynamic_cast<ui::Image*>(b->targetGraphic.Get()))
        img->color = active ? Color(0.55f, 0.40f, 0.16f, 1) : Color(0.25f, 0.20f, 0.14f, 1);
  };
  set(itemsTab, page_ == Page::Items);
  set(blackTab, page_ == Page::Black);
  set(vipTab, page_ == Page::Vip);
}

void MarketPanelUI::BuyClicked(const std::string& itemId) {
  const Row* r = RowOf(itemId);
  if (!r) return;
  int amount = 1;
  if (auto* in = r->amount.Get()) amount = util::ParseInt(util::Trim(in->text())).value_or(0);
  OpenConfirm(itemId, amount);
}

bool MarketPanelUI::ConfirmOpen() const {
  auto* c = confirmRoot.Get();
  return c && c->activeSelf() && !pendingId_.empty();
}

void MarketPanelUI::OpenConfirm(const std::string& itemId, int amount) {
  const auto offers = OffersOf(page_);
  const MarketItemDefinition* d = FindOffer(offers, itemId);
  if (!d) return;
  const int max = MaxBuyAmountFor(*d);
  if (amount < 1 || amount > max) amount = std::clamp(amount, 1, max);
  pendingId_ = itemId;
  pendingAmount_ = amount;
  pendingMarket_ = MarketListing::MarketOf(*d);
  if (pendingMarket_ < 0) pendingMarket_ = MarketOf(page_);
  auto* premium = LocalPart<PlayerPremiumOnline>(world());
  const int64_t total = TotalFor(*d, amount, premium && premium->IsPremium());
  if (auto* t = confirmText.Get())
    t->text = util::Format(L("MARKET_CONFIRM_BUY", "{0} x{1} satın alınsın mı?\n{2} {3}"), OfferName(*d), amount,
                           MarketSkin::Full(total), CurrencyName(d->currencyType));
  if (auto* c = confirmRoot.Get()) c->SetActive(true);
}

void MarketPanelUI::ConfirmBuy() {
  if (pendingId_.empty()) return;
  if (auto* buyer = LocalPart<PlayerMarketBuyerOnline>(world()))
    buyer->CmdBuyMarketItemFrom(pendingId_, pendingAmount_, pendingMarket_);
  CancelConfirm();
}

void MarketPanelUI::CancelConfirm() {
  pendingId_.clear();
  pendingAmount_ = 0;
  if (auto* c = confirmRoot.Get()) c->SetActive(false);
}

MarketPanelUI* BuildMarketPanel(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.FindObjectOfType<MarketPanelUI>(true)) return existing;
  ui::Canvas* canvas = ui::CreateCanvas(world, "MarketCanvas", 55);
  engine::GameObject* host = &canvas->gameObject();
  auto* panel = host->AddComponent<MarketPanelUI>();
  auto* window = Box(world, "MarketWindow", host, {0, 0}, {kWindowW, kWindowH});
  window->gameObject().AddComponent<ui::Image>()->color = Color(0.11f, 0.09f, 0.07f, 0.96f);
  engine::GameObject* w = &window->gameObject();
  Label(world, "Title", w, {0, kWindowH / 2 - 24}, {400, 34}, 22, Color(0.98f, 0.84f, 0.45f, 1), ui::TextAnchor::MiddleCenter)
      ->text = MarketPanelUI::L("MARKET_TITLE", "Market");
  auto* close = MakeButton(world, "MarketClose", w, {kWindowW / 2 - 22, kWindowH / 2 - 22}, {30, 30},
                           Color(0.55f, 0.16f, 0.12f, 1), "X");
  const float tabY = kWindowH / 2 - 64;
  panel->itemsTab = engine::Handle<ui::Button>(
      MakeButton(world, "ItemsTab", w, {-220, tabY}, {200, 32}, Color(0.25f, 0.20f, 0.14f, 1), MarketPanelUI::L("MARKET_TAB_ITEMS", "Eşyalar")));
  panel->blackTab = engine::Handle<ui::Button>(MakeButton(world, "BlackMarketTab", w, {0, tabY}, {200, 32},
                                                          Color(0.25f, 0.20f, 0.14f, 1),
                                                          MarketPanelUI::L("MARKET_TAB_BLACK", "Karaborsa")));
  panel->vipTab = engine::Handle<ui::Button>(
      MakeButton(world, "VipTab", w, {220, tabY}, {200, 32}, Color(0.25f, 0.20f, 0.14f, 1), MarketPanelUI::L("MARKET_TAB_VIP", "VIP Market")));
  panel->rowsRoot = engine::Handle<engine::GameObject>(&Box(world, "Rows", w, {0, 0}, {kWindowW, kWindowH})->gameObject());

  auto* confirm = Box(world, "MarketConfirm", w, {0, 0}, {420, 180});
  confirm->gameObject().AddComponent<ui::Image>()->color = Color(0.16f, 0.13f, 0.10f, 0.99f);
  auto* text = Label(world, "ConfirmText", &confirm->gameObject(), {0, 30}, {380, 90}, 17, MarketSkin::TextColor,
                     ui::TextAnchor::MiddleCenter);
  text->enableWordWrapping = true;
  panel->confirmText = engine::Handle<ui::Text>(text);
  panel->yesButton = engine::Handle<ui::Button>(MakeButton(world, "ConfirmYes", &confirm->gameObject(), {-70, -55}, {110, 36},
                                                           Color(0.22f, 0.45f, 0.22f, 1), MarketPanelUI::L("MARKET_YES", "Evet")));
  panel->noButton = engine::Handle<ui::Button>(MakeButton(world, "ConfirmNo", &confirm->gameObject(), {70, -55}, {110, 36},
                                                          Color(0.55f, 0.16f, 0.12f, 1), MarketPanelUI::L("MARKET_NO", "Hayır")));
  panel->confirmRoot = engine::Handle<engine::GameObject>(&confirm->gameObject());
  panel->root = engine::Handle<engine::GameObject>(w);
  engine::Handle<MarketPanelUI> self(panel);
  close->onClick.AddListener([self] {
    if (auto* p = self.Get()) p->Toggle();
  });
  w->SetActive(false);
  return panel;
}

}  // namespace tdw
