/*
 * Remembers the map change named by the latest edge event and passes a click or a hotkey press on
 * to it. SetVisible sets target and visibility together, and the end of a jump clears both.
 */
#include "game/panels/maps/MapChangeButtonUI.h"

#include "engine/GameObject.h"
#include "game/maps/MapTransitionOnline.h"
#include "game/maps/MapViewEvents.h"
#include "ui/Button.h"

namespace tdw {

void MapChangeButtonUI::Awake() {
  if (changeButton) {
    changeButton->onClick.AddListener([self = engine::Handle<MapChangeButtonUI>(this)] {
      if (auto* s = self.Get()) s->ClickChange();
    });
  }
  SetVisible(false, nullptr);
  edge_ = ViewEvent<MapEdgeButtonShown>::Subscribe(
      world(), [this](const MapEdgeButtonShown& e) { SetVisible(e.visible, e.transition); });
  jumpFinished_ = ViewEvent<MapJumpFinished>::Subscribe(world(), [this](const MapJumpFinished&) { SetVisible(false, nullptr); });
}

void MapChangeButtonUI::OnDestroy() {
  edge_.Reset();
  jumpFinished_.Reset();
}

void MapChangeButtonUI::SetVisible(bool visible, MapTransitionOnline* transition) {
  // Replaced even when the visibility stays the same, so a press goes to the latest target; the
  // comparison below only spares repeated SetActive calls.
  currentTransition_ = transition;
  if (root && root->activeSelf() != visible) root->SetActive(visible);
}

void MapChangeButtonUI::ClickChange() {
  if (auto* t = currentTransition_.Get()) t->ClientClickChangeMap();
}

bool MapChangeButtonUI::TriggerIfVisible() {
  MapTransitionOnline* t = currentTransition_.Get();
  // Checks the whole hierarchy, so the hotkey also does nothing while a parent of the button is
  // hidden.
  if (!root || !root->activeInHierarchy() || !t) return false;
  t->ClientClickChangeMap();
  return true;
}

}  // namespace tdw
