/*
 * Repaints an existing market window by giving its widgets new sprites, colours and rectangles and
 * adding a few images and a close label. Apply does this in one pass, from the background and
 * header down to the tabs, search fields and confirmation popup. SetActiveTab serves later tab
 * changes and swaps only the tabs' sprites, leaving the positions that Apply gave them. Both work
 * from the same list of tabs, which is read anew from the window's handles on each call.
 */
#include "game/panels/market/MarketFrameSkin.h"

#include "engine/GameObject.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "render/Sprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using render::Color;
using ui::RectTransform;

Color Grey(float v) { return Color(v, v, v, 1); }

// The colour is reset to white because it multiplies the sprite; a dark template colour would
// otherwise dim the new picture. A null image is ignored, so callers can pass a failed lookup
// straight in.
void TakeSprite(ui::Image* img, std::shared_ptr<render::Sprite> sprite, bool sliced) {
  if (!img) return;
  img->sprite = std::move(sprite);
  img->type = sliced ? ui::ImageType::Sliced : ui::ImageType::Simple;
  img->color = Color::White();
}

ui::Image* ImageOf(ui::Button* b) { return b ? b->Owner()->GetComponent<ui::Image>() : nullptr; }

// The order here is the order on screen from left to right. A tab that is missing is left out, so
// the row closes up instead of keeping a gap.
std::vector<ui::Button*> Tabs(MarketPanelUI* w) {
  std::vector<ui::Button*> out;
  for (auto* h : {&w->itemsTabButton, &w->auctionTabButton, &w->blackMarketTabButton, &w->vipMarketTabButton})
    if (auto* b = h->Get()) out.push_back(b);
  return out;
}

}  // namespace

ui::Image* MarketFrameSkin::Ornament(engine::GameObject* parent, const std::string& name, float anchorX, float anchorY, float x,
                                     float y) {
  ui::Image* img = MarketSkin::MakeImage(name, RectTransform::Of(parent), SettingsPanelSkin::DiamondSprite());
  img->preserveAspect = true;
  auto* rt = RectTransform::Of(img->Owner());
  // Anchor and pivot are the same point, so x and y run from a corner of the parent to the same
  // corner of the ornament: anchor 0, 1 with 64, -14 puts its top left corner 64 in and 14 down.
  rt->anchorMin = rt->anchorMax = rt->pivot = {anchorX, anchorY};
  rt->anchoredPosition = {x, y};
  rt->sizeDelta = {30, 30};
  return img;
}

void MarketFrameSkin::StyleInput(ui::InputField* field) {
  if (!field) return;
  TakeSprite(field->Owner()->GetComponent<ui::Image>(), MarketSkin::InputBox(), true);
  // The hint is told from the typed text by comparing with the field's placeholder, and is drawn
  // darker.
  for (auto* t : field->Owner()->GetComponentsInChildren<ui::Text>(true))
    t->color = t == field->placeholder.Get() ? Grey(0.5f) : Grey(0.88f);
}

// The position is relative to whatever anchors the button already has; only position and size are
// set here.
void MarketFrameSkin::Pill(ui::Button* button, float x, float y) {
  if (!button) return;
  auto* rt = RectTransform::Of(button->Owner());
  rt->anchoredPosition = {x, y};
  rt->sizeDelta = {150, 32};
  ui::Image* img = ImageOf(button);
  // The sprite and the tints below need an image to act on, so one is added when the button has
  // none.
  if (!img) img = button->Owner()->AddComponent<ui::Image>();
  TakeSprite(img, SettingsPanelSkin::PillSprite(), true);
  button->targetGraphic = img;
  button->colors.normalColor = Grey(0.92f);
  button->colors.highlightedColor = Color::White();
  button->colors.pressedColor = Grey(0.7f);
  button->colors.selectedColor = Grey(0.92f);
  for (auto* t : button->Owner()->GetComponentsInChildren<ui::Text>(true)) {
    MarketSkin::Style(t, 16, Color::White(), ui::TextAnchor::MiddleCenter);
    t->overflow = ui::TextOverflow::Overflow;
  }
}

