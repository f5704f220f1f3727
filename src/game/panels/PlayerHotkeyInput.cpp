/*
 * Triggers a pending map change when the local player presses the bound key; other players'
 * objects and frames spent typing are ignored.
 */
#include "game/panels/PlayerHotkeyInput.h"

#include "engine/World.h"
#include "game/panels/MapChangeButtonUI.h"
#include "game/panels/SettingsControlsUI.h"
#include "game/shell/InputBlocker.h"
#include "render/Input.h"

namespace tdw {

MapChangeButtonUI* PlayerHotkeyInput::mapChangeButton() {
  if (!mapChangeButton_) mapChangeButton_ = world().FindObjectOfType<MapChangeButtonUI>(true);
  return mapChangeButton_.Get();
}

void PlayerHotkeyInput::Update() {
  if (!isLocalPlayer() || InputBlocker::IsTypingIn(world())) return;
  auto& input = render::Input::Of(world());
  // Frames without a key press end here, before the binding is looked up. G applies until another
  // key is bound.
  if (!input.anyKeyDown()) return;
  if (input.GetKeyDown(SettingsControlsUI::GetSavedKey(kMapChangeAction, render::Key::G))) {
    // Pressed only while the button shows for a pending map change.
    if (auto* button = mapChangeButton()) button->TriggerIfVisible();
  }
}

}  // namespace tdw
