/*
 * Lays the market theme over an auction page and its rows at run time, by resizing and recolouring
 * widgets they already hold and adding a few images behind them. Both appliers first look among
 * the direct children for an image by its name and leave if it is there. Widgets are reached
 * through handles that may be empty, so a template without one of them still gets the rest of its
 * styling. The two small functions touch no widget: they return a colour and a markup string for
 * texts.
 */
#include "game/panels/market/AuctionSkin.h"

#include "engine/GameObject.h"
#include "game/panels/market/AuctionItemRow.h"
#include "game/panels/market/AuctionPanelUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using render::Color;
using ui::TextAnchor;

Color Grey(float g) { return {g, g, g, 1}; }

void TextLook(ui::Text* t, float size, Color colour, TextAnchor align) { MarketSkin::Style(t, size, colour, align); }

}  // namespace

// Both ends count: 600 down to 1 gives the warning colour, while 601, 0 and negative values give
// gold, so an ended countdown does not stay in warning.
Color AuctionSkin::TimerColor(int64_t remaining) {
  return remaining > 0 && remaining <= 600 ? TimerWarnColor : MarketSkin::GoldText;
}

// The colour tags are put around the name after it is escaped, so they are the part that acts as
// markup. The result needs a text with richText on, which ApplyRow sets for the top bidder and the
// last winner.
std::string AuctionSkin::Value(std::string_view name) {
  if (name.empty()) return "<color=#8C877C>-</color>";
  // The escape keeps every "<" of the name inside a no-parse span of its own, so no name can
  // start markup; a no-parse span around it all would end at the first span the escape made.
  return std::string("<color=") + GoldHex + ">" + ui::RichText::Escape(name) + "</color>";
}

void AuctionSkin::ApplyPage(AuctionPanelUI* page) {
  if (!page) return;
  engine::GameObject& self = page->gameObject();
  for (auto* c : self.children())
    if (c->name() == "AuctionTimerStrip") return;
  // A missing column or layout group skips only the spacing; the timer below is still styled.
  if (auto* col = page->content.Get()) {
    if (auto* layout = col->GetComponent<ui::VerticalLayoutGroup>()) {
      layout->spacing = 6;
      layout->padding = {6, 6, 6, 6};
    }
  }
  auto* timer = page->timerText.Get();
  // Without a timer text no strip is made, so a later call gets past the name test again and just
  // sets the same spacing.
  if (!timer) return;
  auto* rt = ui::RectTransform::Of(timer->Owner());
  // Anchored to the parent's bottom right corner with the pivot on the right edge: the text ends
  // 16 in from the right, and with its centre 12 up and a height of 28 it reaches from 2 below the
  // parent's bottom edge to 26 above it.
  rt->anchorMin = rt->anchorMax = {1, 0};
  rt->pivot = {1, 0.5f};
  rt->anchoredPosition = {-16, 12};
  rt->sizeDelta = {380, 28};
  TextLook(timer, 15, MarketSkin::GoldText, TextAnchor::MiddleCenter);
  timer->fontStyle = ui::FontStyle::Bold;
  timer->richText = true;
  // The strip is a sibling of the timer, not its parent, so it repeats the timer's anchors,
  // position and size; change both sets of numbers together.
  auto* strip = MarketSkin::MakeImage("AuctionTimerStrip", ui::RectTransform::Of(timer->Owner()->parent()), MarketSkin::Header());
  strip->type = ui::ImageType::Sliced;
  auto* srt = ui::RectTransform::Of(strip->Owner());
  srt->anchorMin = srt->anchorMax = {1, 0};
  srt->pivot = {1, 0.5f};
  srt->anchoredPosition = {-16, 12};
  srt->sizeDelta = {380, 28};
  // Behind the text: at its place in the sibling order.
  strip->Owner()->SetSiblingIndex(timer->Owner()->GetSiblingIndex());
}

