/*
 * Builds the game scene's HUD objects in code and hands their widgets to the components that use
 * them. BuildGameHud is the way in: it finds the HUD canvas or has the base scene make it, stops
 * when a bottom panel already stands, then builds the action bar, the hotbar, the layout manager
 * and the notice area. The layout manager looks both bars up in the world, so they have to be
 * built before it. The helpers at the top make one object each and return its component, which the
 * builders keep in the handles of the panel, slot or manager concerned.
 */
#include "game/panels/GameHud.h"

#include <string>

#include "engine/World.h"
#include "game/common/SceneNames.h"
#include "game/panels/BottomPanelUI.h"
#include "game/panels/HotbarPanelUI.h"
#include "game/panels/HudConfigManager.h"
#include "game/panels/LoginScene.h"
#include "game/panels/RewardMessageUI.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using render::Color;
using ui::RectTransform;

constexpr Color kBar{0.10f, 0.08f, 0.06f, 0.85f};
constexpr Color kButton{0.22f, 0.17f, 0.11f, 1};

// The anchor is given in fractions of the parent, {0, 0.5} being the middle of its left edge, and
// pos is the offset from that point.
RectTransform* Rect(engine::World& w, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  auto* rt = RectTransform::Of(ui::CreateUiObject(w, name, parent));
  rt->Place(anchor, pos, size);
  return rt;
}

// Makes a 64 x 64 button whose x counts from the parent's left edge. From the stop button on, the
// bar places its buttons 76 apart (120, 196, 272 and so on), which leaves a gap of 12 between
// neighbours.
ui::Button* ActionButton(engine::World& w, const std::string& name, GameObject* parent, float x, const char* icon) {
  RectTransform* rt = Rect(w, name, parent, {0, 0.5f}, {x, 0}, {64, 64});
  rt->pivot = {0.5f, 0.5f};
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  img->color = kButton;
  if (icon) {
    img->sprite = render::PixelSprite::LoadPicture(std::string("Items/Icons/") + icon);
    // White shows the picture in its own colours. Without an icon name, or when the picture fails
    // to load, the brown button colour stays and the button can still be seen.
    if (img->sprite) img->color = Color::White();
  }
  img->preserveAspect = true;
  auto* b = rt->gameObject().AddComponent<ui::Button>();
  // BuildBottomPanel reads this graphic back to find the button's icon image, so it has to stay
  // the ui::Image made above.
  b->targetGraphic = img;
  return b;
}

// Lays a dark radial cooldown over the whole parent. It starts at amount 0 and disabled, so
// nothing is drawn until other code enables it and sets an amount.
ui::Image* Fill(engine::World& w, const std::string& name, GameObject* parent) {
  auto* rt = RectTransform::Of(ui::CreateUiObject(w, name, parent));
  rt->Stretch();
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  img->color = {0, 0, 0, 0.6f};
  img->type = ui::ImageType::Filled;
  img->fillMethod = ui::FillMethod::Radial360;
  img->fillOrigin = ui::FillOrigin::Top360;
  img->fillClockwise = false;
  img->fillAmount = 0;
  // The fill covers the button or slot under it and would otherwise take the clicks meant for
  // that.
  img->raycastTarget = false;
  img->SetEnabled(false);
  return img;
}

// The text area is the parent's less 2 on each side. Wrapping is off, so a long count stays on one
// line, and clicks pass through to the parent.
ui::Text* Label(engine::World& w, const std::string& name, GameObject* parent, float size, ui::TextAnchor align) {
  auto* rt = RectTransform::Of(ui::CreateUiObject(w, name, parent));
  rt->Stretch(2, 2, 2, 2);
  auto* t = rt->gameObject().AddComponent<ui::Text>();
  t->fontSize = size;
  t->alignment = align;
  t->color = Color::White();
  t->raycastTarget = false;
  t->enableWordWrapping = false;
  return t;
}

