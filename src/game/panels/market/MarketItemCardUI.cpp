/*
 * Presents one market offer as a card with its picture, name, unit price, amount and running
 * total. Setup copies the offer, restyles the template the first time, then fills in the widgets
 * and attaches the listeners. Prices flow one way: RefreshPriceText works out the unit price, and
 * RefreshTotal multiplies it by what GetAmount reads from the field. RefreshState, a language
 * change and a regular frame check run parts of that chain again, while remembered values keep
 * unchanged texts from being rewritten. The buy button only asks the window to open its
 * confirmation.
 */
#include "game/panels/common/LocalPart.h"
#include "game/panels/market/MarketItemCardUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/TimedBuffRules.h"
#include "game/market/StarterPackDatabase.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/market/MarketListing.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/shell/InputBlocker.h"
#include "render/PixelSprite.h"
#include "render/Sprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

using render::Color;
using ui::RectTransform;

// A wrong prefix and a rest that is not a number both give nullopt: "ship_skin_12" after
// "ship_skin_" gives 12, while "ship_skin_x" gives none.
std::optional<int> NumberAfter(std::string_view id, std::string_view prefix) {
  if (!id.starts_with(prefix)) return std::nullopt;
  return util::ParseInt(id.substr(prefix.size()));
}

bool IsWinterBuffOffer(const MarketItemDefinition& d) { return WinterBuffForItem(d.itemId) != WinterBuff::None; }

// Decides whether the card speaks of units, in the per-purchase label and in the total. Premium
// ids, one-time offers and amounts below 1 do not count as units.
bool CountsUnits(const MarketItemDefinition& d) {
  return !d.itemId.starts_with("premium_") && d.amountPerPurchase >= 1 && !MarketListing::IsOneTimeItem(&d);
}

Color Grey(float v) { return Color(v, v, v, 1); }

void Hide(engine::GameObject* go) {
  if (go) go->SetActive(false);
}

}  // namespace

// A blank key means the offer has no translation entry and its own name is used; otherwise that
// name is handed to the lookup as the fallback.
std::string MarketItemCardUI::GetLocalizedName(const MarketItemDefinition* offer) {
  if (!offer) return {};
  if (util::IsNullOrWhiteSpace(offer->nameKey)) return offer->displayName;
  return LocalizationManager::Text(offer->nameKey, offer->displayName);
}

std::string MarketItemCardUI::GetLocalizedDescription(const MarketItemDefinition* offer) {
  if (!offer) return {};
  if (util::IsNullOrWhiteSpace(offer->descriptionKey)) return offer->description;
  return LocalizationManager::Text(offer->descriptionKey, offer->description);
}

// Returns 0 for an offer without a ship design. An id such as "ship_skin_7" carries the number
// itself, while one starting with "skin_" names a starter pack whose definition holds it. A number
// that cannot be read, an absent database or an unknown pack gives 0 too.
int MarketItemCardUI::SkinFor(const MarketItemDefinition& offer) {
  if (offer.itemId.starts_with("ship_skin_")) return NumberAfter(offer.itemId, "ship_skin_").value_or(0);
  if (offer.itemId.starts_with("skin_")) {
    const auto* packs = StarterPackDatabase::Instance();
    const auto* pack = packs ? packs->GetPack(offer.itemId) : nullptr;
    return pack ? pack->specialSkinId : 0;
  }
  return 0;
}

// The largest size with the picture's proportions that fits inside 154 by 136. A 300 by 200
// picture has ratio 1.5, above 154 / 136 = 1.13, so the width is the limit and it becomes 154 by
// about 103; a square one becomes 136 by 136. The test on the height also prevents a division by
// zero.
engine::Vec2 MarketItemCardUI::FitIcon(const render::Sprite* sprite) {
  if (!sprite || sprite->rect().height <= 0) return {154, 136};
  const float r = sprite->rect().width / sprite->rect().height;
  if (r > 154.f / 136.f) return {154, 154 / r};
  return {136 * r, 136};
}

// The opposite of FitIcon: the smallest size that still covers the 166 by 144 mask, which cuts off
// the rest. A 300 by 200 picture becomes 216 by 144 and loses 25 on each side; a square one
// becomes 166 by 166 and loses 11 at the top and bottom.
engine::Vec2 MarketItemCardUI::CoverIcon(const render::Sprite* sprite) {
  if (!sprite || sprite->rect().height <= 0) return {166, 144};
  const float r = sprite->rect().width / sprite->rect().height;
  if (r > 166.f / 144.f) return {144 * r, 144};
  return {166, 166 / r};
}

