/*
 * Builds three map controls into the HUD: the change button, the leave button and the countdown.
 * Each is made the same way: an inactive holder, a hidden root below it, then the component on the
 * holder with its handles filled, and last the holder switched on. The returned struct points at
 * the three components, which belong to their objects in the scene.
 */
#include "game/panels/MapChangeHud.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/HuntMapLeaveButtonUI.h"
#include "game/panels/LoginScene.h"
#include "game/panels/MapChangeButtonUI.h"
#include "game/panels/TalismanChannelCountdownUI.h"
#include "game/shell/LocalizedText.h"
#include "render/Color.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Shadow.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using render::Color;

const Color kWood = Color::FromBytes(92, 58, 30, 240);
const Color kBrass = Color::FromBytes(222, 178, 84);
const Color kParchment = Color::FromBytes(246, 236, 210);
const Color kDanger = Color::FromBytes(150, 46, 36, 240);
const Color kPanel = Color::FromBytes(12, 24, 36, 215);

GameObject* Box(engine::World& w, const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  auto* go = ui::CreateUiObject(w, name, parent);
  ui::RectTransform::Of(go)->Place(anchor, pos, size);
  return go;
}

// Makes a one-line bold caption inside its parent, 8 from the sides and 4 from top and bottom. A
// text too wide for that shrinks from the given size down to 12 at the least, as wrapping is off.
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
  // Keeps the caption from taking the clicks meant for the button it covers.
  t->raycastTarget = false;
  t->outlineWidth = 1;
  t->outlineColor = Color::FromBytes(0, 0, 0, 180);
  return t;
}

// Image, brass outline and button share one object, so hiding that object removes the look and the
// click area together.
ui::Button* FramedButton(engine::World& w, const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                         Color fill) {
  auto* go = Box(w, name, parent, anchor, pos, size);
  auto* img = go->AddComponent<ui::Image>();
  img->color = fill;
  auto* edge = go->AddComponent<ui::Outline>();
  edge->effectColor = kBrass;
  edge->effectDistance = {2, 2};
  auto* b = go->AddComponent<ui::Button>();
  b->targetGraphic = img;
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
  // Must come before the component is added: on an active holder it could wake while root and
  // changeButton are still unset.
  holder->SetActive(false);
  auto* change = FramedButton(w, "MapChangeButton", holder, {0.5f, 0.5f}, {0, 0}, {260, 64}, kWood);
  auto* changeText = Caption(w, "Text", &change->gameObject(), 24, "HARİTA DEĞİŞTİR");
  auto* changeKey = changeText->gameObject().AddComponent<LocalizedText>();
  changeKey->key = "MAP_CHANGE_BUTTON";
  // The same words as the caption's starting text, so the two have to be changed together.
  changeKey->turkishFallback = "HARİTA DEĞİŞTİR";
  change->gameObject().SetActive(false);
  // The component goes on the holder because hiding the button also deactivates everything on it;
  // from the holder it can still bring the button back.
  auto* mc = holder->AddComponent<MapChangeButtonUI>();
  mc->root = &change->gameObject();
  mc->changeButton = change;
  holder->SetActive(true);
  out.changeButton = mc;

  // Leave / cancel: top right, under the top bar.
  auto* leaveHolder = Box(w, "HuntMapLeaveButtonUI", hud, {1, 1}, {-150, -150}, {240, 56});
  leaveHolder->SetActive(false);
  // Centred at the holder's own size of 240 x 56, so moving the control means changing the
  // holder's position only.
  auto* leave = FramedButton(w, "LeaveButton", leaveHolder, {0.5f, 0.5f}, {0, 0}, {240, 56}, kDanger);
  Caption(w, "Text", &leave->gameObject(), 22, "HARİTADAN AYRIL");
  leave->gameObject().SetActive(false);
  auto* lb = leaveHolder->AddComponent<HuntMapLeaveButtonUI>();
  lb->root = &leave->gameObject();
  lb->leaveButton = leave;
  leaveHolder->SetActive(true);
  out.leaveButton = lb;

  // Countdown: top centre, clear of the map title.
  auto* cdHolder = Box(w, "TalismanChannelCountdownUI", hud, {0.5f, 1}, {0, -230}, {680, 64});
  cdHolder->SetActive(false);
  auto* panel = Box(w, "CountdownPanel", cdHolder, {0.5f, 0.5f}, {0, 0}, {680, 64});
  auto* bg = panel->AddComponent<ui::Image>();
  bg->color = kPanel;
  // The countdown is for reading only; with its caption also out of the click test, clicks over
  // the 680 x 64 panel are not caught by it.
  bg->raycastTarget = false;
  auto* edge = panel->AddComponent<ui::Outline>();
  edge->effectColor = kBrass;
  edge->effectDistance = {2, 2};
  // Starts without text, and the panel is hidden in the next step, so no empty frame shows at
  // scene start.
  auto* text = Caption(w, "CountdownText", panel, 26, "");
  panel->SetActive(false);
  auto* cd = cdHolder->AddComponent<TalismanChannelCountdownUI>();
  cd->root = panel;
  cd->countdownText = text;
  cdHolder->SetActive(true);
  out.countdown = cd;
  return out;
}

TDW_SCENE_PART(kGameSceneName, 50, [](engine::World& w) {
  // A game scene without a HUD gets none of these controls.
  if (GameObject* hud = GameSceneHud(w)) BuildMapChangeHud(w, hud);
});

}  // namespace tdw