void AuctionSkin::ApplyRow(AuctionItemRow* row) {
  // The flag answers repeated calls without a search. The name test below also stops a row that
  // already has the background while its flag is still false, and leaves the flag as it is.
  if (!row || row->skinned) return;
  engine::GameObject& self = row->gameObject();
  for (auto* c : self.children())
    if (c->name() == "AuctionRowBg") return;
  row->skinned = true;
  // The row's own image would show through beside the new background, so it is made transparent
  // and no longer takes the pointer.
  if (auto* own = self.GetComponent<ui::Image>()) {
    own->color = {1, 1, 1, 0};
    own->raycastTarget = false;
  }
  // The background is as wide as the grandparent less 12, the sum of the 6 + 6 side padding that
  // ApplyPage sets: 1000 gives 988. A width of 100 or less, as before a first layout, keeps the
  // fallback of 950.
  float width = 950;
  if (auto* parent = self.parent(); parent && parent->parent())
    if (auto* grand = ui::RectTransform::Of(parent->parent()); grand && grand->rect().width > 100) width = grand->rect().width - 12;
  auto* bg = MarketSkin::MakeImage("AuctionRowBg", ui::RectTransform::Of(&self), MarketSkin::Panel());
  bg->type = ui::ImageType::Sliced;
  auto* brt = ui::RectTransform::Of(bg->Owner());
  // With anchors and pivot on the left middle, the background grows to the right from the row's
  // left edge, whatever width the row itself has.
  brt->anchorMin = brt->anchorMax = brt->pivot = {0, 0.5f};
  brt->anchoredPosition = {0, 0};
  brt->sizeDelta = {width, 86};
  bg->Owner()->SetAsFirstSibling();

  if (auto* icon = row->icon.Get()) {
    auto* irt = ui::RectTransform::Of(icon->Owner());
    // The frame shares the icon's parent and anchors, so both are measured from the same point.
    // For an icon with a fixed size, the extra 14 on each axis leaves a border of 7 on each side.
    auto* frame = MarketSkin::MakeImage("IconFrame", ui::RectTransform::Of(icon->Owner()->parent()), MarketSkin::ImageFrame());
    frame->type = ui::ImageType::Sliced;
    auto* frt = ui::RectTransform::Of(frame->Owner());
    frt->anchorMin = irt->anchorMin;
    frt->anchorMax = irt->anchorMax;
    // The frame is placed by its centre, so the position below moves from the icon's pivot to the
    // icon's middle: an icon 60 wide with pivot x 0 needs a shift of 0.5 * 60 = 30 to the right.
    frt->pivot = {0.5f, 0.5f};
    frt->sizeDelta = irt->sizeDelta + engine::Vec2{14, 14};
    // Centred on the icon whatever the icon's pivot.
    frt->anchoredPosition = irt->anchoredPosition +
                            engine::Vec2{(0.5f - irt->pivot.x) * irt->sizeDelta.x, (0.5f - irt->pivot.y) * irt->sizeDelta.y};
    // Taking the icon's index pushes the icon one place on, so the frame is drawn behind it.
    frame->Owner()->SetSiblingIndex(icon->Owner()->GetSiblingIndex());
    icon->preserveAspect = true;
  }
  if (auto* t = row->nameText.Get()) {
    TextLook(t, 16, MarketSkin::GoldText, TextAnchor::MiddleLeft);
    t->fontStyle = ui::FontStyle::Bold;
    t->enableAutoSizing = true;
    t->fontSizeMin = 12;
    t->fontSizeMax = 16;
    auto* r = ui::RectTransform::Of(t->Owner());
    // Only the width is fixed; the height stays as the template has it.
    r->sizeDelta = {185, r->sizeDelta.y};
  }
  if (auto* t = row->descText.Get()) {
    TextLook(t, 12, MarketSkin::MutedColor, TextAnchor::UpperLeft);
    t->enableWordWrapping = true;
    t->overflow = ui::TextOverflow::Ellipsis;
    // A long name would cut the line off in its two rows: it shrinks to fit the box instead.
    t->enableAutoSizing = true;
    // Shrinking stops at 9; a text still too long for the box then falls back on the ellipsis set
    // above.
    t->fontSizeMin = 9;
    t->fontSizeMax = 12;
    auto* r = ui::RectTransform::Of(t->Owner());
    r->sizeDelta = {185, 34};
    r->anchoredPosition = {r->anchoredPosition.x, -14};
  }
  if (auto* t = row->topBidderText.Get()) {
    TextLook(t, 15, MarketSkin::TextColor, TextAnchor::MiddleLeft);
    t->richText = true;
  }
  if (auto* t = row->lastWinnerText.Get()) {
    TextLook(t, 13, MarketSkin::MutedColor, TextAnchor::MiddleLeft);
    t->richText = true;
  }
  if (auto* in = row->bidInput.Get()) {
    if (auto* img = in->Owner()->GetComponent<ui::Image>()) {
      img->sprite = MarketSkin::InputBox();
      img->type = ui::ImageType::Sliced;
      img->color = Color::White();
    }
    in->contentType = ui::ContentType::IntegerNumber;
    // Twelve digits go up to 999999999999, beyond 32 bits, so whatever reads the bid needs a
    // 64-bit number.
    in->characterLimit = 12;
    // The placeholder may be some other kind of graphic than a text; the cast then gives null and
    // its styling is skipped.
    if (auto* ph = dynamic_cast<ui::Text*>(in->placeholder.Get())) {
      ph->fontSize = 15;
      ph->alignment = TextAnchor::MiddleLeft;
      ph->color = Grey(0.5f);
      ph->fontStyle = ui::FontStyle::Italic;
    }
    if (auto* typed = in->textComponent.Get()) {
      typed->fontSize = 15;
      typed->alignment = TextAnchor::MiddleLeft;
      typed->color = Grey(0.88f);
      typed->fontStyle = ui::FontStyle::Normal;
    }
  }
  if (auto* b = row->bidButton.Get()) {
    auto* r = ui::RectTransform::Of(b->Owner());
    r->sizeDelta = {150, 32};
    auto* img = b->Owner()->GetComponent<ui::Image>();
    // The button tints its target graphic, so it needs an image even if the template has none.
    if (!img) img = b->Owner()->AddComponent<ui::Image>();
    img->sprite = SettingsPanelSkin::PillSprite();
    img->type = ui::ImageType::Sliced;
    img->color = Color::White();
    img->preserveAspect = false;
    b->targetGraphic = img;
    b->colors.normalColor = Grey(0.92f);
    b->colors.highlightedColor = Color::White();
    b->colors.pressedColor = Grey(0.7f);
    b->colors.selectedColor = Grey(0.92f);
    for (auto* t : b->Owner()->GetComponentsInChildren<ui::Text>(true)) {
      t->fontSize = 16;
      t->color = Color::White();
      t->alignment = TextAnchor::MiddleCenter;
      // The label may run past the pill's 150 but never wraps, so a long translation stays on one
      // line.
      t->overflow = ui::TextOverflow::Overflow;
      t->enableWordWrapping = false;
    }
  }
}

}  // namespace tdw
