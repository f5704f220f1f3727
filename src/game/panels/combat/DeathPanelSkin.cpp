// The death panel's two built looks, and its objects in the game scene's HUD.
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/combat/DeathRespawnUI.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

namespace {

using engine::GameObject;
using engine::Vec2;
using render::Color;
using ui::RectTransform;

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

void Centre(RectTransform* rt, Vec2 pos, Vec2 size) {
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
}

// Filled by position in braces, so the order of the fields matters. Looks that stop after the
// style get no extra spacing and no outline.
struct Look {
  float fontSize, autoMin, autoMax;
  Color color;
  ui::FontStyle style;
  float spacing = 0;
  float outline = 0;
  Color outlineColor = Color::Black();
};

// A text of the skin: centred on its position, one line, no clicks.
ui::Text* SkinText(GameObject* root, const char* name, const std::string& text, Vec2 pos, Vec2 size,
                   const Look& look, const std::shared_ptr<const ui::Font>& font) {
  GameObject* go = ui::CreateUiObject(root->world(), name, root);
  Centre(RectTransform::Of(go), pos, size);
  auto* t = go->AddComponent<ui::Text>();
  t->text = text;
  // Without a font the text keeps the component's default one.
  if (font) t->font = font;
  t->fontSize = look.fontSize;
  t->enableAutoSizing = true;
  t->fontSizeMin = look.autoMin;
  t->fontSizeMax = look.autoMax;
  t->color = look.color;
  t->fontStyle = look.style;
  t->characterSpacing = look.spacing;
  t->outlineShare = look.outline;  // a share of the glyph size
  t->outlineColor = look.outlineColor;
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->enableWordWrapping = false;
  // Texts lie over the panel and must let clicks through to what is behind them.
  t->raycastTarget = false;
  return t;
}

void StyleMessage(ui::Text* t, float autoMin, float autoMax) {
  // The death message carries colour and bold tags from DeathReasonText, which would show as plain
  // characters without rich text.
  t->richText = true;
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->enableWordWrapping = false;
  t->enableAutoSizing = true;
  t->fontSizeMin = autoMin;
  t->fontSizeMax = autoMax;
}

}  // namespace

// Covers every text under the button. The size then adapts between 10 and maxSize, so a longer
// translated label shrinks rather than wrapping.
void DeathPanelSkin::FitButton(ui::Button* button, float maxSize) {
  if (!button) return;
  for (auto* t : button->gameObject().GetComponentsInChildren<ui::Text>(true)) {
    if (auto* rt = RectTransform::Of(&t->gameObject())) rt->Stretch(10, 4, 10, 4);
    t->enableWordWrapping = false;
    t->enableAutoSizing = true;
    t->fontSizeMin = 10;
    t->fontSizeMax = maxSize;
    t->alignment = ui::TextAnchor::MiddleCenter;
  }
}

// Adds a hint under a button as its sibling, not its child, so FitButton doesn't restyle it. The
// place is read from the button's present position and size, so the button must be in its final
// place first. Returns null if there is no button, rectangle or parent.
ui::Text* DeathPanelSkin::Caption(ui::Button* button, const char* name, const std::string& text, float width) {
  if (!button) return nullptr;
  auto* brt = RectTransform::Of(&button->gameObject());
  GameObject* parent = button->gameObject().parent();
  if (!brt || !parent) return nullptr;
  // Half the button's height leads to its lower edge and 13 more to the hint's centre. For a
  // button at y -120 and 52 high this gives -120 - 26 - 13 = -159; the hint is 19 high, so a gap
  // of 3.5 remains.
  const Vec2 pos{brt->anchoredPosition.x, brt->anchoredPosition.y - brt->sizeDelta.y * 0.5f - 13};
  Look look{13, 8, 13, CaptionColor, ui::FontStyle::Normal};
  auto* own = button->gameObject().GetComponentInChildren<ui::Text>(true);
  return SkinText(parent, name, text, pos, {width, 19}, look, own ? own->font : nullptr);
}

