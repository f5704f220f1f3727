/*
 * Null-tolerant helpers: a missing panel, object or button gives no action, null or false, so
 * callers can pass on a lookup's result unchecked.
 */
#include "game/panels/bot/BotPanelSteps.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "ui/Button.h"

namespace tdw::BotPanelSteps {

void HideLoginBonus() {
  if (auto* panel = LoginBonusPanelUI::Instance()) panel->Hide();
}

// Without a current world the clock reads 0.
double Now() {
  auto* w = engine::World::Current();
  return w ? w->time().realtimeSinceStartup() : 0;
}

ui::Button* ButtonOn(engine::GameObject* object) { return object ? object->GetComponent<ui::Button>() : nullptr; }

bool Interactable(const ui::Button* button) { return button && button->IsInteractable(); }

bool ActiveInHierarchy(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

}  // namespace tdw::BotPanelSteps
