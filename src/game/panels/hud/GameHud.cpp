#include "game/panels/hud/GameHud.h"

#include <string>
#include <tuple>

#include "engine/World.h"
#include "game/common/SceneNames.h"
#include "game/panels/hud/ActionBarIcons.h"
#include "game/panels/hud/ActiveBuffUI.h"
#include "game/panels/items/BagScenes.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/chat/ChatPanelUI.h"
#include "game/panels/combat/CombatInfoPanelUI.h"
#include "game/panels/hud/CrystalBlessingBuffUI.h"
#include "game/panels/combat/DeathRespawnUI.h"
#include "game/panels/items/HarpoonPanelUI.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/panels/hud/HudConfigManager.h"
#include "game/panels/hud/HudWidgets.h"
#include "game/panels/login/LoginScene.h"
#include "game/panels/maps/MinimapController.h"
#include "game/panels/items/MojoPanelUI.h"
#include "game/panels/hud/PerformanceStatsUI.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/maps/SeaMapCoordinateOverlay.h"
#include "game/panels/settings/SettingsWindow.h"
#include "game/panels/combat/ShipCombatStatsPanelUI.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/events/WinterSnowEffect.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/LayoutGroup.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using render::Color;
using ui::RectTransform;

// Notices stand over the windows (55..60) and under the death curtain and the loading screen.
constexpr int RewardNoticeSortingOrder = 200;
constexpr Color kBar{0.10f, 0.08f, 0.06f, 0.85f};
constexpr Color kButton{0.22f, 0.17f, 0.11f, 1};

RectTransform* Rect(engine::World& w, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  auto* rt = RectTransform::Of(ui::CreateUiObject(w, name, parent));
  rt->Place(anchor, pos, size);
  return rt;
}

ui::Button* ActionButton(engine::World& w, const std::string& name, GameObject* parent, float x,
                         std::shared_ptr<render::Sprite> picture, bool ownPicture) {
  RectTransform* rt = Rect(w, name, parent, {0, 0.5f}, {x, 0}, {64, 64});
  rt->pivot = {0.5f, 0.5f};
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  // A button without a picture of its own shows the pictures inside it over the plate's cell.
  img->color = ownPicture ? kButton : Color{1, 1, 1, 0};
  if (ownPicture) {
    img->sprite = std::move(picture);
    if (img->sprite) img->color = Color::White();
  }
  img->preserveAspect = true;
  auto* b = rt->gameObject().AddComponent<ui::Button>();
  b->targetGraphic = img;
  return b;
}
ui::Button* ActionButton(engine::World& w, const std::string& name, GameObject* parent, float x, const char* icon) {
  return ActionButton(w, name, parent, x, icon ? render::PixelSprite::LoadPicture(icon) : nullptr, icon != nullptr);
}
ui::Button* ActionButton(engine::World& w, const std::string& name, GameObject* parent, float x,
                         const std::shared_ptr<render::Sprite>& picture) {
  return ActionButton(w, name, parent, x, picture, true);
}

// A picture inside a button that code shows and hides (the selected ammunition and harpoon).
ui::Image* Icon(engine::World& w, const std::string& name, GameObject* parent, const char* picture) {
  auto* rt = RectTransform::Of(ui::CreateUiObject(w, name, parent));
  rt->Stretch(6, 6, 6, 6);
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  img->sprite = render::PixelSprite::LoadPicture(picture);
  img->preserveAspect = true;
  img->raycastTarget = false;
  return img;
}

ui::Text* Label(engine::World& w, const std::string& name, GameObject* parent, float size, ui::TextAnchor align) {
  auto* rt = RectTransform::Of(ui::CreateUiObject(w, name, parent));
  rt->Stretch(2, 2, 2, 2);
  return AddHudLabel(rt->gameObject(), size, align);
}