void MarketFrameSkin::Apply(MarketPanelUI* window) {
  if (!window) return;
  // A window without a separate root is styled on its own object.
  engine::GameObject* host = window->root.Get() ? window->root.Get() : window->Owner();
  // A widget whose handle is still empty on the first pass stays unstyled, since later calls stop
  // here.
  if (host->FindChild("OrnamentLeft")) return;
  auto* frame = RectTransform::Of(host);
  // The width is read once, so the frame must have its size by now. The header line is then 40
  // shorter, 960 for a frame of 1000, and does not follow a later resize.
  const float width = frame->rect().width;

  engine::GameObject* background = host->FindChild("Background");
  ui::Image* bgImage = background ? background->GetComponent<ui::Image>() : nullptr;
  if (bgImage) {
    TakeSprite(bgImage, SettingsPanelSkin::FrameSprite(), true);
    SettingsPanelSkin::Stretch(RectTransform::Of(background), 0);
  }
  Ornament(host, "OrnamentLeft", 0, 1, 64, -14);
  Ornament(host, "OrnamentRight", 1, 1, -64, -14);
  ui::Image* line = MarketSkin::MakeImage("HeaderLine", frame, nullptr);
  line->color = Color::FromBytes(0x78, 0x62, 0x34, 255);
  auto* lrt = RectTransform::Of(line->Owner());
  lrt->anchorMin = lrt->anchorMax = {0.5f, 1};
  lrt->pivot = {0.5f, 1};
  lrt->anchoredPosition = {0, -88};
  lrt->sizeDelta = {width - 40, 1};
  if (bgImage) {
    // The background goes to index 0 and the line to 1, so the line lies just above the background
    // and below the remaining content. Without a background image the order is left alone.
    background->SetAsFirstSibling();
    line->Owner()->SetSiblingIndex(1);
  }

  if (auto* close = window->closeButton.Get()) {
    auto* rt = RectTransform::Of(close->Owner());
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    rt->anchoredPosition = {-14, -14};
    rt->sizeDelta = {32, 32};
    ui::Image* img = ImageOf(close);
    TakeSprite(img, SettingsPanelSkin::CircleSprite(), false);
    if (img) img->preserveAspect = true;
    // The template's own children are hidden before the new label is made; the other way round,
    // the "X" would be hidden with them.
    for (auto* child : close->Owner()->children()) child->SetActive(false);
    std::shared_ptr<const ui::Font> font;
    // The label borrows the font of the first text found in the window, or gets none if there is
    // no text.
    if (auto texts = host->GetComponentsInChildren<ui::Text>(true); !texts.empty()) font = texts.front()->font;
    ui::Text* x = MarketSkin::MakeText("X", rt, font, 16, SettingsPanelSkin::Gold, ui::TextAnchor::MiddleCenter);
    x->fontStyle = ui::FontStyle::Bold;
    x->text.assign(1, 'X');  // (a one-letter literal trips a false -Wrestrict in GCC 12 at -O2)
    SettingsPanelSkin::Stretch(RectTransform::Of(x->Owner()), 0);
  }

  const std::vector<ui::Button*> tabs = Tabs(window);
  const float n = static_cast<float>(tabs.size());
  // x is the centre of the first tab, counted from the middle of the window. Four tabs take 4 *
  // 150 + 3 * 4 = 612, so the first centre is -306 + 75 = -231 and the others follow in steps of
  // 154 at -77, 77 and 231.
  float x = -(n * TabW + (n - 1) * TabGap) / 2 + TabW / 2;
  for (ui::Button* tab : tabs) {
    auto* rt = RectTransform::Of(tab->Owner());
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {x, -30};
    rt->sizeDelta = {TabW, TabH};
    x += TabW + TabGap;
    TakeSprite(ImageOf(tab), SettingsPanelSkin::TabSprite(), true);
    tab->colors.normalColor = Color::White();
    tab->colors.highlightedColor = Grey(1.2f);
    tab->colors.pressedColor = Grey(0.8f);
    tab->colors.selectedColor = Color::White();
    tab->colors.disabledColor = Grey(0.45f);
    // The multiplier scales the state colours above: pressed comes to 0.8 * 1.2 = 0.96 and
    // disabled to 0.45 * 1.2 = 0.54.
    tab->colors.colorMultiplier = 1.2f;
    if (auto texts = tab->Owner()->GetComponentsInChildren<ui::Text>(true); !texts.empty()) {
      MarketSkin::Style(texts.front(), 15, Color::White(), ui::TextAnchor::MiddleCenter);
      texts.front()->enableAutoSizing = true;
      texts.front()->fontSizeMin = 11;
      texts.front()->fontSizeMax = 15;
    }
  }

  StyleInput(window->searchInput.Get());
  // Both pages may share one search field, which then needs styling only once.
  if (window->blackMarketSearchInput.Get() != window->searchInput.Get()) StyleInput(window->blackMarketSearchInput.Get());

  if (auto* popup = window->confirmPopup.Get()) {
    TakeSprite(popup->GetComponent<ui::Image>(), SettingsPanelSkin::FrameSprite(), true);
    if (auto* t = window->confirmMessageText.Get()) {
      MarketSkin::Style(t, 18, MarketSkin::TextColor, ui::TextAnchor::MiddleCenter);
      t->enableWordWrapping = true;
      t->overflow = ui::TextOverflow::Overflow;
      t->richText = true;
    }
    // With centred pivots and common anchors, centres at -90 and 90 and a width of 150 leave a gap
    // of 30 between the two buttons.
    Pill(window->confirmYesButton.Get(), -90, -112);
    Pill(window->confirmNoButton.Get(), 90, -112);
  }
}

// A null button, or one that is not among the tabs, leaves them all with the plain sprite.
void MarketFrameSkin::SetActiveTab(MarketPanelUI* window, ui::Button* active) {
  if (!window) return;
  for (ui::Button* tab : Tabs(window)) {
    ui::Image* img = ImageOf(tab);
    if (!img) continue;
    // The active sprite is drawn simple and the plain one sliced, so the image type has to change
    // along with the sprite.
    if (tab == active)
      TakeSprite(img, SettingsPanelSkin::TabActiveSprite(), false);
    else
      TakeSprite(img, SettingsPanelSkin::TabSprite(), true);
  }
}

}  // namespace tdw