void MarketItemCardUI::Setup(const MarketItemDefinition& newItem, MarketPanelUI* owner, bool isVipMarketItem) {
  item_ = newItem;
  market_ = engine::Handle<MarketPanelUI>(owner);
  isVipItem_ = isVipMarketItem;
  // Styling comes first because it creates the currency icon and the per-purchase and total texts
  // that the refreshes below write to. setUp_ follows at once, since RefreshTotal does nothing
  // while it is false.
  ApplyReferenceStyle();
  setUp_ = true;
  engine::World& w = world();

  // The picture: a ship design fitted whole, else the offer's picture covering the mask.
  if (auto* pic = icon.Get()) {
    std::shared_ptr<render::Sprite> sprite;
    engine::Vec2 size;
    const ShipSkinDefinition* skin = nullptr;
    if (const int n = SkinFor(item_); n > 0) {
      const auto* skins = LocalPart<PlayerShipSkinOnline>(w);
      // Only the design's definition is read, so without a local player's component any other one
      // in the world will do.
      if (!skins) skins = w.FindObjectOfType<PlayerShipSkinOnline>(true);
      if (skins) skin = skins->GetSkin(n);
    }
    // The preview picture is preferred and the button picture stands in for it. If neither path is
    // set or the picture does not load, the offer's own picture is used below.
    const std::string skinPicture = !skin ? std::string() : !skin->previewIcon.path.empty() ? skin->previewIcon.path : skin->buttonIcon.path;
    if (!skinPicture.empty()) sprite = render::PixelSprite::LoadPicture(skinPicture);
    if (sprite) {
      size = FitIcon(sprite.get());
    } else {
      const std::string path = MarketPanelUI::IconOf(item_);
      if (!path.empty()) sprite = render::PixelSprite::LoadPicture(path);
      size = CoverIcon(sprite.get());
    }
    pic->sprite = sprite;
    // Without a picture the image stays as a plain brown area, which CoverIcon sizes to fill the
    // mask.
    pic->color = sprite ? Color::White() : Color(0.4f, 0.34f, 0.24f, 1);
    auto* rt = RectTransform::Of(pic->Owner());
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = size;
  }
  RefreshTexts();

  if (auto* in = amountInput.Get()) {
    // Setup can run again on the same card, so old listeners go first; otherwise each run would
    // add one more reaction to the same edit.
    in->onValueChanged.RemoveAllListeners();
    in->onEndEdit.RemoveAllListeners();
    // Set without notifying, so that resetting the field does not trigger the total in the middle
    // of the setup.
    in->SetTextWithoutNotify("1");
    in->characterLimit = 4;
    in->contentType = ui::ContentType::IntegerNumber;
    engine::Handle<MarketItemCardUI> self(this);
    in->onValueChanged.AddListener([self](const std::string&) {
      if (auto* c = self.Get()) c->RefreshTotal();
    });
  }
  if (auto* b = buyButton.Get()) {
    // A second listener left here would open the confirmation twice for one click.
    b->onClick.RemoveAllListeners();
    engine::Handle<MarketItemCardUI> self(this);
    b->onClick.AddListener([self] {
      if (auto* c = self.Get()) c->RequestBuy();
    });
  }
  ApplyOneTimeLayout(MarketListing::IsOneTimeItem(&item_));
  RefreshTotal();
}

void MarketItemCardUI::RefreshTexts() {
  shownLanguage_ = -2;  // the price text is written again too
  if (auto* t = nameText.Get()) t->text = GetLocalizedName(&item_);
  if (auto* tip = tooltipTrigger.Get()) tip->SetContent(GetLocalizedName(&item_), GetLocalizedDescription(&item_));
  if (priceText.Get()) RefreshPriceText();
}