// The action bar: its plate holds the row of buttons (the bar widens itself to nine cells and
// adds the maps button when it starts) and the fold tab on its right.
void BuildBottomPanel(engine::World& w, GameObject* hud) {
  RectTransform* rt = Rect(w, "BottomActionPanel", hud, {0.5f, 0}, {0, 60}, {620, 88});
  GameObject* go = &rt->gameObject();
  go->AddComponent<ui::Image>()->color = kBar;
  auto* p = go->AddComponent<BottomPanelUI>();
  // The attack button stands in a group of its own, which the touch overlay hides.
  RectTransform* group = Rect(w, "AttackButton", go, {0, 0.5f}, {44, 0}, {72, 72});
  group->pivot = {0.5f, 0.5f};
  p->attackButton = ActionButton(w, "AttackButton", &group->gameObject(), 36, ActionBarIcons::Attack());
  p->attackCooldownImage = AddCooldownFill(w, "AttackCooldown", &p->attackButton->gameObject());
  p->stopAttackButton = ActionButton(w, "StopAttackButton", go, 120, ActionBarIcons::StopAttack());
  p->boardButton = ActionButton(w, "BoardButton", go, 196, ActionBarIcons::Board());
  p->cannonPanelButton = ActionButton(w, "CannonballPanelButton", go, 272, nullptr);
  p->selectedAmmoIcon = Icon(w, "SelectedAmmoIcon", &p->cannonPanelButton->gameObject(), "Items/Icons/chain_shot_net");
  p->selectedAmmoAmountText = Label(w, "AmmoAmount", &p->cannonPanelButton->gameObject(), 14, ui::TextAnchor::LowerRight);
  auto* infinity = Label(w, "AmmoInfinity", &p->cannonPanelButton->gameObject(), 20, ui::TextAnchor::LowerRight);
  infinity->text = "∞";
  infinity->gameObject().SetActive(false);
  p->selectedAmmoInfinityIcon = &infinity->gameObject();
  // The harpoon bag's button; the bag wires it when it comes.
  ui::Button* harpoonButton = ActionButton(w, "HarpoonPanelButton", go, 348, nullptr);
  p->selectedHarpoonIcon = Icon(w, "SelectedHarpoonIcon", &harpoonButton->gameObject(), "Items/Icons/hell_fire");
  p->selectedHarpoonAmountText = Label(w, "HarpoonAmount", &harpoonButton->gameObject(), 14, ui::TextAnchor::LowerRight);
  p->itemPanelButton = ActionButton(w, "ItemPanelButton", go, 424, ActionBarIcons::ItemBag());
  p->buffPanelButton = ActionButton(w, "BuffPanelButton", go, 500, "Items/Icons/eagle_eye");
  p->repairButton = ActionButton(w, "RepairButton", go, 576, "Effects/repair_status");
  p->repairButtonImage = dynamic_cast<ui::Image*>(p->repairButton->targetGraphic.Get());
  p->repairNormalSprite = p->repairButtonImage->sprite;
  p->repairCooldownImage = AddCooldownFill(w, "RepairCooldown", &p->repairButton->gameObject());
  // Just right of the plate once it has widened to nine cells (which moves the tab left by half
  // of the width gained) and taken the tab picture's proportions.
  const float gained = 88.0f / 239.0f * 1962.0f - 620.0f;
  RectTransform* slider = Rect(w, "BottomActionPanelSlider", go, {1, 0.5f}, {6 + gained * 0.5f, 0}, {30, 72});
  slider->pivot = {0, 0.5f};
  slider->gameObject().AddComponent<ui::Image>()->color = kButton;
  auto* fold = go->AddComponent<BottomPanelSlideToggleUI>();
  fold->panelToToggle = go;
  fold->toggleButton = slider->gameObject().AddComponent<ui::Button>();
  // The centre-ship button sits apart, at the bar's left end.
  p->centerShipButton = ActionButton(w, "CenterShipButton", hud, 0, "Items/Icons/scouts_knowledge");
  if (auto* c = RectTransform::Of(&p->centerShipButton->gameObject())) c->Place({0.5f, 0}, {-420, 60}, {56, 56});
  // The harpoon bag's open button is the bar's.
  auto* harpoonBag = ui::CreateUiObject(w, "HarpoonPanel", hud);
  auto* harpoonWindow = ui::CreateUiObject(w, "HarpoonPanelWindow", harpoonBag);
  auto* harpoonUi = harpoonBag->AddComponent<HarpoonPanelUI>();
  harpoonUi->openButton = harpoonButton;
  harpoonUi->panelRoot = harpoonWindow;
  harpoonWindow->SetActive(false);
}

