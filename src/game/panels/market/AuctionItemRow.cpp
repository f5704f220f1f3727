/*
 * Shows one auction slot and turns the text of its bid box into a bid. Set stores the slot and
 * callback, draws the icon and texts and wires the button; a click then runs PlaceBid, which
 * parses the box and hands the amount to the callback. The stored slot lets RefreshLocalizedTexts
 * rewrite the labels on a language change without a new Set.
 */
#include "game/panels/market/AuctionItemRow.h"

#include "engine/GameObject.h"
#include "game/auction/AuctionManager.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/market/AuctionSkin.h"
#include "game/shell/InputBlocker.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

std::string AuctionItemRow::L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

const AuctionDefinition* AuctionItemRow::FindDefinition(std::string_view id) const {
  const auto* m = AuctionManager::Instance();
  return m ? m->GetDefinition(id) : nullptr;
}

std::string AuctionItemRow::GetLocalizedName(const AuctionDefinition* d) {
  if (!d) return {};
  if (util::IsNullOrWhiteSpace(d->nameKey)) return d->displayName;
  return L(d->nameKey, d->displayName);
}

void AuctionItemRow::Set(const AuctionSlot& slot, BidCallback callback) {
  itemId = slot.itemId;
  onBid = std::move(callback);
  currentSlot = slot;
  hasSlot = true;
  // Comes before the texts are written, so that the previous winner's label already exists when
  // RefreshLocalizedTexts fills it.
  EnsureLastWinnerText();
  AuctionSkin::ApplyRow(this);
  const AuctionDefinition* def = FindDefinition(itemId);
  if (auto* pic = icon.Get()) {
    std::shared_ptr<render::Sprite> sprite;
    if (def && !def->icon.empty()) sprite = render::PixelSprite::LoadPicture(def->icon);
    pic->sprite = sprite;
    pic->SetEnabled(sprite != nullptr);
  }
  RefreshLocalizedTexts();
  if (auto* in = bidInput.Get()) {
    in->SetTextWithoutNotify("");
    in->onEndEdit.RemoveAllListeners();
  }
  if (auto* b = bidButton.Get()) {
    // Set runs again on the same row when its slot changes; without this, one click would call
    // PlaceBid once for each earlier Set.
    b->onClick.RemoveAllListeners();
    engine::Handle<AuctionItemRow> self(this);
    b->onClick.AddListener([self] {
      if (auto* r = self.Get()) r->PlaceBid();
    });
  }
}

void AuctionItemRow::RefreshLocalizedTexts() {
  if (!hasSlot) return;
  const AuctionDefinition* def = FindDefinition(itemId);
  const std::string name = def ? GetLocalizedName(def) : itemId;
  // An amount of 5 and the name Potion read "Potion x5"; an id without a definition is shown as it
  // is.
  if (auto* t = nameText.Get()) t->text = def ? util::Format("{0} x{1}", name, def->amount) : itemId;
  if (auto* t = descText.Get())
    t->text = def ? util::Format(L("AUCTION_BID_DESC", "Bu açık artırmada {0}x {1} için teklif vereceksin"), def->amount, name) : "";
  if (auto* t = topBidderText.Get())
    t->text = util::Format(L("AUCTION_TOP_BIDDER_LABEL", "En yüksek teklifi veren: {0}"), AuctionSkin::Value(currentSlot.bidderName));
  if (auto* t = lastWinnerText.Get())
    t->text = util::Format(L("AUCTION_LAST_WINNER_LABEL", "Önceki kazanan: {0}"), AuctionSkin::Value(currentSlot.lastWinnerName));
}

// Text that yields no number, 0 and negatives raise the notice and stop here, while 5 goes on to
// the callback. The amount is not compared with the current top bid here.
void AuctionItemRow::PlaceBid() {
  auto* in = bidInput.Get();
  if (!in || !onBid) return;
  const auto bid = util::ParseLong(in->text());
  if (!bid || *bid <= 0) {
    ViewEvent<ShortNotice>::Raise(world(), {L("AUCTION_INVALID_BID_AMOUNT", "Geçerli bir teklif miktarı girin!")});
    return;
  }
  onBid(itemId, *bid);
}

// Set calls this each time, so the early return is needed: a second pass would push the top
// bidder's label up again.
void AuctionItemRow::EnsureLastWinnerText() {
  if (lastWinnerText.Get()) return;
  auto* top = topBidderText.Get();
  if (!top) return;
  auto* topRt = ui::RectTransform::Of(top->Owner());
  auto* go = ui::CreateUiObject(world(), "LastWinnerText", top->Owner()->parent());
  go->SetSiblingIndex(top->Owner()->GetSiblingIndex() + 1);
  auto* rt = ui::RectTransform::Of(go);
  auto* copy = go->AddComponent<ui::Text>();
  copy->font = top->font;
  copy->fontSize = top->fontSize;
  copy->fontStyle = top->fontStyle;
  copy->alignment = top->alignment;
  copy->enableWordWrapping = top->enableWordWrapping;
  copy->overflow = top->overflow;
  copy->richText = top->richText;
  copy->raycastTarget = top->raycastTarget;
  copy->color = {top->color.r * 0.85f, top->color.g * 0.85f, top->color.b * 0.85f, top->color.a};
  // Spreads the two labels evenly around the old position. With height 20 at y -40, the top label
  // moves up 11 to -29 and the new one lands 22 below it, at -51. The floor of 16 keeps them apart
  // when sizeDelta.y is small or zero.
  const float h = std::max(16.0f, topRt->sizeDelta.y);
  topRt->anchoredPosition = topRt->anchoredPosition + engine::Vec2{0, 0.55f * h};
  rt->anchorMin = topRt->anchorMin;
  rt->anchorMax = topRt->anchorMax;
  rt->pivot = topRt->pivot;
  rt->sizeDelta = topRt->sizeDelta;
  rt->anchoredPosition = topRt->anchoredPosition - engine::Vec2{0, 1.1f * h};
  lastWinnerText = engine::Handle<ui::Text>(copy);
}

void AuctionItemRow::OnEnable() {
  // A nonzero languageSub_ means the row already listens, so enabling it again adds no second
  // listener.
  if (auto* loc = LocalizationManager::Instance(); loc && !languageSub_) {
    engine::Handle<AuctionItemRow> self(this);
    languageSub_ = loc->OnLanguageChanged.Subscribe([self] {
      if (auto* r = self.Get()) r->RefreshLocalizedTexts();
    });
  }
}

void AuctionItemRow::OnDisable() {
  if (auto* loc = LocalizationManager::Instance(); loc && languageSub_) loc->OnLanguageChanged.Unsubscribe(languageSub_);
  languageSub_ = 0;
  // A row disabled while its box has the keyboard gives the typing flag back here, or the game's
  // keys could stay quiet.
  if (typing_) InputBlocker::SetTypingIn(world(), false);
  typing_ = false;
}

void AuctionItemRow::Update() {
  // The game's keys stay quiet while the bid box has the keyboard.
  const bool focused = bidInput.Get() && bidInput.Get()->isFocused();
  if (focused == typing_) return;
  typing_ = focused;
  InputBlocker::SetTypingIn(world(), focused);
}

}  // namespace tdw
