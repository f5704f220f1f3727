/*
 * Builds a quest button on a full-screen layer of the root canvas and, once per frame, either pins
 * it over the haven's spot or hides it. Build must run first, because LateUpdate does nothing
 * until the look, the layer and the button exist. LateUpdate places, sizes and marks the button
 * while the event runs, the player is in the haven and the spot is in front of the camera.
 * Otherwise it hands over to HideAndCloseAway, which may also close the quest window. A click goes
 * to ToggleQuests with the look's raid key.
 */
#include "game/panels/events/EventQuestIcon.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/level/QuestDatabase.h"
#include "game/level/QuestDefinition.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/SafeHavenSpot.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/common/SocialUi.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/common/WorldAnchor.h"
#include "game/panels/quests/QuestPanelUI.h"
#include "render/Camera.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace tdw {

using engine::GameObject;
using ui::RectTransform;

// The absolute value accepts a height measured in either direction, and the floor of 0.01 keeps a
// zero canvas scale from dividing by zero. A height of 100 at scale 2 gives 50 x 1.4 = 70, while
// 300 at scale 1 gives 420 and is cut to 200.
float EventQuestIcon::IconSize(float screenHeight, float canvasScale) {
  return std::clamp(std::fabs(screenHeight) / std::max(canvasScale, 0.01f) * SizeMultiplier, SizeMin, SizeMax);
}

void EventQuestIcon::ToggleQuests(engine::World& world, const std::string& raidKey) {
  QuestPanelUI* panel = QuestPanelUI::Find(world);
  if (!panel) return;
  if (panel->RaidKey() == raidKey) panel->Close();
  else panel->OpenRaid(raidKey);
}

bool EventQuestIcon::MarkVisible() const {
  GameObject* m = questMark.Get();
  return m && m->activeSelf();
}

bool EventQuestIcon::QuestToTake() const {
  auto* quests = LocalPart<PlayerQuestOnline>(world());
  auto* table = QuestDatabase::Instance();
  if (!quests || !table) return false;
  // A quest counts only if the subclass calls it open and the player's record has it neither done
  // nor active; null table entries are skipped.
  for (const auto& q : table->allQuests)
    if (q && QuestOpen(*q) && !quests->IsDoneForList(q.get()) && !quests->IsQuestActive(q->questId)) return true;
  return false;
}

std::pair<std::shared_ptr<render::Sprite>, render::Color> EventQuestIcon::IconPicture() const {
  return {render::PixelSprite::LoadPicture(look_ ? look_->iconResource : ""), render::Color::White()};
}

double EventQuestIcon::Now() const { return world().time().unscaledTime; }

void EventQuestIcon::Build(const Look& look) {
  // Only the pointer is kept and later frames read it, so the look must outlive this component.
  look_ = &look;
  ui::Canvas* canvas = Owner()->GetComponentInParent<ui::Canvas>();
  if (canvas && canvas->rootCanvas()) canvas = canvas->rootCanvas();
  GameObject* layer = SocialUi::FullScreenHost(canvas, look.layerName);
  // Without a layer the handles stay empty, and LateUpdate returns at once.
  if (!layer) return;
  // Beneath every other panel: the icon belongs to the sea.
  layer->SetAsFirstSibling();
  iconLayer = layer;

  RectTransform* b = SocialUi::Rect(look.buttonName, layer, {0, 0}, {74, 74});
  ui::Image* img = SocialUi::Img(b, SocialUi::Gold, false);
  if (auto [sprite, tint] = IconPicture(); sprite) {
    img->sprite = sprite;
    img->color = tint;
  }
  img->preserveAspect = true;
  auto* button = b->gameObject().AddComponent<ui::Button>();
  button->targetGraphic = img;
  button->colors.highlightedColor = {1.15f, 1.1f, 1, 1};
  button->colors.pressedColor = {0.85f, 0.85f, 0.85f, 1};
  const std::string key = look.raidKey;
  button->onClick.AddListener([this, key] { ToggleQuests(world(), key); });
  auto* trigger = b->gameObject().AddComponent<ItemTooltipTrigger>();
  trigger->SetContent(SocialUi::L(look.titleKey, look.titleFallback), SocialUi::L(look.tipKey, look.tipFallback));
  tip = trigger;

  GameObject* mark = ui::CreateUiObject(world(), "QuestMark", &b->gameObject());
  RectTransform* mrt = RectTransform::Of(mark);
  mrt->anchorMin = mrt->anchorMax = {0.5f, 1};
  mrt->pivot = {0.5f, 0};
  // The mark's lower edge sits 6 units below the button's top edge, so the two overlap. A 74-unit
  // button gives a mark of 40.7; LateUpdate resizes both together.
  mrt->anchoredPosition = {0, -6};
  mrt->sizeDelta = {MarkSize(74), MarkSize(74)};
  auto* markImg = mark->AddComponent<ui::Image>();
  markImg->sprite = render::PixelSprite::LoadPicture(MarkResource);
  if (!markImg->sprite) markImg->color = SocialUi::Gold;
  markImg->preserveAspect = true;
  markImg->raycastTarget = false;
  mark->SetActive(false);
  questMark = mark;

  b->gameObject().SetActive(false);
  iconButton = &b->gameObject();
}

