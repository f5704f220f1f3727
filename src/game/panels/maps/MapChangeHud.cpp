/*
 * Builds the map-change button, the leave button and the countdown panel from code, with box
 * pictures that are computed per pixel. The helpers at the top make the pictures, boxes, captions
 * and buttons; BuildMapChangeHud puts them together and returns pointers to the three components.
 * Each control follows the same order: holder off, children built, component added and its fields
 * set, holder on.
 */
#include "game/panels/maps/MapChangeHud.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/maps/HuntMapLeaveButtonUI.h"
#include "game/panels/login/LoginScene.h"
#include "game/panels/maps/MapChangeButtonUI.h"
#include "render/PixelSprite.h"
#include "game/panels/maps/TalismanChannelCountdownUI.h"
#include "game/shell/LocalizedText.h"
#include "render/Color.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using render::Color;

const Color kParchment = Color::FromBytes(246, 236, 210);

// Rounded boxes with a brass rim and a light top, drawn once per run and shared by the HUD
// of every world; nine-sliced so one picture fits each control's size.
struct HudSprites {
  std::shared_ptr<render::Sprite> wood, danger, panel;
};

// Blends from bottom to top colour by height, then paints the rim over it and cuts the outline.
// The 16-pixel slice borders contain the whole 12-pixel corner and the rim, so only the plain 16
// pixels in the middle (48 - 2 * 16) stretch; a larger radius or a wider rim needs larger borders.
std::shared_ptr<render::Sprite> RimmedBox(Color top, Color bottom, float rimAlpha) {
  constexpr int kSize = 48;
  constexpr float kRadius = 12;
  return render::PixelSprite::Draw(
      kSize, kSize,
      [=](int x, int y, int w, int h) {
        // Signed distance from the pixel's centre to the outline: negative inside, zero on the
        // edge, positive outside.
        const float d = render::PixelSprite::RoundRect(x + 0.5f, y + 0.5f, static_cast<float>(w), static_cast<float>(h), kRadius);
        const float t = render::PixelSprite::HeightFraction(y, h);
        Color c{bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                bottom.b + (top.b - bottom.b) * t, bottom.a + (top.a - bottom.a) * t};
        // Covers the outer 3 pixels. At d = -1.5 glow is 0.5, which gives the colour 216, 170, 85.
        // The rim replaces the blended colour together with its alpha, so rimAlpha alone sets how
        // opaque it is.
        if (d > -3.0f) {  // the rim, brighter along its inner edge
          const float glow = render::PixelSprite::Clamp01(-d / 3.0f);
          c = render::PixelSprite::Rgb(196 + 40 * glow, 150 + 40 * glow, 70 + 30 * glow, 255 * rimAlpha);
        }
        // Smooths the edge over one pixel: full alpha up to d = -0.5, half at d = 0, none from d =
        // 0.5. This also clears the corners outside the rounding.
        c.a *= render::PixelSprite::Clamp01(0.5f - d);
        return c;
      },
      {16, 16, 16, 16});
}

// Drawn on the first call and kept until the program ends. The initialisers follow the field order
// wood, danger, panel, so reordering the fields would swap the pictures without an error.
const HudSprites& Sprites() {
  static const HudSprites sprites{
      RimmedBox(render::PixelSprite::Rgb(128, 84, 44), render::PixelSprite::Rgb(74, 46, 22), 1.0f),
      RimmedBox(render::PixelSprite::Rgb(184, 62, 48), render::PixelSprite::Rgb(118, 32, 26), 1.0f),
      RimmedBox(render::PixelSprite::Rgb(22, 40, 58, 230), render::PixelSprite::Rgb(10, 20, 32, 230), 0.9f),
  };
  return sprites;
}

ui::Image* BoxImage(GameObject* go, const std::shared_ptr<render::Sprite>& sprite) {
  auto* img = go->AddComponent<ui::Image>();
  img->sprite = sprite;
  img->type = ui::ImageType::Sliced;
  return img;
}

GameObject* Box(engine::World& w, const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  auto* go = ui::CreateUiObject(w, name, parent);
  ui::RectTransform::Of(go)->Place(anchor, pos, size);
  return go;
}