void BuildBottomPanel(engine::World& w, GameObject* hud) {
  RectTransform* rt = Rect(w, "BottomActionPanel", hud, {0.5f, 0}, {0, 60}, {760, 88});
  GameObject* go = &rt->gameObject();
  auto* bg = RectTransform::Of(ui::CreateUiObject(w, "Background", go));
  bg->Stretch();
  bg->gameObject().AddComponent<ui::Image>()->color = kBar;
  auto* p = go->AddComponent<BottomPanelUI>();
  RectTransform* group = Rect(w, "AttackGroup", go, {0, 0.5f}, {44, 0}, {72, 72});
  // The group is 72 wide, so x = 36 centres the 64-wide button in it with 4 to spare on either
  // side.
  p->attackButton = ActionButton(w, "AttackButton", &group->gameObject(), 36, "powder");
  // As a child of the button the fill moves and hides together with it.
  p->attackCooldownImage = Fill(w, "AttackCooldown", &p->attackButton->gameObject());
  p->stopAttackButton = ActionButton(w, "StopAttackButton", go, 120, "shield");
  p->repairButton = ActionButton(w, "RepairButton", go, 196, "healing_potion");
  p->repairCooldownImage = Fill(w, "RepairCooldown", &p->repairButton->gameObject());
  p->boardButton = ActionButton(w, "BoardButton", go, 272, "teleport_book");
  p->cannonPanelButton = ActionButton(w, "CannonPanelButton", go, 348, "chain_shot_net");
  // The selected ammunition has no image of its own: it is shown on the cannon button's graphic,
  // so a new ammunition icon replaces the "chain_shot_net" picture. The cast gives null if that
  // graphic is ever not a ui::Image.
  p->selectedAmmoIconImage = dynamic_cast<ui::Image*>(p->cannonPanelButton->targetGraphic.Get());
  p->selectedAmmoAmountText = Label(w, "AmmoAmount", &p->cannonPanelButton->gameObject(), 14, ui::TextAnchor::LowerRight);
  p->itemPanelButton = ActionButton(w, "ItemPanelButton", go, 424, "chest_key");
  p->buffPanelButton = ActionButton(w, "BuffPanelButton", go, 500, "eagle_eye");
  p->centerShipButton = ActionButton(w, "CenterShipButton", go, 576, "scouts_knowledge");
  p->mapsPanelButton = ActionButton(w, "MapsPanelButton", go, 652, "bonus_map_gold");
  // The harpoon panel opens from the bar too.
  RectTransform* harpoon = Rect(w, "HarpoonPanel", go, {1, 0.5f}, {-36, 0}, {64, 64});
  auto* hp = harpoon->gameObject().AddComponent<HarpoonPanelUI>();
  hp->openButton = ActionButton(w, "HarpoonOpenButton", &harpoon->gameObject(), 32, "hell_fire");
  // Same arrangement as the ammunition: the open button's own graphic doubles as the selected
  // harpoon's icon.
  p->selectedHarpoonIcon = dynamic_cast<ui::Image*>(hp->openButton->targetGraphic.Get());
  p->selectedHarpoonAmountText = Label(w, "HarpoonAmount", &hp->openButton->gameObject(), 14, ui::TextAnchor::LowerRight);
}

GameObject* BuildHotbar(engine::World& w, GameObject* hud) {
  // Nine slots at a pitch of 60 plus 8 make a bar 548 wide.
  RectTransform* rt = Rect(w, "Hotbar", hud, {0.5f, 0}, {0, 150}, {HotbarPanelUI::SlotCount * 60.0f + 8, 64});
  GameObject* go = &rt->gameObject();
  auto* bg = RectTransform::Of(ui::CreateUiObject(w, "Background", go));
  bg->Stretch();
  bg->gameObject().AddComponent<ui::Image>()->color = kBar;
  auto* bar = go->AddComponent<HotbarPanelUI>();
  for (int i = 0; i < HotbarPanelUI::SlotCount; ++i) {
    // Slot centres run from 34 to 514. With a width of 56 the first slot covers 6 to 62 and the
    // last 486 to 542, so 6 stay free at both ends and 4 between slots. Names count from 1,
    // indexes from 0.
    RectTransform* s = Rect(w, "Slot" + std::to_string(i + 1), go, {0, 0.5f}, {34.0f + 60.0f * i, 0}, {56, 56});
    s->pivot = {0.5f, 0.5f};
    auto* back = s->gameObject().AddComponent<ui::Image>();
    auto* iconRt = RectTransform::Of(ui::CreateUiObject(w, "Icon", &s->gameObject()));
    iconRt->Stretch(4, 4, 4, 4);
    auto* icon = iconRt->gameObject().AddComponent<ui::Image>();
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    auto* slot = s->gameObject().AddComponent<HotbarSlot>();
    slot->background = back;
    slot->icon = icon;
    slot->cooldownImage = Fill(w, "Cooldown", &s->gameObject());
    slot->countText = Label(w, "Count", &s->gameObject(), 13, ui::TextAnchor::LowerRight);
    slot->keyLabelText = Label(w, "Key", &s->gameObject(), 12, ui::TextAnchor::UpperLeft);
    // Has to follow the handles above: InitSlot writes the key label and puts the empty look on
    // the icon, background and cooldown, and it skips any handle that is not set yet.
    slot->InitSlot(bar, i);
    // Pushed in loop order, so a slot's place in the list equals the index it was given.
    bar->slots.push_back(slot);
  }
  return go;
}