// Runs once per card, because it creates children that a second pass would duplicate. Those it
// creates are kept in handles where later code has to write to them.
void MarketItemCardUI::ApplyReferenceStyle() {
  if (styled_) return;
  styled_ = true;
  auto* card = RectTransform::Of(Owner());
  card->sizeDelta = {CardW, CardH};
  if (auto* bg = Owner()->GetComponent<ui::Image>()) bg->color = Color(1, 1, 1, 0);
  Hide(Owner()->FindChild("Frame"));
  std::shared_ptr<const ui::Font> font = nameText.Get() ? nameText.Get()->font : nullptr;

  ui::Image* frame = MarketSkin::MakeImage("ImageFrame", card, MarketSkin::ImageFrame());
  frame->type = ui::ImageType::Sliced;
  MarketSkin::PlaceTop(RectTransform::Of(frame->Owner()), 0, 0, 178, 156, 0.5f);
  frame->Owner()->SetAsFirstSibling();
  auto* mask = RectTransform::Of(ui::CreateUiObject(world(), "IconMask", Owner()));
  mask->gameObject().AddComponent<ui::RectMask2D>();
  // The mask is 12 smaller than the frame on both axes and starts 6 lower, which leaves a margin
  // of 6 all round for the frame to show.
  MarketSkin::PlaceTop(mask, 0, 6, 166, 144, 0.5f);
  mask->gameObject().SetSiblingIndex(1);
  if (auto* pic = icon.Get()) {
    // The picture moves under the mask, which clips it; without that, a size from CoverIcon would
    // spill over the frame. Its position and size are set in Setup.
    RectTransform::Of(pic->Owner())->SetParent(&mask->gameObject(), false);
    // Setup already gives the picture a size in proportion, so the image may fill its rectangle
    // exactly.
    pic->preserveAspect = false;
    pic->raycastTarget = false;
  }
  if (auto* t = nameText.Get()) {
    MarketSkin::Style(t, 15, Color::White(), ui::TextAnchor::MiddleCenter);
    t->enableAutoSizing = true;
    t->fontSizeMin = 11;
    t->fontSizeMax = 15;
    MarketSkin::PlaceTop(RectTransform::Of(t->Owner()), 0, 162, 180, 22, 0.5f);
  }
  ui::Image* coin = MarketSkin::MakeImage("CurrencyIcon", card, nullptr);
  coin->preserveAspect = true;
  // These pieces are placed by their left edges, counted from the card's middle: the coin takes
  // -88 to -54, the price -52 to 14, and the per-purchase text starts at 14.
  MarketSkin::PlaceTop(RectTransform::Of(coin->Owner()), -88, 184, 34, 26, 0);
  currencyIcon = engine::Handle<ui::Image>(coin);
  if (auto* t = priceText.Get()) {
    MarketSkin::Style(t, 14, Color::White(), ui::TextAnchor::MiddleLeft);
    t->richText = true;
    t->overflow = ui::TextOverflow::Overflow;
    MarketSkin::PlaceTop(RectTransform::Of(t->Owner()), -52, 185, 66, 24, 0);
  }
  ui::Text* per = MarketSkin::MakeText("PerPurchase", card, font, 14, Color::White(), ui::TextAnchor::MiddleLeft);
  MarketSkin::PlaceTop(RectTransform::Of(per->Owner()), 14, 185, 80, 24, 0);
  perPurchaseText = engine::Handle<ui::Text>(per);
  if (auto* in = amountInput.Get()) {
    if (auto* img = in->Owner()->GetComponent<ui::Image>()) {
      img->sprite = MarketSkin::InputBox();
      img->type = ui::ImageType::Sliced;
      img->color = Color::White();
    }
    for (auto* t : in->Owner()->GetComponentsInChildren<ui::Text>(true)) {
      t->fontSize = 15;
      t->alignment = ui::TextAnchor::MiddleCenter;
      t->color = t == in->placeholder.Get() ? Grey(0.55f) : Grey(0.8f);
    }
    MarketSkin::PlaceTop(RectTransform::Of(in->Owner()), -88, 214, 122, 28, 0);
  }
  if (auto* b = minusButton.Get()) Hide(b->Owner());
  if (auto* b = plusButton.Get()) Hide(b->Owner());
  if (auto* b = buyButton.Get()) {
    if (auto* img = b->Owner()->GetComponent<ui::Image>()) {
      img->sprite = MarketSkin::CartButton();
      img->type = ui::ImageType::Sliced;
      img->color = Color::White();
    }
    // The template's children are hidden before the cart picture is added, so that it is not
    // hidden with them.
    for (auto* child : b->Owner()->children()) child->SetActive(false);
    ui::Image* cart = MarketSkin::MakeImage("CartIcon", RectTransform::Of(b->Owner()), MarketSkin::CartIcon());
    RectTransform::Of(cart->Owner())->sizeDelta = {20, 20};
    b->colors.normalColor = Grey(0.9f);
    b->colors.highlightedColor = Color::White();
    b->colors.pressedColor = Grey(0.65f);
    b->colors.selectedColor = Grey(0.9f);
    MarketSkin::PlaceTop(RectTransform::Of(b->Owner()), 40, 214, 50, 28, 0);
  }
  ui::Text* total = MarketSkin::MakeText("TotalText", card, font, 11.5f, MarketSkin::MutedColor, ui::TextAnchor::MiddleCenter);
  total->enableAutoSizing = true;
  total->fontSizeMin = 9;
  total->fontSizeMax = 11.5f;
  MarketSkin::PlaceTop(RectTransform::Of(total->Owner()), 0, 246, 182, 18, 0.5f);
  totalText = engine::Handle<ui::Text>(total);
}