// A filled bar with its label: hit points, quest experience and battle points stand above the
// action bar as movable panels; the bar copies the battle-point one for the elite points.
ui::Image* StatusBar(engine::World& w, GameObject* hud, const std::string& prefix, Vec2 pos, Color fillColor,
                     ui::Text** label) {
  RectTransform* rt = Rect(w, prefix + "Bar", hud, {0.5f, 0}, pos, {300, 24});
  rt->gameObject().AddComponent<ui::Image>()->color = {0.05f, 0.04f, 0.03f, 0.85f};
  auto* fillRt = RectTransform::Of(ui::CreateUiObject(w, prefix + "BarFill", &rt->gameObject()));
  fillRt->Stretch(2, 2, 2, 2);
  auto* fill = fillRt->gameObject().AddComponent<ui::Image>();
  fill->type = ui::ImageType::Filled;
  fill->fillMethod = ui::FillMethod::Horizontal;
  fill->fillOrigin = ui::FillOrigin::Left;
  fill->fillAmount = 0;
  fill->color = fillColor;
  fill->raycastTarget = false;
  *label = Label(w, prefix + "Text", &rt->gameObject(), 15, ui::TextAnchor::MiddleCenter);
  return fill;
}

void BuildStatusBars(engine::World& w, GameObject* hud) {
  auto* p = w.FindObjectOfType<BottomPanelUI>(true);
  if (!p) return;
  ui::Text* t = nullptr;
  p->xpBarFill = StatusBar(w, hud, "Xp", {-155, 226}, Color::FromBytes(80, 140, 230), &t);
  p->xpText = t;
  p->hpBarFill = StatusBar(w, hud, "Hp", {155, 226}, p->hpGreen, &t);
  p->hpText = t;
  p->battlePointBarFill = StatusBar(w, hud, "Bp", {-155, 256}, BottomPanelUI::BpTurquoise, &t);
  p->battlePointText = t;
}

// One fixed slot of the buff strip: its picture, its tooltip and a short text under it.
GameObject* BuffSlot(engine::World& w, GameObject* strip, const std::string& name, const char* picture,
                     ui::Text** text) {
  RectTransform* rt = Rect(w, name, strip, {0, 1}, {0, 0}, {42, 42});
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  img->preserveAspect = true;
  if (picture) img->sprite = render::PixelSprite::LoadPicture(picture);
  rt->gameObject().AddComponent<ItemTooltipTrigger>();
  auto* trt = RectTransform::Of(ui::CreateUiObject(w, "TimerText", &rt->gameObject()));
  trt->anchorMin = {0, 0};
  trt->anchorMax = {1, 0};
  trt->pivot = {0.5f, 1};
  trt->anchoredPosition = {0, -1};
  trt->sizeDelta = {16, 16};
  auto* t = trt->gameObject().AddComponent<ui::Text>();
  t->fontSize = 13;
  t->fontStyle = ui::FontStyle::Bold;
  t->alignment = ui::TextAnchor::UpperCenter;
  t->color = Color::FromBytes(255, 236, 170);
  t->outlineWidth = 1;
  t->outlineColor = Color::FromBytes(10, 8, 4);
  t->raycastTarget = false;
  t->enableWordWrapping = false;
  if (text) *text = t;
  return &rt->gameObject();
}

