/*
 * Opens and closes the bag by switching panelRoot active; the buttons are wired in Start, and a
 * missing button or root is skipped.
 */
#include "game/panels/HarpoonPanelUI.h"

#include "engine/GameObject.h"
#include "ui/Button.h"

namespace tdw {

void HarpoonPanelUI::Start() {
  if (auto* b = openButton.Get()) b->onClick.AddListener([this] { TogglePanel(); });
  if (auto* b = closeButton.Get()) b->onClick.AddListener([this] { ClosePanel(); });
}

void HarpoonPanelUI::TogglePanel() {
  engine::GameObject* root = panelRoot.Get();
  if (!root) return;
  // Reads the root's own flag, so an inactive parent does not affect the toggle.
  const bool open = !root->activeSelf();
  root->SetActive(open);
  if (open) Refresh();
}

void HarpoonPanelUI::ClosePanel() {
  if (auto* root = panelRoot.Get()) root->SetActive(false);
}

void HarpoonPanelUI::Refresh() {}

}  // namespace tdw