// Both cases set the button's place, because a card can be set up again for another kind of offer.
// For a one-time offer the field goes and the button widens to 176, from -88 to 88, over the space
// the field held.
void MarketItemCardUI::ApplyOneTimeLayout(bool oneTime) {
  if (auto* in = amountInput.Get()) {
    in->SetTextWithoutNotify("1");
    in->Owner()->SetActive(!oneTime);
  }
  if (auto* b = buyButton.Get()) {
    if (oneTime)
      MarketSkin::PlaceTop(RectTransform::Of(b->Owner()), -88, 214, 176, 28, 0);
    else
      MarketSkin::PlaceTop(RectTransform::Of(b->Owner()), 40, 214, 50, 28, 0);
  }
  if (oneTime)
    if (auto* t = perPurchaseText.Get()) t->text.clear();
}

// Works out the price of a single purchase and rewrites the price texts only if something they
// depend on has changed. It ends in RefreshTotal on both paths, so callers need not call that as
// well.
void MarketItemCardUI::RefreshPriceText() {
  engine::World& w = world();
  const auto* premium = LocalPart<PlayerPremiumOnline>(w);
  unitPrice_ = MarketPanelUI::TotalFor(item_, 1, premium && premium->IsPremium(), isVipItem_);
  std::shared_ptr<render::Sprite> coin = MarketSkin::CurrencyIcon(item_.currencyType, market_.Get());
  // The texts depend on the unit price, the icon, the language and a winter buff's days left.
  const int language = LocalizationManager::LanguageNumber(w);
  // Only winter buff offers show a limit in days; the others use 0, so this value never causes a
  // rewrite for them.
  const int32_t maxDays = IsWinterBuffOffer(item_) ? MarketListing::MaxBuyAmountFor(w, &item_) : 0;
  if (unitPrice_ == shownUnit_ && coin.get() == shownCoin_ && language == shownLanguage_ && maxDays == shownMaxDays_) {
    RefreshTotal();
    return;
  }
  shownUnit_ = unitPrice_;
  // Kept as a bare pointer for comparison only; it is not dereferenced.
  shownCoin_ = coin.get();
  shownLanguage_ = language;
  shownMaxDays_ = maxDays;
  if (auto* img = currencyIcon.Get()) {
    img->sprite = coin;
    img->Owner()->SetActive(coin != nullptr);
  }
  // The currency's name stands in for the icon when there is none, so the price is never shown
  // without its currency.
  const std::string suffix = coin ? std::string() : " " + MarketPanelUI::GetCurrencyName(item_.currencyType);
  if (auto* t = priceText.Get()) {
    // A unit price below the list price shows both, the old one struck through in grey and the new
    // one in gold: a price of 100 that comes to 80 shows the two side by side.
    if (unitPrice_ < item_.price)
      t->text = "<s><color=#9A948A>" + MarketSkin::Short(item_.price) + "</color></s> <color=#FFD66E>" +
                MarketSkin::Short(unitPrice_) + "</color>" + suffix;
    else
      t->text = MarketSkin::Short(item_.price) + suffix;
  }
  if (auto* t = perPurchaseText.Get()) {
    if (IsWinterBuffOffer(item_))
      t->text = util::Format(MarketPanelUI::L("WINTER_BUFF_MAX_DAYS", "Maks: {0} gün"), maxDays);
    else if (CountsUnits(item_))
      t->text = MarketPanelUI::L("MARKET_PER_PURCHASE", "Adet") + ": " + LocalizationManager::Amount(item_.amountPerPurchase);
    else
      t->text.clear();
  }
  // The total's cache looks only at amount and total, so it would miss a change of language; an
  // empty line forces the rewrite.
  totalLine_.clear();
  RefreshTotal();
}