// The text fills its parent less a small inset. It stays on one line and shrinks from the given
// size down to 12 when a translation is long, and it takes no raycasts, so a press on the words
// reaches the button behind them.
ui::Text* Caption(engine::World& w, const char* name, GameObject* parent, float size, const char* text) {
  auto* go = ui::CreateUiObject(w, name, parent);
  ui::RectTransform::Of(go)->Stretch(8, 4, 8, 4);
  auto* t = go->AddComponent<ui::Text>();
  t->text = text;
  t->fontSize = size;
  t->fontStyle = ui::FontStyle::Bold;
  t->color = kParchment;
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->enableWordWrapping = false;
  t->enableAutoSizing = true;
  t->fontSizeMin = 12;
  t->fontSizeMax = size;
  t->raycastTarget = false;
  t->outlineWidth = 1;
  t->outlineColor = Color::FromBytes(0, 0, 0, 180);
  return t;
}

ui::Button* FramedButton(engine::World& w, const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                         const std::shared_ptr<render::Sprite>& sprite) {
  auto* go = Box(w, name, parent, anchor, pos, size);
  auto* b = go->AddComponent<ui::Button>();
  b->targetGraphic = BoxImage(go, sprite);
  return b;
}

}  // namespace

MapChangeHud BuildMapChangeHud(engine::World& w, GameObject* hud) {
  engine::World::Scope scope(w);
  MapChangeHud out;
  // Each control sits on a holder that stays active and shows or hides the root below it.
  // Holders wake once their fields are set; the roots start hidden.

  // Map change: bottom centre, above the action bar.
  auto* holder = Box(w, "MapChangeButtonUI", hud, {0.5f, 0}, {0, 210}, {260, 64});
  // Switched off before the component is added, so that its Awake waits until root and
  // changeButton are set.
  holder->SetActive(false);
  auto* change = FramedButton(w, "MapChangeButton", holder, {0.5f, 0.5f}, {0, 0}, {260, 64}, Sprites().wood);
  auto* changeText = Caption(w, "Text", &change->gameObject(), 24, "HARİTA DEĞİŞTİR");
  auto* changeKey = changeText->gameObject().AddComponent<LocalizedText>();
  changeKey->key = "MAP_CHANGE_BUTTON";
  changeKey->turkishFallback = "HARİTA DEĞİŞTİR";
  change->gameObject().SetActive(false);
  auto* mc = holder->AddComponent<MapChangeButtonUI>();
  mc->root = &change->gameObject();
  mc->changeButton = change;
  // Awake runs from here. It adds the click listener only when changeButton is set, so waking the
  // holder earlier would leave a button that ignores clicks.
  holder->SetActive(true);
  out.changeButton = mc;

  // Leave / cancel: top right, under the top bar.
  auto* leaveHolder = Box(w, "HuntMapLeaveButtonUI", hud, {1, 1}, {-165, -150}, {270, 56});
  leaveHolder->SetActive(false);
  auto* leave = FramedButton(w, "LeaveButton", leaveHolder, {0.5f, 0.5f}, {0, 0}, {270, 56}, Sprites().danger);
  // Has no LocalizedText, because HuntMapLeaveButtonUI writes this caption itself as its state
  // changes. The text given here is what it reads as the original label, the fallback of the leave
  // caption.
  Caption(w, "Text", &leave->gameObject(), 22, "HARİTADAN AYRIL");
  leave->gameObject().SetActive(false);
  auto* lb = leaveHolder->AddComponent<HuntMapLeaveButtonUI>();
  lb->root = &leave->gameObject();
  lb->leaveButton = leave;
  // Root must be set by now: without it Awake would take the holder itself as root and switch that
  // off.
  leaveHolder->SetActive(true);
  out.leaveButton = lb;

  // Countdown: top centre, clear of the map title.
  auto* cdHolder = Box(w, "TalismanChannelCountdownUI", hud, {0.5f, 1}, {0, -230}, {680, 64});
  cdHolder->SetActive(false);
  auto* panel = Box(w, "CountdownPanel", cdHolder, {0.5f, 0.5f}, {0, 0}, {680, 64});
  // The panel is for display only, so it lets clicks through to whatever lies beneath it.
  BoxImage(panel, Sprites().panel)->raycastTarget = false;
  auto* text = Caption(w, "CountdownText", panel, 26, "");
  panel->SetActive(false);
  auto* cd = cdHolder->AddComponent<TalismanChannelCountdownUI>();
  cd->root = panel;
  cd->countdownText = text;
  cdHolder->SetActive(true);
  out.countdown = cd;
  return out;
}


}  // namespace tdw
