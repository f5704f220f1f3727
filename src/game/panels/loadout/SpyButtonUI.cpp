/*
 * Attach puts the component and its click listener on a button object; clicks then reach the panel
 * through a handle.
 */
#include "game/panels/loadout/SpyButtonUI.h"

#include "engine/GameObject.h"
#include "game/panels/loadout/SpyPanelUI.h"
#include "ui/Button.h"

namespace tdw {

SpyButtonUI* SpyButtonUI::Attach(engine::GameObject* buttonObject, SpyPanelUI* panel) {
  if (!buttonObject) return nullptr;
  auto* spy = buttonObject->GetComponent<SpyButtonUI>();
  // Returning here keeps a repeated call from adding a second listener, which would toggle the
  // panel twice per click.
  if (spy) return spy;
  spy = buttonObject->AddComponent<SpyButtonUI>();
  spy->button = buttonObject->GetComponent<ui::Button>();
  spy->spyPanel = panel;
  if (auto* b = spy->button.Get()) b->onClick.AddListener([spy] { spy->OpenSpy(); });
  return spy;
}

void SpyButtonUI::OpenSpy() {
  if (auto* panel = spyPanel.Get()) panel->Toggle();
}

}  // namespace tdw