// An empty or unreadable field counts as 1. Other numbers are clamped, so with a limit of 30 an
// entry of 0 gives 1 and 500 gives 30. The field keeps what was typed; only the value used for the
// total and the purchase is corrected.
int32_t MarketItemCardUI::GetAmount() const {
  const auto* in = amountInput.Get();
  if (!in) return 1;
  const auto n = util::ParseInt(util::Trim(in->text()));
  if (!n) return 1;
  return std::clamp<int32_t>(*n, 1, MarketListing::MaxBuyAmountFor(const_cast<MarketItemCardUI*>(this)->world(), &item_));
}

void MarketItemCardUI::RefreshTotal() {
  auto* t = totalText.Get();
  if (!t || !setUp_) return;
  const int32_t n = GetAmount();
  const int64_t total = unitPrice_ * n;
  // The text changes only with the amount and the unit price: the frame check costs no text work.
  if (totalLine_.empty() || n != shownAmount_ || total != shownTotal_) {
    shownAmount_ = n;
    shownTotal_ = total;
    std::string prefix;
    // The prefix says what the money buys: with 100 units per purchase, an amount of 3 shows 300.
    // The product is taken in 64 bits, so it cannot overflow a 32-bit integer.
    if (IsWinterBuffOffer(item_))
      prefix = std::to_string(n) + " " + MarketPanelUI::L("MARKET_DAYS_UNIT", "gün") + " = ";
    else if (CountsUnits(item_))
      prefix = LocalizationManager::Amount(static_cast<int64_t>(n) * item_.amountPerPurchase) + " " +
               MarketPanelUI::L("MARKET_UNITS", "adet") + " = ";
    totalLine_ = MarketPanelUI::L("MARKET_CARD_TOTAL", "Toplam") + ": " + prefix + LocalizationManager::Amount(total) + " " +
                 MarketPanelUI::GetCurrencyName(item_.currencyType);
    t->text = totalLine_;
  }
  // The colour is set on each call, outside the text cache, because the balance can change while
  // the total stays the same. A balance of -1 is not treated as too small; any other balance below
  // the total gives the error colour.
  const int64_t balance = MarketSkin::Balance(item_.currencyType);
  t->color = balance == -1 || balance >= total ? MarketSkin::MutedColor : MarketSkin::ErrorColor;
}

void MarketItemCardUI::RefreshState() {
  if (!setUp_) return;
  if (priceText.Get())
    RefreshPriceText();
  else
    RefreshTotal();
}

// The amount is read and clamped at the moment of the click. Nothing is bought here, and without a
// live window the click does nothing.
void MarketItemCardUI::RequestBuy() {
  if (auto* m = market_.Get(); m && setUp_) m->OpenConfirm(item_, GetAmount(), isVipItem_);
}

void MarketItemCardUI::Update() {
  // The input blocker is told only when the focus changes, not on each frame.
  if (auto* in = amountInput.Get(); in && in->isFocused() != typing_) {
    typing_ = in->isFocused();
    InputBlocker::SetTypingIn(world(), typing_);
  }
  RefreshTotalIfDue(world().time().frameCount);
}

// Runs on frames whose number divides by 30, which lets the colour of the total follow a balance
// that changed without any edit on the card.
void MarketItemCardUI::RefreshTotalIfDue(uint64_t frame) {
  if (setUp_ && frame % 30 == 0) RefreshTotal();
}

void MarketItemCardUI::OnEnable() {
  // The language may have changed while the card was hidden.
  if (setUp_) RefreshTexts();
  auto* loc = LocalizationManager::Instance();
  // A subscription id of 0 means none, so enabling again without a disable in between does not
  // subscribe twice.
  if (!loc || languageSub_) return;
  engine::Handle<MarketItemCardUI> self(this);
  languageSub_ = loc->OnLanguageChanged.Subscribe([self] {
    if (auto* c = self.Get(); c && c->setUp_) c->RefreshTexts();
  });
}

void MarketItemCardUI::OnDisable() {
  if (auto* loc = LocalizationManager::Instance(); loc && languageSub_) loc->OnLanguageChanged.Unsubscribe(languageSub_);
  languageSub_ = 0;
  // A card hidden while its field has the focus gets no further Update to report the end of
  // typing, so the block on input is lifted here.
  if (typing_) InputBlocker::SetTypingIn(world(), false);
  typing_ = false;
}

// If the card was disabled before, the id is already 0 and typing_ is false, so this second run
// changes nothing.
void MarketItemCardUI::OnDestroy() { OnDisable(); }

}  // namespace tdw
