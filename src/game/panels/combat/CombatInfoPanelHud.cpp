// The combat information panel's objects in the game scene's HUD and its slot template: a
// dark plate in the 1919 x 388 proportions of the slot picture with a gold rim, the picture
// on the left, the name above the hit-point bar on the right.
#include <cmath>

#include "engine/World.h"
#include "game/panels/combat/CombatInfoPanelUI.h"
#include "render/PixelSprite.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

namespace {

using engine::GameObject;
using render::Color;
using render::PixelSprite;
using ui::RectTransform;

// 1919 x 388 scaled to 480 x 97 pixels.
std::shared_ptr<render::Sprite> SlotPicture() {
  // Each pixel is coloured by its signed distance to a rounded rectangle with radius 14, measured
  // from the pixel's centre; inside, d is negative. The outer 3 pixels are the gold rim, the next
  // 2 a dark line, and the rest a gradient from (28, 22, 16) at t = 0 to (44, 34, 24) at t = 1.
  return PixelSprite::Draw(480, 97, [](int x, int y, int w, int h) {
    const float d = PixelSprite::RoundRect(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                                           static_cast<float>(w), static_cast<float>(h), 14);
    if (d > 0) return Color{0, 0, 0, 0};
    // Softens the outline over its first pixel: at d = -0.25 the alpha is 255 * 0.25, about 64,
    // and from one pixel inwards it is full.
    const float edge = PixelSprite::Clamp01(-d);
    if (-d < 3) return PixelSprite::Rgb(200, 162, 88, 255.0f * edge);
    if (-d < 5) return PixelSprite::Rgb(60, 40, 20);
    const float t = PixelSprite::HeightFraction(y, h);
    return PixelSprite::Rgb(28 + 16 * t, 22 + 12 * t, 16 + 8 * t, 235);
  });
}

std::shared_ptr<render::Sprite> Plain(Color c) {
  return PixelSprite::Draw(4, 4, [c](int, int, int, int) { return c; });
}

RectTransform* Node(engine::World& w, const char* name, GameObject* parent, engine::Vec2 pos, engine::Vec2 size) {
  auto* rt = RectTransform::Of(ui::CreateUiObject(w, name, parent));
  // With anchors and pivot in the middle, pos is the distance from the parent's centre to the
  // node's centre. The slot's icon at -120 and 48 wide therefore spans -144 to -96.
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

ui::Text* SlotText(engine::World& w, const char* name, GameObject* parent, engine::Vec2 pos, engine::Vec2 size,
                   float fontSize) {
  auto* t = Node(w, name, parent, pos, size)->gameObject().AddComponent<ui::Text>();
  t->fontSize = fontSize;
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->color = Color::White();
  t->enableWordWrapping = false;
  t->raycastTarget = false;
  t->outlineWidth = 1;
  t->outlineColor = Color::FromBytes(10, 8, 4);
  return t;
}

// Builds one slot, used for the target and for each attacker alike. Only the background keeps its
// default raycastTarget; icon, bar and texts switch theirs off.
CombatInfoSlotUI* MakeSlot(engine::World& w, GameObject* parent, const char* name) {
  RectTransform* root = Node(w, name, parent, {0, 0}, {CombatInfoSlotUI::PanelW, 69});
  GameObject* go = &root->gameObject();
  auto* slot = go->AddComponent<CombatInfoSlotUI>();
  auto* bg = Node(w, "Background", go, {0, 0}, {300, 60})->gameObject().AddComponent<ui::Image>();
  bg->sprite = SlotPicture();
  auto* icon = Node(w, "Icon", go, {-120, 0}, {48, 48})->gameObject().AddComponent<ui::Image>();
  icon->raycastTarget = false;
  slot->icon = icon;
  slot->nameText = SlotText(w, "Name", go, {30, 12}, {200, 24}, 18);
  // The bar as drawn on the old plate: 200 wide around (30, -12); the layout fits it to the picture.
  auto* back = Node(w, "HpBack", go, {30, -12}, {200, 14})->gameObject().AddComponent<ui::Image>();
  back->sprite = Plain(Color::FromBytes(20, 12, 8, 230));
  back->raycastTarget = false;
  // Being 4 units smaller than the back both ways, the fill leaves a dark border of 2 on each
  // side.
  auto* fill = Node(w, "HpFill", go, {30, -12}, {196, 10})->gameObject().AddComponent<ui::Image>();
  fill->sprite = Plain(Color::FromBytes(196, 52, 40));
  // A horizontal fill from the left lets the bar shrink towards its left end while its rectangle
  // keeps its size.
  fill->type = ui::ImageType::Filled;
  fill->fillMethod = ui::FillMethod::Horizontal;
  fill->fillOrigin = ui::FillOrigin::Left;
  fill->raycastTarget = false;
  slot->hpBarFill = fill;
  // Has the same place and size as the bar's back, so the centred text lies over the bar.
  auto* hp = SlotText(w, "HpText", go, {30, -12}, {200, 14}, 12);
  slot->hpText = hp;
  return slot;
}

}  // namespace

void BuildCombatInfoPanel(engine::World& w, GameObject* hud) {
  auto* rt = RectTransform::Of(ui::CreateUiObject(w, "CombatInfoPanel", hud));
  // Right of the map's title (420 wide at the top centre), so the two never cover each other.
  rt->Place({0.5f, 1}, {400, -112}, {CombatInfoSlotUI::PanelW, 69});
  // The pivot at the top centre makes x = 400 the panel's middle. Its left edge is 400 - PanelW /
  // 2, which stays clear of the title's right edge at 210 as long as PanelW is under 380.
  rt->pivot = {0.5f, 1};
  GameObject* go = &rt->gameObject();
  go->SetActive(false);  // wakes with its references in place
  auto* panel = go->AddComponent<CombatInfoPanelUI>();
  CombatInfoSlotUI* target = MakeSlot(w, go, "TargetSlot");
  if (auto* t = RectTransform::Of(&target->gameObject())) {
    // MakeSlot centres its root in the parent; this moves the target slot to the panel's top edge,
    // with its position still at 0, 0.
    t->anchorMin = t->anchorMax = {0.5f, 1};
    t->pivot = {0.5f, 1};
  }
  target->Layout();
  panel->targetRoot = &target->gameObject();
  panel->targetSlot = target;
  target->gameObject().SetActive(false);

  auto* list = RectTransform::Of(ui::CreateUiObject(w, "Attackers", go));
  list->anchorMin = list->anchorMax = {0.5f, 1};
  list->pivot = {0.5f, 1};
  // The target slot is 69 high, so starting at -76 leaves a gap of 7 below it.
  list->anchoredPosition = {0, -76};
  list->sizeDelta = {CombatInfoSlotUI::PanelW, 300};
  auto* content = RectTransform::Of(ui::CreateUiObject(w, "Content", &list->gameObject()));
  content->Stretch();
  auto* column = content->gameObject().AddComponent<ui::VerticalLayoutGroup>();
  // With slots 69 high, four of them and three gaps take 4 * 69 + 3 * 4 = 288 of the list's 300.
  column->spacing = 4;
  column->childAlignment = ui::TextAnchor::UpperCenter;
  column->childForceExpandWidth = column->childForceExpandHeight = false;
  panel->attackersRoot = &list->gameObject();
  panel->attackersContent = &content->gameObject();
  // Makes a new slot on each call instead of copying a template object. It captures nothing and
  // takes the world from the parent, so it doesn't depend on this function's locals and can be
  // called after it returns.
  panel->attackerSlotPrefab = [](GameObject* parent) { return MakeSlot(parent->world(), parent, "AttackerSlot"); };
  list->gameObject().SetActive(false);
  // Has to come last, after the panel's fields are filled. The target slot and the attackers list
  // were switched off themselves, so they stay hidden when the panel wakes.
  go->SetActive(true);
}

}  // namespace tdw