// Restyles a panel whose references are already set, choosing the framed look if its picture loads
// and the plain one otherwise. Both looks create DeathSkin_TitleL, which marks the panel as done,
// so a second call adds nothing.
void DeathPanelSkin::Apply(DeathRespawnUI* panel) {
  GameObject* root = panel ? panel->root.Get() : nullptr;
  if (!root || root->FindChild("DeathSkin_TitleL")) return;
  std::shared_ptr<const ui::Font> font;
  // The new texts share the message's font, or else that of the first text found under the root.
  // This is read before any skin text is added.
  if (auto* m = panel->messageText.Get()) font = m->font;
  if (!font)
    if (auto* first = root->GetComponentInChildren<ui::Text>(true)) font = first->font;
  const std::string titleL = L("DEATH_TITLE_L", "GEMİN");
  const std::string titleR = L("DEATH_TITLE_R", "BATTI");
  const std::string repairHint = L("DEATH_REPAIR_HINT", "Aynı haritada %10 canla doğ");
  const std::string exitHint = L("DEATH_EXIT_HINT", "Oyundan çık");
  ui::Button* respawn = panel->standardRepairButton.Get();
  ui::Button* exit = panel->exitButton.Get();
  auto frame = render::PixelSprite::LoadPicture(FramedSpritePath);
  auto* rootRt = RectTransform::Of(root);

  if (frame) {
    if (rootRt) rootRt->sizeDelta = {FramedW, FramedH};
    if (auto* img = root->GetComponent<ui::Image>()) {
      img->sprite = frame;
      img->type = ui::ImageType::Simple;
      img->preserveAspect = true;
      // The image's colour tints its sprite, and the builder gave it a dark plate colour. White
      // shows the picture unchanged.
      img->color = Color::White();
    }
    Look title{20, 10, 20, TitleColor, ui::FontStyle::Bold, 3, 0.2f, Color::FromBytes(30, 18, 6, 230)};
    // This look has one title line made of both halves; the fallback texts give "GEMİN  BATTI".
    SkinText(root, "DeathSkin_TitleL", titleL + "  " + titleR, Px(770, 249), {300 * K, 40 * K}, title, font);
    if (auto* m = panel->messageText.Get()) {
      if (auto* rt = RectTransform::Of(&m->gameObject())) Centre(rt, Px(768, 335), {900 * K, 50 * K});
      StyleMessage(m, 14, 26);
    }
    // Equal minimum and maximum sizes hold the text at 15, although SkinText turns auto sizing on.
    Look info{15, 15, 15, CaptionColor, ui::FontStyle::Italic};
    // Created empty and handed to the panel, which fills it with the place of sinking on each
    // Show.
    panel->infoText = SkinText(root, "DeathSkin_Info", "", Px(768, 385), {600 * K, 32 * K}, info, font);
    // The two buttons share one height and are moved before the Caption calls below, which derive
    // the hints' places from them.
    for (auto [b, x] : {std::pair{respawn, 512.0f}, std::pair{exit, 1024.0f}})
      if (b)
        if (auto* rt = RectTransform::Of(&b->gameObject())) Centre(rt, Px(x, 735), {320 * K, 100 * K});
    FitButton(respawn, 22);
    FitButton(exit, 22);
    Caption(respawn, "DeathSkin_RepairHint", repairHint, 380 * K);
    Caption(exit, "DeathSkin_ExitHint", exitHint, 380 * K);
    return;
  }

  // Without the picture the title is split into two texts, mirrored around the centre. The panel
  // keeps the size, plate and button places it was built with.
  Look title{22, 14, 22, TitleColor, ui::FontStyle::Bold, 10, 0.18f, Color::FromBytes(40, 8, 4, 220)};
  SkinText(root, "DeathSkin_TitleL", titleL, {-BandHalfX, BandY}, {220, 34}, title, font);
  SkinText(root, "DeathSkin_TitleR", titleR, {BandHalfX, BandY}, {220, 34}, title, font);
  if (auto* m = panel->messageText.Get()) {
    if (auto* rt = RectTransform::Of(&m->gameObject())) {
      // Just position and size change here; the anchors and pivot stay as they were, centred by
      // BuildDeathPanel.
      rt->anchoredPosition = {0, MessageY};
      rt->sizeDelta = {540, 40};
    }
    StyleMessage(m, 18, 28);
  }
  Look info{17, 17, 17, CaptionColor, ui::FontStyle::Italic};
  panel->infoText = SkinText(root, "DeathSkin_Info", "", {0, InfoY}, {400, 24}, info, font);
  FitButton(respawn, 22);
  FitButton(exit, 22);
  Caption(respawn, "DeathSkin_RepairHint", repairHint, 230);
  Caption(exit, "DeathSkin_ExitHint", exitHint, 230);
}

