/*
 * Restyles an existing spy panel in place: Apply resizes the root, gives its widgets new sprites,
 * colours and positions, and adds further parts such as the title, labels, price text and result
 * box. Rows sit at fixed offsets from the top edge, while the price row also depends on the
 * measured width of its label. Widgets are reached through the panel's handles, and an unset one
 * is skipped without stopping the rest. The new price and hint texts are handed back through
 * costText and hintText.
 */
#include "game/panels/loadout/SpyPanelSkin.h"

#include <memory>

#include "engine/GameObject.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/loadout/SpyPanelUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/shell/LocalizedText.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

using ui::RectTransform;

namespace {

RectTransform* Rt(engine::GameObject* go) { return go ? RectTransform::Of(go) : nullptr; }

// Adds an image when the object has none, so the result is null only for a null object.
ui::Image* ImageOf(engine::GameObject* go) {
  if (!go) return nullptr;
  auto* image = go->GetComponent<ui::Image>();
  return image ? image : go->AddComponent<ui::Image>();
}

// White replaces any earlier tint, so the sprite shows in its own colours.
void Sliced(ui::Image* image, std::shared_ptr<render::Sprite> sprite) {
  if (!image) return;
  image->sprite = std::move(sprite);
  image->type = ui::ImageType::Sliced;
  image->color = render::Color::White();
  image->preserveAspect = false;
}

}  // namespace

std::string SpyPanelSkin::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

void SpyPanelSkin::Hide(engine::GameObject* parent, std::string_view child) {
  if (!parent) return;
  if (engine::GameObject* c = parent->FindChild(child)) c->SetActive(false);
}

// The anchor is the parent's top centre and the pivot the ornament's left middle, so left places
// its left edge and top its vertical middle. At 32 wide, -112 spans -112 to -80 and 80 spans 80 to
// 112, which mirrors the pair around the title; top 30 is the middle of a title 28 high that
// starts at 16.
ui::Image* SpyPanelSkin::Ornament(const std::string& name, RectTransform* parent, float left, float top) {
  auto* image = MarketSkin::MakeImage(name, parent, SettingsPanelSkin::DiamondSprite());
  auto* r = RectTransform::Of(&image->gameObject());
  r->anchorMin = r->anchorMax = {0.5f, 1.0f};
  r->pivot = {0.0f, 0.5f};
  r->anchoredPosition = {left, -top};
  r->sizeDelta = {32, 26};
  image->preserveAspect = true;
  return image;
}