void BuildActiveBuffStrip(engine::World& w, GameObject* hud) {
  RectTransform* rt = Rect(w, "ActiveBuffPanel", hud, {0, 1}, {24, -96}, {420, 42});
  rt->pivot = {0, 1};
  GameObject* go = &rt->gameObject();
  auto* line = go->AddComponent<ui::HorizontalLayoutGroup>();
  line->spacing = 8;
  line->childForceExpandWidth = line->childForceExpandHeight = false;
  // As wide and tall as its shown slots, so the column handle stays beside them.
  auto* fit = go->AddComponent<ui::ContentSizeFitter>();
  fit->horizontalFit = fit->verticalFit = ui::FitMode::PreferredSize;
  auto* s = go->AddComponent<ActiveBuffUI>();
  ui::Text* t = nullptr;
  GameObject* timed = BuffSlot(w, go, "TimedBuffIcon", nullptr, &t);
  s->root = timed;
  s->icon = timed->GetComponent<ui::Image>();
  s->timerText = t;
  s->timedBuffTooltip = timed->GetComponent<ItemTooltipTrigger>();
  auto special = [&](const char* name, const char* picture, engine::Handle<ItemTooltipTrigger>& tip) {
    GameObject* slot = BuffSlot(w, go, name, picture, nullptr);
    tip = slot->GetComponent<ItemTooltipTrigger>();
    return slot;
  };
  s->powderIcon = special("PowderIcon", "Items/Icons/powder", s->powderTooltip);
  s->shieldIcon = special("ShieldIcon", "Items/Icons/shield", s->shieldTooltip);
  s->repairIcon = special("RepairIcon", "Effects/repair_status", s->repairTooltip);
  // The tortuga slot's text and tooltip are found by name when the strip starts.
  BuffSlot(w, go, "TortugaIcon", "Items/Icons/tortuga_light", nullptr);
  GameObject* premium = BuffSlot(w, go, "PremiumIcon", "BuffIcons/premium", &t);
  s->premiumIcon = premium;
  s->premiumTimerText = t;
  s->premiumTooltip = premium->GetComponent<ItemTooltipTrigger>();
  GameObject* slow = BuffSlot(w, go, "SlowIcon", "BuffIcons/slow", &t);
  s->slowIcon = slow;
  s->slowTimerText = t;
  s->slowTooltip = slow->GetComponent<ItemTooltipTrigger>();
  GameObject* pearl = BuffSlot(w, go, "PearlEventIcon", "BuffIcons/pearl_event", &t);
  s->pearlEventIcon = pearl;
  s->pearlEventTimerText = t;
  s->pearlEventTooltip = pearl->GetComponent<ItemTooltipTrigger>();
  GameObject* island = BuffSlot(w, go, "IslandDiscountIcon", "BuffIcons/island_discount", &t);
  s->islandDiscountIcon = island;
  s->islandDiscountText = t;
  s->islandDiscountTooltip = island->GetComponent<ItemTooltipTrigger>();
  GameObject* hunt = BuffSlot(w, go, "HuntCounterIcon", "BuffIcons/hunt_counter", &t);
  s->huntCounterIcon = hunt;
  s->huntCounterText = t;
  s->huntCounterTooltip = hunt->GetComponent<ItemTooltipTrigger>();
  GameObject* admiral = BuffSlot(w, go, "HuntAdmiralIcon", "BuffIcons/hunt_admiral", nullptr);
  s->huntAdmiralIcon = admiral;
  s->huntAdmiralTooltip = admiral->GetComponent<ItemTooltipTrigger>();
}

void BuildCrystalBlessing(engine::World& w, GameObject* hud) {
  RectTransform* rt = Rect(w, "CrystalBlessingPanel", hud, {0, 1}, {490, -96}, {150, 36});
  rt->pivot = {0, 1};
  GameObject* go = &rt->gameObject();
  go->AddComponent<ui::Image>()->color = kBar;
  auto* panel = go->AddComponent<CrystalBlessingBuffUI>();
  RectTransform* iconRt = Rect(w, "Icon", go, {0, 0.5f}, {4, 0}, {30, 30});
  iconRt->pivot = {0, 0.5f};
  auto* icon = iconRt->gameObject().AddComponent<ui::Image>();
  icon->sprite = render::PixelSprite::LoadPicture("Effects/crystal_blessing");
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  auto* text = Label(w, "TimerText", go, 16, ui::TextAnchor::MiddleRight);
  text->color = Color::FromBytes(180, 220, 255);
  panel->root = go;
  panel->icon = icon;
  panel->timerText = text;
  go->SetActive(false);
}