// --- the scene's objects ---

namespace {

ui::Button* PanelButton(engine::World& w, GameObject* parent, const char* name, const char* label, float x,
                        Color plate) {
  GameObject* go = ui::CreateUiObject(w, name, parent);
  Centre(RectTransform::Of(go), {x, -120}, {180, 52});
  auto* img = go->AddComponent<ui::Image>();
  img->color = plate;
  auto* b = go->AddComponent<ui::Button>();
  // The button's state colours act on its plate. The label below takes no clicks, so they land on
  // the plate as well.
  b->targetGraphic = img;
  GameObject* textGo = ui::CreateUiObject(w, "Text", go);
  RectTransform::Of(textGo)->Stretch();
  auto* t = textGo->AddComponent<ui::Text>();
  t->text = label;
  t->fontSize = 20;
  t->fontStyle = ui::FontStyle::Bold;
  t->color = Color::FromBytes(250, 240, 220);
  t->raycastTarget = false;
  return b;
}

}  // namespace

// Builds the hierarchy and wires it to the behaviour, which sits on the holder rather than on the
// panel root. Hide switches the root off, and the holder stays active, so it can still receive
// events and run the intro.
void BuildDeathPanel(engine::World& w, GameObject* hud) {
  GameObject* holder = ui::CreateUiObject(w, "DeathRespawn", hud);
  RectTransform::Of(holder)->Stretch();
  holder->SetActive(false);  // the behaviour wakes with its references in place
  auto* panel = holder->AddComponent<DeathRespawnUI>();
  GameObject* root = ui::CreateUiObject(w, "DeathPanel", holder);
  Centre(RectTransform::Of(root), {0, 0}, {620, 400});
  root->AddComponent<ui::Image>()->color = Color::FromBytes(24, 30, 40, 240);
  GameObject* msg = ui::CreateUiObject(w, "Message", root);
  Centre(RectTransform::Of(msg), {0, 112}, {540, 40});
  auto* text = msg->AddComponent<ui::Text>();
  text->fontSize = 24;
  text->color = Color::FromBytes(245, 236, 214);
  text->raycastTarget = false;
  // Has no sprite yet; RefreshInfoAndWreck copies the player's hull into it and hides it when
  // there is none.
  GameObject* wreck = ui::CreateUiObject(w, "Wreck", root);
  Centre(RectTransform::Of(wreck), {0, 0}, {150, 110});
  auto* wreckImg = wreck->AddComponent<ui::Image>();
  wreckImg->preserveAspect = true;
  wreckImg->color = Color::FromBytes(150, 150, 150);  // the hull, greyed
  wreckImg->raycastTarget = false;
  // These references must be set before the holder is activated, because Awake styles the root,
  // adds listeners to the buttons and hides the panel. infoText is missing here since the skin
  // creates it.
  panel->root = root;
  panel->messageText = text;
  panel->wreckImage = wreckImg;
  // The buttons are 180 wide and centred at -130 and 130, so they span -220 to -40 and 40 to 220,
  // with 80 units between them.
  panel->standardRepairButton = PanelButton(w, root, "RespawnButton", "YENİDEN DOĞ", -130, Color::FromBytes(46, 110, 60));
  panel->exitButton = PanelButton(w, root, "ExitButton", "ÇIKIŞ", 130, Color::FromBytes(120, 40, 32));
  holder->SetActive(true);
}

}  // namespace tdw