// Makes the edit canvas first, then the manager that is handed the canvas, its blocker and its
// hint, together with one entry for each of the two bars.
void BuildLayoutManager(engine::World& w, GameObject* hud) {
  ui::Canvas* edit = ui::CreateCanvas(w, "HudConfigCanvas", 50);
  if (auto* scaler = edit->GetComponent<ui::CanvasScaler>()) {
    scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->screenMatchMode = ui::ScreenMatchMode::Expand;
  }
  // Runs after the scaler's settings are in and before the stretched blocker and the hint are laid
  // out under this canvas.
  edit->UpdateRootRect();
  auto* blockerRt = RectTransform::Of(ui::CreateUiObject(w, "ConfigBlocker", &edit->gameObject()));
  blockerRt->Stretch();
  auto* blocker = blockerRt->gameObject().AddComponent<ui::Image>();
  blocker->color = {0, 0, 0, 0.45f};
  RectTransform* hintRt = Rect(w, "ConfigHint", &edit->gameObject(), {0.5f, 1}, {0, -60}, {900, 40});
  auto* hint = hintRt->gameObject().AddComponent<ui::Text>();
  hint->fontSize = 24;
  hint->fontStyle = ui::FontStyle::Bold;
  hint->alignment = ui::TextAnchor::MiddleCenter;
  hint->color = {1, 0.9f, 0.65f, 1};
  hint->raycastTarget = false;

  GameObject* go = w.CreateObject("HudConfigManager", hud);
  go->SetActive(false);  // the manager wakes with its entries in place
  auto* m = go->AddComponent<HudConfigManager>();
  m->configModeCanvas = edit;
  m->configModeBlocker = blocker;
  m->configHintText = hint;
  auto bottom = std::make_shared<HudConfigManager::HudPanelEntry>();
  bottom->id = "bottom_action_panel";
  bottom->displayName = "Action bar";
  // If no bottom panel is found the entry is still added, with its panelRoot left unset; the
  // hotbar's entry below behaves the same way.
  if (auto* p = w.FindObjectOfType<BottomPanelUI>(true)) bottom->panelRoot = RectTransform::Of(p->Owner());
  m->panels.push_back(bottom);
  auto hotbar = std::make_shared<HudConfigManager::HudPanelEntry>();
  hotbar->id = "hotbar";
  hotbar->displayName = "Hotbar";
  hotbar->useGhostOverlay = true;
  if (auto* h = w.FindObjectOfType<HotbarPanelUI>(true)) hotbar->panelRoot = RectTransform::Of(h->Owner());
  m->panels.push_back(hotbar);
  go->SetActive(true);
}

// The notice area under the top edge: warm light text with a dark outline reads over
// bright and dark water alike. The template stays hidden; each notice copies its look.
void BuildRewardNotices(engine::World& w, GameObject* hud) {
  auto* area = ui::CreateUiObject(w, "RewardMessages", hud);
  auto* notice = area->AddComponent<RewardMessageUI>();
  auto* tplObj = ui::CreateUiObject(w, "MessageLineTemplate", area);
  auto* tpl = tplObj->AddComponent<ui::Text>();
  tpl->fontSize = 20;
  tpl->color = Color::FromBytes(255, 236, 170);
  tpl->outlineWidth = 2;
  tpl->outlineColor = Color::FromBytes(10, 8, 4);
  tpl->raycastTarget = false;
  tplObj->SetActive(false);
  notice->messageLinePrefab = tpl;
  // Content is a sibling of the template, not its child, so hiding the template leaves this area
  // active.
  notice->content = RectTransform::Of(ui::CreateUiObject(w, "Content", area));
}

}  // namespace

void BuildGameHud(engine::World& w) {
  engine::World::Scope scope(w);
  GameObject* hud = GameSceneHud(w);
  if (!hud) {
    BuildGameSceneBase(w);
    hud = GameSceneHud(w);
  }
  // The second lookup can still come back empty, so the HUD is tested again. The bottom panel
  // serves as the mark of a finished build: a repeated call ends here and doubles no objects.
  if (!hud || w.FindObjectOfType<BottomPanelUI>(true)) return;
  BuildBottomPanel(w, hud);
  BuildHotbar(w, hud);
  BuildLayoutManager(w, hud);
  BuildRewardNotices(w, hud);
}

// Worlds that never draw have no HUD.
TDW_SCENE_PART(kGameSceneName, 20, [](engine::World& w) {
  if (w.hasGraphicsDevice()) BuildGameHud(w);
});

}  // namespace tdw