// The hotbar as the scene holds it: eight slots around the bar's centre and the fold tab on
// its left (the right edge belongs to the lock and add buttons); the bar grows itself to the
// nine cells of its picture when it starts.
GameObject* BuildHotbar(engine::World& w, GameObject* hud) {
  constexpr float kHeight = 72, kPitch = 64;
  RectTransform* rt = Rect(w, "Hotbar", hud, {0.5f, 0}, {0, 150}, {8 * kPitch + 8, kHeight});
  GameObject* go = &rt->gameObject();
  go->AddComponent<ui::Image>()->color = Color::White();
  auto* bar = go->AddComponent<HotbarPanelUI>();
  for (int i = 0; i < 8; ++i) {
    RectTransform* s = Rect(w, "HotBar" + std::to_string(i + 1), go, {0.5f, 0.5f},
                            {(static_cast<float>(i) - 3.5f) * kPitch, 0}, {58, 58});
    s->pivot = {0.5f, 0.5f};
    auto* back = s->gameObject().AddComponent<ui::Image>();
    auto* iconRt = RectTransform::Of(ui::CreateUiObject(w, "Icon", &s->gameObject()));
    iconRt->Stretch(5, 5, 5, 5);
    auto* icon = iconRt->gameObject().AddComponent<ui::Image>();
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    auto* slot = s->gameObject().AddComponent<HotbarSlot>();
    slot->background = back;
    slot->icon = icon;
    slot->cooldownImage = AddCooldownFill(w, "Cooldown", &s->gameObject());
    slot->countText = Label(w, "Count", &s->gameObject(), 13, ui::TextAnchor::LowerRight);
    slot->keyLabelText = Label(w, "Key", &s->gameObject(), 9, ui::TextAnchor::MiddleCenter);
    bar->slots.push_back(slot);
  }
  // Just left of the bar once it has widened to nine cells: the widening moves the left edge
  // out by half the width gained and the tab by another half.
  const float gained = kHeight / HotbarPanelUI::NineBgHeightPx * HotbarPanelUI::NineBgPixels - (8 * kPitch + 8);
  RectTransform* slider =
      Rect(w, HotbarPanelUI::SliderName, go, {0, 0.5f}, {-6 + gained * 0.5f, 0}, {30, kHeight - 8});
  slider->pivot = {1, 0.5f};
  slider->gameObject().AddComponent<ui::Image>()->color = kButton;
  bar->Create();
  return go;
}

void BuildLayoutManager(engine::World& w, GameObject* hud) {
  ui::Canvas* edit = ui::CreateCanvas(w, "HudConfigCanvas", 50);
  if (auto* scaler = edit->GetComponent<ui::CanvasScaler>()) {
    scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->screenMatchMode = ui::ScreenMatchMode::Expand;
  }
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
  if (auto* p = w.FindObjectOfType<BottomPanelUI>(true)) bottom->panelRoot = RectTransform::Of(p->Owner());
  m->panels.push_back(bottom);
  auto hotbar = std::make_shared<HudConfigManager::HudPanelEntry>();
  hotbar->id = "hotbar";
  hotbar->displayName = "Hotbar";
  hotbar->useGhostOverlay = true;
  if (auto* h = w.FindObjectOfType<HotbarPanelUI>(true)) hotbar->panelRoot = RectTransform::Of(h->Owner());
  m->panels.push_back(hotbar);
  for (auto [id, name, object] : {std::tuple{"hp_bar", "HP bar", "HpBar"}, std::tuple{"xp_bar", "XP bar", "XpBar"},
                                  std::tuple{"bp_bar", "BP bar", "BpBar"}}) {
    auto* bar = hud->FindChild(object);
    if (!bar) continue;
    auto e = std::make_shared<HudConfigManager::HudPanelEntry>();
    e->id = id;
    e->displayName = name;
    e->panelRoot = RectTransform::Of(bar);
    m->panels.push_back(e);
  }
  go->SetActive(true);
}

// The notice area under the top edge: warm light text with a dark outline reads over
// bright and dark water alike. The template stays hidden; each notice copies its look.
void BuildRewardNotices(engine::World& w, GameObject* hud) {
  auto* area = ui::CreateUiObject(w, "RewardMessages", hud);
  // Over every window (a refusal answers a click in the market or the ship window), under
  // the loading screen; notices take no clicks.
  auto* own = area->AddComponent<ui::Canvas>();
  own->overrideSorting = true;
  own->sortingOrder = RewardNoticeSortingOrder;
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
  if (!hud || w.FindObjectOfType<BottomPanelUI>(true)) return;
  BuildBottomPanel(w, hud);
  BuildStatusBars(w, hud);
  BuildHotbar(w, hud);
  BuildBags(w, hud);
  BuildActiveBuffStrip(w, hud);
  BuildCrystalBlessing(w, hud);
  BuildLayoutManager(w, hud);
  BuildRewardNotices(w, hud);
  BuildCombatInfoPanel(w, hud);
  BuildShipCombatStatsPanel(w, hud);
  BuildDeathPanel(w, hud);
  BuildSettingsWindow(w, hud);
  BuildMojoPanel(w, hud);
  BuildMinimap(w);
  BuildSeaMapOverlay(w);
  BuildPlayerCoordinate(w);
  BuildTopPanel(w, hud);
  BuildChatPanel(w, hud);
  BuildPerformanceOverlay(w, hud);
  // The winter event's snow over the view; kept across scene loads, so made once.
  WinterSnowEffect::Boot(w);
}

// Worlds that never draw have no HUD.

}  // namespace tdw