void SpyPanelSkin::Apply(SpyPanelUI* panel) {
  engine::GameObject* root = panel ? panel->root.Get() : nullptr;
  // The title doubles as the mark that the skin is already on: a second call finds it and returns
  // before anything is created twice.
  if (!root || root->FindChild(TitleName)) return;
  RectTransform* rt = Rt(root);
  rt->sizeDelta = {W, H};
  // Sizes and offsets below are in unscaled units; this scales the whole panel at once.
  root->transform().localScale = {PanelScale, PanelScale, 1};
  Sliced(ImageOf(root), SettingsPanelSkin::FrameSprite());
  std::shared_ptr<const ui::Font> font;
  // The new texts share the font of the first text found, hidden ones included. It stays null when
  // the panel has no text.
  if (auto* first = root->GetComponentInChildren<ui::Text>(true)) font = first->font;
  Hide(root, "IDText");
  Hide(root, "AmountText");

  ui::Text* title = MarketSkin::MakeText(TitleName, rt, font, 20, SettingsPanelSkin::Gold, ui::TextAnchor::MiddleCenter);
  MarketSkin::PlaceTop(Rt(&title->gameObject()), 0, 16, 260, 28, 0.5f);
  LocalizedText::Keep(title, "SPY_TITLE", "CASUS");
  title->fontStyle = ui::FontStyle::Bold;
  title->characterSpacing = 6;
  Ornament("SpySkin_OrnL", rt, -112, 30);
  Ornament("SpySkin_OrnR", rt, 80, 30);
  ui::Image* line = MarketSkin::MakeImage("SpySkin_Line", rt, nullptr);
  line->color = render::Color::FromBytes(0x78, 0x62, 0x34, 255);
  MarketSkin::PlaceTop(Rt(&line->gameObject()), 0, 52, ContentW, 1, 0.5f);

  if (auto* close = panel->closeButton.Get()) {
    RectTransform* cr = Rt(&close->gameObject());
    // Anchor and pivot share the top right corner, so the offset leaves a gap of 14 on both sides.
    cr->anchorMin = cr->anchorMax = cr->pivot = {1, 1};
    cr->anchoredPosition = {-14, -14};
    cr->sizeDelta = {30, 30};
    if (ui::Image* image = ImageOf(&close->gameObject())) {
      image->sprite = SettingsPanelSkin::CircleSprite();
      image->type = ui::ImageType::Simple;
      image->color = render::Color::White();
      image->preserveAspect = true;
    }
    // The old children are hidden before the X is created; afterwards this loop would hide the X
    // too.
    for (engine::GameObject* child : close->gameObject().children()) child->SetActive(false);
    ui::Text* x = MarketSkin::MakeText("SpySkin_CloseX", cr, font, 15, SettingsPanelSkin::Gold, ui::TextAnchor::MiddleCenter);
    SettingsPanelSkin::Stretch(Rt(&x->gameObject()), 0);
    x->fontStyle = ui::FontStyle::Bold;
    x->text = "X";
  }

  ui::Text* label = MarketSkin::MakeText("SpySkin_Label", rt, font, 13, MarketSkin::MutedColor, ui::TextAnchor::MiddleLeft);
  MarketSkin::PlaceTop(Rt(&label->gameObject()), 0, 62, ContentW, 18, 0.5f);
  LocalizedText::Keep(label, "SPY_SEARCH_LABEL", "Oyuncu ID veya isim");

  if (auto* input = panel->searchInput.Get()) {
    MarketSkin::PlaceTop(Rt(&input->gameObject()), 0, 82, ContentW, 32, 0.5f);
    Sliced(ImageOf(&input->gameObject()), MarketSkin::InputBox());
    if (engine::GameObject* area = input->gameObject().FindChild("Text Area")) Rt(area)->Stretch(10, 4, 10, 4);
    // This covers the placeholder and the typed text alike; their differing colours are set after
    // the loop.
    for (ui::Text* t : input->gameObject().GetComponentsInChildren<ui::Text>(true)) {
      t->fontSize = 16;
      t->alignment = ui::TextAnchor::MiddleLeft;
      t->overflow = ui::TextOverflow::Truncate;
    }
    if (auto* placeholder = dynamic_cast<ui::Text*>(input->placeholder.Get())) {
      placeholder->color = {0.5f, 0.5f, 0.5f, 1};
      placeholder->fontStyle = ui::FontStyle::Italic;
      placeholder->text = L("SPY_SEARCH_PLACEHOLDER", "ID veya nick yaz...");
    }
    if (auto* typed = input->textComponent.Get()) typed->color = MarketSkin::TextColor;
  }

  ui::Text* costLabel = MarketSkin::MakeText("SpySkin_CostLabel", rt, font, 14, MarketSkin::MutedColor, ui::TextAnchor::MiddleLeft);
  MarketSkin::PlaceTop(Rt(&costLabel->gameObject()), -HalfW, 126, 60, 34, 0);
  LocalizedText::Keep(costLabel, "SPY_COST", "Ücret:");
  // The price row flows from the label's measured width, so the label needs its text first. With a
  // width of 40, x is -HalfW + 46; the icon, 40 wide, runs from x - 4 to x + 36, exactly where the
  // price starts. Without an icon the price moves up to x. The icon's top of 123 centres it at
  // 143, level with the 34 high texts starting at 126.
  const float x = -HalfW + costLabel->preferredWidth() + 6;
  engine::GameObject* pearl = root->FindChild("PearlIcon");
  if (pearl) {
    MarketSkin::PlaceTop(Rt(pearl), x - 4, 123, 40, 40, 0);
    if (auto* image = pearl->GetComponent<ui::Image>()) image->preserveAspect = true;
  }
  ui::Text* cost = MarketSkin::MakeText("SpySkin_Cost", rt, font, 16, MarketSkin::GoldText, ui::TextAnchor::MiddleLeft);
  MarketSkin::PlaceTop(Rt(&cost->gameObject()), pearl ? x + 36 : x, 126, 90, 34, 0);
  cost->fontStyle = ui::FontStyle::Bold;
  cost->text = "100";
  panel->costText = cost;

  if (auto* spy = panel->spyButton.Get()) {
    // Pivot 1 puts the button's right edge at HalfW, mirroring the label's left edge at -HalfW.
    MarketSkin::PlaceTop(Rt(&spy->gameObject()), HalfW, 126, 150, 34, 1);
    ui::Image* image = ImageOf(&spy->gameObject());
    Sliced(image, SettingsPanelSkin::PillSprite());
    spy->targetGraphic = image;
    // The fade time and disabled colour are carried through unchanged, while the other states are
    // replaced: 0.92 at rest, full white under the pointer and 0.7 when pressed.
    const float fade = spy->colors.fadeDuration;
    const render::Color disabled = spy->colors.disabledColor;
    spy->colors.normalColor = {0.92f, 0.92f, 0.92f, 1};
    spy->colors.highlightedColor = render::Color::White();
    spy->colors.pressedColor = {0.7f, 0.7f, 0.7f, 1};
    spy->colors.selectedColor = {0.92f, 0.92f, 0.92f, 1};
    spy->colors.disabledColor = disabled;
    spy->colors.colorMultiplier = 1;
    spy->colors.fadeDuration = fade;
    for (ui::Text* t : spy->gameObject().GetComponentsInChildren<ui::Text>(true)) {
      MarketSkin::Style(t, 15, SettingsPanelSkin::Gold, ui::TextAnchor::MiddleCenter);
      SettingsPanelSkin::Stretch(Rt(&t->gameObject()), 0);
      t->overflow = ui::TextOverflow::Overflow;
      t->fontStyle = ui::FontStyle::Bold;
      LocalizedText::Keep(t, "SPY_BUTTON", "Casusla");
    }
  }

  ui::Image* box = MarketSkin::MakeImage("SpySkin_ResultBox", rt, MarketSkin::Panel());
  box->type = ui::ImageType::Sliced;
  RectTransform* boxRt = Rt(&box->gameObject());
  MarketSkin::PlaceTop(boxRt, 0, 172, ContentW, 76, 0.5f);
  if (auto* result = panel->resultText.Get()) {
    // The result text moves into the box without keeping its world placement; the stretch and the
    // unit scale below then define its geometry there.
    result->gameObject().SetParent(&box->gameObject(), false);
    SettingsPanelSkin::Stretch(Rt(&result->gameObject()), 10);
    result->gameObject().transform().localScale = {1, 1, 1};
    MarketSkin::Style(result, 15, MarketSkin::TextColor, ui::TextAnchor::MiddleCenter);
    result->enableWordWrapping = true;
    result->overflow = ui::TextOverflow::Ellipsis;
    // Auto sizing picks a size from 11 to 16; text that still does not fit at 11 ends in an
    // ellipsis.
    result->enableAutoSizing = true;
    result->fontSizeMin = 11;
    result->fontSizeMax = 16;
    result->richText = true;
    result->text.clear();
  }
  // The hint fills the same inset area as the result text, so the two would print over each other
  // if both showed at once. The result starts empty for that reason.
  ui::Text* hint = MarketSkin::MakeText("SpySkin_Hint", boxRt, font, 13, HintColor, ui::TextAnchor::MiddleCenter);
  SettingsPanelSkin::Stretch(Rt(&hint->gameObject()), 10);
  hint->enableWordWrapping = true;
  hint->fontStyle = ui::FontStyle::Italic;
  LocalizedText::Keep(hint, "SPY_HINT",
                      "Oyuncunun ID'sini veya ismini yaz, Casusla'ya bas — bulunduğu harita ve koordinat burada görünür.");
  panel->hintText = hint;

  // Later siblings draw on top, so the close button goes last, above the parts added here.
  if (auto* close = panel->closeButton.Get()) close->gameObject().SetAsLastSibling();
}

}  // namespace tdw