void EventQuestIcon::OnDestroy() {
  // The button and its mark are built beneath the layer, so they go with it.
  if (GameObject* layer = iconLayer.Get()) world().Destroy(layer);
}

void EventQuestIcon::LateUpdate() {
  GameObject* button = iconButton.Get();
  GameObject* layer = iconLayer.Get();
  if (!button || !layer || !look_) return;
  const bool active = EventActive();
  auto* location = LocalPart<MapLocationOnline>(world());
  const bool inHaven = location && MapRulesOnline::IsSafeHaven(location->mapNumber);
  // The spot is looked up only for a running event in a haven, so a non-null spot stands for both
  // conditions below.
  SafeHavenInvadersSpot* spot = active && inHaven ? SafeHavenInvadersSpot::ForMap(location->mapNumber) : nullptr;
  render::Camera* cam = spot ? render::Camera::Main(world()) : nullptr;
  if (spot && cam) {
    const engine::Vec3 at = spot->transform().position() + look_->worldOffset;
    if (WorldAnchor::InFront(*cam, at)) {
      const double now = Now();
      if (!button->activeSelf()) {
        button->SetActive(true);
        // Making the check due now brings the mark up to date in the frame the button appears, not
        // up to half a second later.
        nextMarkCheck = now;
      }
      if (now >= nextMarkCheck) {
        nextMarkCheck = now + MarkCheckSeconds;
        if (GameObject* mark = questMark.Get()) {
          const bool show = QuestToTake();
          if (mark->activeSelf() != show) mark->SetActive(show);
        }
      }
      if (layer->GetSiblingIndex() != 0) layer->SetAsFirstSibling();
      RectTransform* rt = RectTransform::Of(button);
      const float d = IconSize(WorldAnchor::PlaceOver(*cam, layer, *rt, at, spot->worldSize), WorldAnchor::CanvasScale(layer));
      rt->sizeDelta = {d, d};
      if (GameObject* mark = questMark.Get()) RectTransform::Of(mark)->sizeDelta = {MarkSize(d), MarkSize(d)};
      return;
    }
  }
  HideAndCloseAway(active, inHaven);
}

void EventQuestIcon::HideAndCloseAway(bool active, bool inHaven) {
  if (GameObject* button = iconButton.Get(); button && button->activeSelf()) button->SetActive(false);
  // Behind the camera an open quest window stays; off the haven or after the event it closes.
  if (active && inHaven) return;
  QuestPanelUI* panel = questPanel.Get();
  // The search runs at most once a second and only while no panel is held, since this method is
  // reached every frame the icon is hidden.
  if (!panel && Now() >= nextPanelSearch) {
    nextPanelSearch = Now() + PanelSearchSeconds;
    panel = QuestPanelUI::Find(world());
    questPanel = panel;
  }
  // A window showing some other key's quests is left open.
  if (panel && panel->RaidKey() == look_->raidKey) panel->Close();
}

}  // namespace tdw
